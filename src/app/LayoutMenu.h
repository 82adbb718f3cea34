#pragma once

#include <QString>
#include <QStringList>

#include "app/LayoutSettings.h"
#include "app/MessageSubject.h"
#include "app/Prompts.h"
#include "base/LengthUnit.h"
#include "font/TextLayout.h"

class QMenu;
class QObject;
class QWidget;
class SettingsStore;

// What the Layout menu asks of the window.
class LayoutSeam {
  public:
    virtual ~LayoutSeam() = default;

    virtual void Warn(const QString& text) = 0;
    virtual Prompts& UserPrompts() = 0;
    virtual LengthUnit Unit() const = 0;
    // Text Height as it reads, 0 when it does not: what the arc radius is
    // weighed against.
    virtual double HeightShown() const = 0;
    // What the messages raised meanwhile are about.
    [[nodiscard]] virtual MessageSubject About(QString subject) = 0;
    // The layout changed: the drawing follows.
    virtual void LayoutChanged() = 0;
};

// The Layout menu and the layout it sets: alignment, mirror, spacing and
// arc, and the curve tolerance kept with its unit, so that it keeps its
// size whatever unit the program is in.
class LayoutMenu {
  public:
    // `owner` holds the menu's commands and parents the dialog.
    LayoutMenu(LayoutSeam& window, QWidget& owner) : window_(window), owner_(owner) {}

    // The layout, its curve tolerance in the unit shown.
    const TextLayout& Layout() const { return layout_; }
    void Build(QMenu& menu);
    // The one way the layout changes: the menu's checks and the drawing
    // follow.
    void Set(const TextLayout& layout);
    // Layout > Spacing and Arc...
    void ChooseSpacingAndArc();

    // The layout as kept last time, its curve tolerance in `unit`; an arc
    // radius out of range for `height` (when it reads) is dropped. What is
    // out of range is added to `refused`.
    void Restore(const SettingsStore& settings, LengthUnit unit, const double* height,
                 QStringList& refused);
    void Save(SettingsStore& settings) const;
    // The curve tolerance in `unit`: true when that changed its number.
    bool ShowIn(LengthUnit unit);
    // After the unit changed from `from` to `to`: with `convert`, the arc
    // radius is converted (the tolerance kept its size already); without,
    // the tolerance takes its old number in the new unit.
    void ConvertLengths(LengthUnit from, LengthUnit to, bool convert);

  private:
    void SyncChecks();

    LayoutSeam& window_;
    QWidget& owner_;
    QMenu* menu_ = nullptr;
    TextLayout layout_;
    CurveTolerance curveTolerance_;
};
