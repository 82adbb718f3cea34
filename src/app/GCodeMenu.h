#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "app/MessageSubject.h"
#include "app/Prompts.h"
#include "base/LengthUnit.h"
#include "job/Job.h"

class QAction;
class QMenu;
class QWidget;
class SettingsStore;

// What the G-Code menu asks of the window.
class GCodeMenuSeam {
  public:
    virtual ~GCodeMenuSeam() = default;

    virtual void Warn(const QString& text) = 0;
    virtual Prompts& UserPrompts() = 0;
    virtual LengthUnit Unit() const = 0;
    [[nodiscard]] virtual MessageSubject About(QString subject) = 0;
    // How the drawing is cut changed: the preview follows.
    virtual void ToolpathChanged() = 0;
};

// The G-Code menu's options of how the drawing is cut: Shortest Travel,
// Depth per Pass... (the item showing the depth in force), and Cut: along
// the strokes or V-carved, with the V-bit's dialog.
class GCodeMenu {
  public:
    // `owner` holds the menu's commands and parents the dialog.
    GCodeMenu(GCodeMenuSeam& window, QWidget& owner) : window_(window), owner_(owner) {}

    const ToolpathOptions& Options() const { return options_; }
    const CutOptions& Cut() const { return cut_; }
    // The options' items in `gcode`.
    void Build(QMenu& gcode);
    // The one way the options change: the menu follows, and the preview is
    // drawn anew with them.
    void Set(const ToolpathOptions& options);
    void ChoosePassDepth();
    // The one way the cut changes; the window follows (ToolpathChanged).
    void SetCut(const CutOptions& cut);
    // Cut > V-carve...: the bit's dialog; OK carves with it.
    void ChooseVCarve();

    // The options as kept last time, the bit's lengths in `unit` when none
    // are kept; what is out of range is added to `refused`.
    void Restore(const SettingsStore& settings, LengthUnit unit, QStringList& refused);
    void Save(SettingsStore& settings) const;
    // The depth per pass, the rapid rate and the bit's lengths, converted
    // to `to`.
    void ConvertLengths(LengthUnit from, LengthUnit to);

  private:
    void ShowChecks();

    GCodeMenuSeam& window_;
    QWidget& owner_;
    ToolpathOptions options_;
    QAction* shortestTravel_ = nullptr;
    QAction* passDepth_ = nullptr;
    CutOptions cut_;
    QAction* alongStrokes_ = nullptr;
    QAction* vcarve_ = nullptr;
};
