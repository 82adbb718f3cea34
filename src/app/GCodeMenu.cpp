/*
 * Builds the G-Code menu's items and keeps the toolpath and cut options they stand for. Each
 * change goes through Set or SetCut, which store the options, refresh the checks and the depth
 * label through ShowChecks, and tell the window the toolpath changed. The items stay null until
 * Build runs, so ShowChecks skips them before then. Restore and Save move both option sets to and
 * from the settings store.
 */
#include "app/GCodeMenu.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QWidget>

#include "app/FieldValue.h"
#include "app/Guarded.h"
#include "app/PassDepthDialog.h"
#include "app/ToolpathOptions.h"
#include "app/Units.h"
#include "app/VCarveDialog.h"

void GCodeMenu::Build(QMenu& gcode) {
    auto warn = [this](const QString& text) { window_.Warn(text); };
    shortestTravel_ = gcode.addAction(QStringLiteral("Shortest Travel"));
    shortestTravel_->setObjectName(QStringLiteral("mnuShortestTravel"));
    shortestTravel_->setCheckable(true);
    // By the time the slot runs the action has toggled itself, so isChecked gives the new state;
    // only ShortestTravel changes in the copy.
    QObject::connect(shortestTravel_, &QAction::triggered, &owner_, Guarded(warn, [this] {
                         ToolpathOptions options = options_;
                         options.ShortestTravel = shortestTravel_->isChecked();
                         Set(options);
                     }));
    passDepth_ = gcode.addAction(QStringLiteral("Depth per Pass..."));
    passDepth_->setObjectName(QStringLiteral("mnuPassDepth"));
    QObject::connect(passDepth_, &QAction::triggered, &owner_,
                     Guarded(warn, [this] { ChoosePassDepth(); }));
    QMenu* cut = gcode.addMenu(QStringLiteral("Cut"));
    cut->setObjectName(QStringLiteral("mnuCut"));
    // Parented to owner_, the group makes the two cut kinds exclusive: checking one unchecks the
    // other.
    auto* kinds = new QActionGroup(&owner_);
    alongStrokes_ = cut->addAction(QStringLiteral("Along the strokes"));
    alongStrokes_->setObjectName(QStringLiteral("mnuAlongTheStrokes"));
    vcarve_ = cut->addAction(QStringLiteral("V-carve..."));
    vcarve_->setObjectName(QStringLiteral("mnuVCarve"));
    for (QAction* kind : {alongStrokes_, vcarve_}) {
        kind->setCheckable(true);
        kinds->addAction(kind);
    }
    // The copy keeps cut_.Bit, so returning to strokes leaves the V-bit's lengths for the next
    // V-carve dialog to start from.
    QObject::connect(alongStrokes_, &QAction::triggered, &owner_, Guarded(warn, [this] {
                         CutOptions strokes = cut_;
                         strokes.Kind = CutKind::Strokes;
                         SetCut(strokes);
                     }));
    QObject::connect(vcarve_, &QAction::triggered, &owner_,
                     Guarded(warn, [this] { ChooseVCarve(); }));
    ShowChecks();
}

// The items show the options in force, restored or chosen.
void GCodeMenu::ShowChecks() {
    if (shortestTravel_ != nullptr)
        shortestTravel_->setChecked(options_.ShortestTravel);
    // Build creates alongStrokes_ and vcarve_ together, so one null check covers both.
    if (alongStrokes_ != nullptr) {
        alongStrokes_->setChecked(cut_.Kind == CutKind::Strokes);
        vcarve_->setChecked(cut_.Kind == CutKind::VCarve);
    }
    if (passDepth_ != nullptr) {
        passDepth_->setText(
            QStringLiteral("Depth per Pass (%1)...").arg(FieldText(options_.PassDepth)));
    }
}

void GCodeMenu::Set(const ToolpathOptions& options) {
    options_ = options;
    ShowChecks();
    window_.ToolpathChanged();
}

void GCodeMenu::ChoosePassDepth() {
    const MessageSubject subject = window_.About(QStringLiteral("Depth per Pass"));
    PassDepthDialog dialog(
        options_, [this](const QString& text) { window_.Warn(text); }, &owner_, window_.Unit());
    // Only an accepted dialog changes the options; a cancelled one leaves the depth and the label
    // as they were.
    if (window_.UserPrompts().RunDialog(dialog) == QDialog::Accepted)
        Set(dialog.Chosen());
}

void GCodeMenu::SetCut(const CutOptions& cut) {
    cut_ = cut;
    ShowChecks();
    window_.ToolpathChanged();
}

void GCodeMenu::ChooseVCarve() {
    const MessageSubject subject = window_.About(QStringLiteral("V-carve"));
    VCarveDialog dialog(
        cut_.Bit, [this](const QString& text) { window_.Warn(text); }, &owner_, window_.Unit());
    // Triggering the item has already moved the group's check to V-carve, so a cancel must put it
    // back on the cut in force.
    if (window_.UserPrompts().RunDialog(dialog) != QDialog::Accepted) {
        // The check stays where the cut is.
        ShowChecks();
        return;
    }
    SetCut({CutKind::VCarve, dialog.Chosen()});
}

void GCodeMenu::Restore(const SettingsStore& settings, LengthUnit unit, QStringList& refused) {
    // Each restore appends what it refuses to the same list, so the caller can report both at
    // once.
    options_ = RestoreToolpathOptions(settings, &refused);
    cut_ = RestoreCutOptions(settings, unit, &refused);
    ShowChecks();
}

void GCodeMenu::Save(SettingsStore& settings) const {
    SaveToolpathOptions(options_, settings);
    SaveCutOptions(cut_, settings);
}

void GCodeMenu::ConvertLengths(LengthUnit from, LengthUnit to) {
    // Through the options' one path: the travel moves follow the new depth
    // per pass.
    ToolpathOptions options = options_;
    options.PassDepth = ConvertLength(options.PassDepth, from, to);
    options.RapidRate = ConvertLength(options.RapidRate, from, to);
    CutOptions cut = cut_;
    for (double* length : {&cut.Bit.BitDiameter, &cut.Bit.TipDiameter, &cut.Bit.Ridge})
        *length = ConvertLength(*length, from, to);
    // The cut is stored directly rather than through SetCut, so Set below refreshes the items and
    // tells the window only once for both changes.
    cut_ = cut;
    Set(options);
}
