#pragma once

#include <QChar>
#include <cstdint>
#include <functional>

#include "geometry/Point3D.h"
#include "preview/PreviewView.h"

// Keys, rubber-band zoom and right-button pan over the preview: a small
// state machine over the flags below. Idle (no flag), Armed
// (ZoomWindowArmed), Dragging (ZoomWindowArmed and RubberBandActive),
// Panning (Panning). While panning the finished picture follows the
// pointer; the release draws anew.
class PreviewNavigation {
  public:
    explicit PreviewNavigation(PreviewView& view) : view_(view) {}

    bool ZoomWindowArmed = false;
    bool RubberBandActive = false;
    Point3D RubberBandStart{};  // window coordinates
    bool Panning = false;
    Point3D PanAnchor{};  // X in window, Y in drawing coordinates

    // C zooms in, V out, X fits the drawing, Z toggles zoom-window mode;
    // lower case alike, anything else nothing.
    void KeyTyped(QChar character);
    // Esc: an armed zoom window (and its rubber band) is given up.
    void Escape();
    void PointerDown(int button, float x, float y);
    void PointerMove(float x, float y);
    void PointerUp(int button, float x, float y);
    // One notch of the wheel, as the wheel hook gives it: a positive
    // distance in the upper 16 bits zooms in, anything else out.
    void WheelRolled(std::int32_t deltaW);

  private:
    void SetPointer(Qt::CursorShape shape);
    void EndRubberBand();
    void FollowPointer(float x, float y);

    PreviewView& view_;
};

// The box's keys and pointer drive `navigation` for as long as `context`
// lives; each of them runs inside `guard`, which turns a failure into a
// warning.
void ConnectNavigation(PreviewBox& box, PreviewNavigation& navigation, const QObject* context,
                       std::function<void(const std::function<void()>&)> guard);
