#pragma once

#include <QWidget>
#include <functional>
#include <memory>

#include "app/Drawing.h"
#include "preview/Navigation.h"
#include "preview/PreviewView.h"

class Regeneration;

// View > Preview Window: the window's drawing in a top-level window of its
// own that can be resized and maximised, with its own view and navigation
// (keys, pointer, wheel). Its pictures come from the regeneration's worker
// like the main preview's, at its own window, so a new drawing follows here
// too. It deletes itself on closing; it must go before the pipeline does.
class PreviewWindow : public QWidget {
    Q_OBJECT
  public:
    struct Hooks {
        // Runs a navigation step, turning a failure into a warning.
        std::function<void(const std::function<void()>&)> Guard;
        std::function<void(const QString&)> Warn;
    };
    PreviewWindow(Drawing& drawing, Regeneration& regeneration, Hooks hooks);
    ~PreviewWindow() override;
    PreviewWindow(const PreviewWindow&) = delete;
    PreviewWindow& operator=(const PreviewWindow&) = delete;

    PreviewBox& Box() { return *box_; }
    PreviewView& View() { return *view_; }
    PreviewNavigation& Navigation() { return *navigation_; }

  private:
    Regeneration& regeneration_;
    Hooks hooks_;
    PreviewBox* box_ = nullptr;
    std::unique_ptr<PreviewView> view_;
    std::unique_ptr<PreviewNavigation> navigation_;
};
