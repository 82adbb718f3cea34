/*
 * Builds the Layout menu's checkable commands and keeps them, the drawing and the stored settings
 * in step with one TextLayout. Every command copies the layout, changes the copy and hands it to
 * Set, which stores it, refreshes the checks by object name and tells the window. The curve
 * tolerance is kept beside the layout with its own unit, and the layout's ChordTolerance is that
 * tolerance expressed in the window's unit; Restore, ShowIn and ConvertLengths keep the two in
 * agreement.
 */
#include "app/LayoutMenu.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QWidget>
#include <array>

#include "app/Guarded.h"
#include "app/SpacingDialog.h"
#include "app/Units.h"
#include "font/LayoutLimits.h"

namespace {

// `text` is the menu label; `name` is the object name SyncChecks matches to find the action again.
struct AlignChoice {
    const char* text;
    const char* name;
    HorizontalAlign value;
};

struct VAlignChoice {
    const char* text;
    const char* name;
    VerticalAlign value;
};

// The order here is the order of the items in the menu.
constexpr std::array kAligns{AlignChoice{"Align Left", "mnuAlignLeft", HorizontalAlign::Left},
                             AlignChoice{"Align Centre", "mnuAlignCentre", HorizontalAlign::Centre},
                             AlignChoice{"Align Right", "mnuAlignRight", HorizontalAlign::Right}};

constexpr std::array kVAligns{VAlignChoice{"Baseline", "mnuBaseline", VerticalAlign::Baseline},
                              VAlignChoice{"Top", "mnuTop", VerticalAlign::Top},
                              VAlignChoice{"Middle", "mnuMiddle", VerticalAlign::Middle}};

}  // namespace

void LayoutMenu::Build(QMenu& menu) {
    menu_ = &menu;
    auto warn = [this](const QString& text) { window_.Warn(text); };
    // Each command changes a copy of the layout, so the layout changes only through Set; `change`
    // is copied into the slot, while `menu` is used only during Build.
    auto add = [this, &menu, warn](const char* text, const char* name, auto change) {
        QAction* action = menu.addAction(QLatin1String(text));
        action->setObjectName(QLatin1String(name));
        QObject::connect(action, &QAction::triggered, &owner_, Guarded(warn, [this, change] {
                             TextLayout changed = layout_;
                             change(changed);
                             Set(changed);
                         }));
        action->setCheckable(true);
        return action;
    };
    // A group's actions are exclusive by default, so checking one alignment unchecks the others;
    // Mirror has no group and toggles on its own.
    auto* aligns = new QActionGroup(&owner_);
    for (const AlignChoice& choice : kAligns) {
        aligns->addAction(add(choice.text, choice.name, [value = choice.value](TextLayout& layout) {
            layout.Align = value;
        }));
    }
    menu.addSeparator();
    auto* vAligns = new QActionGroup(&owner_);
    for (const VAlignChoice& choice : kVAligns) {
        vAligns->addAction(
            add(choice.text, choice.name,
                [value = choice.value](TextLayout& layout) { layout.VAlign = value; }));
    }
    menu.addSeparator();
    // Flips the stored layout rather than reading the action's check, and Set then resets the
    // check, so the two cannot drift apart.
    add("Mirror", "mnuMirror", [](TextLayout& layout) { layout.Mirror = !layout.Mirror; });
    // Not checkable: it opens a dialog instead of setting one value.
    QAction* spacing = menu.addAction(QStringLiteral("Spacing and Arc..."));
    spacing->setObjectName(QStringLiteral("mnuSpacingAndArc"));
    QObject::connect(spacing, &QAction::triggered, &owner_,
                     Guarded(warn, [this] { ChooseSpacingAndArc(); }));
}

// The checks follow the layout, whoever changed it.
void LayoutMenu::SyncChecks() {
    // Before Build there are no actions to check.
    if (menu_ == nullptr)
        return;
    // An action whose name matches no choice, such as Spacing and Arc, is left untouched.
    for (QAction* action : menu_->actions()) {
        const QString name = action->objectName();
        for (const AlignChoice& choice : kAligns) {
            if (name == QLatin1String(choice.name))
                action->setChecked(layout_.Align == choice.value);
        }
        for (const VAlignChoice& choice : kVAligns) {
            if (name == QLatin1String(choice.name))
                action->setChecked(layout_.VAlign == choice.value);
        }
        if (name == QLatin1String("mnuMirror"))
            action->setChecked(layout_.Mirror);
    }
}

void LayoutMenu::Set(const TextLayout& layout) {
    layout_ = layout;
    SyncChecks();
    window_.LayoutChanged();
}

void LayoutMenu::ChooseSpacingAndArc() {
    // The subject titles any message raised while the dialog runs, and the previous title returns
    // when this function returns.
    const MessageSubject subject = window_.About(QStringLiteral("Spacing and Arc"));
    SpacingDialog dialog(
        layout_, [this](const QString& text) { window_.Warn(text); }, &owner_,
        window_.HeightShown(), window_.Unit());
    if (window_.UserPrompts().RunDialog(dialog) != QDialog::Accepted)
        return;
    // A tolerance typed anew is in the program's unit; one left as shown
    // keeps the unit it was given in.
    const TextLayout chosen = dialog.Chosen();
    // For example, with the program in inches, a typed 0.001 becomes {0.001, in}, while an
    // untouched field leaves {0.01, mm} as it was.
    if (chosen.ChordTolerance != layout_.ChordTolerance)
        curveTolerance_ = {chosen.ChordTolerance, window_.Unit()};
    Set(chosen);
}

void LayoutMenu::Restore(const SettingsStore& settings, LengthUnit unit, const double* height,
                         QStringList& refused) {
    // Both restorers add their refusals to `refused`; the layout's own ChordTolerance is then
    // replaced by the kept tolerance in `unit`.
    layout_ = RestoreTextLayout(settings, &refused);
    curveTolerance_ = RestoreCurveTolerance(settings, unit, &refused);
    layout_.ChordTolerance = curveTolerance_.In(unit);
    // An arc radius is out of range only against the height it bends.
    if (height != nullptr) {
        // With no readable height the radius is kept unchecked.
        if (const Status radius = CheckArcRadius(layout_.ArcRadius, *height); !radius) {
            refused.append(QString::fromStdString(radius.Error().Description));
            // A refused radius falls back to 0, the value ConvertLengths leaves unconverted.
            layout_.ArcRadius = 0.0;
        }
    }
    SyncChecks();
}

void LayoutMenu::Save(SettingsStore& settings) const {
    // The tolerance is stored through curveTolerance_ with its unit, since SaveTextLayout writes
    // no chord tolerance.
    SaveTextLayout(layout_, settings);
    SaveCurveTolerance(curveTolerance_, settings);
}

bool LayoutMenu::ShowIn(LengthUnit unit) {
    // Exact conversion: 0.01 mm shown in inches is 0.01/25.4, about 0.000394. The layout is
    // changed directly, without Set, and the result tells the caller whether a redraw is needed.
    const double tolerance = curveTolerance_.In(unit);
    if (layout_.ChordTolerance == tolerance)
        return false;
    layout_.ChordTolerance = tolerance;
    return true;
}

void LayoutMenu::ConvertLengths(LengthUnit from, LengthUnit to, bool convert) {
    // For example, a tolerance of 0.01 mm becomes 0.01 in when the unit changes from millimetres
    // to inches.
    if (!convert) {
        // The number stays as it was: the tolerance kept its size through
        // the header's change, so it takes its old number in the new unit.
        curveTolerance_ = {curveTolerance_.In(from), to};
        return;
    }
    // The tolerance needs no conversion here because it keeps its own unit; a zero radius stays
    // zero, so Set and the redraw are skipped.
    if (layout_.ArcRadius != 0.0) {
        TextLayout changed = layout_;
        changed.ArcRadius = ConvertLength(changed.ArcRadius, from, to);
        Set(changed);
    }
}
