/*
 * Keeps the length unit the user chose, stored under "Units", and shows the unit in effect, which
 * ShownUnit derives from the shown G-code header and that choice. AddLabel registers unit labels
 * beside fields, and Show fills them and updates the Units menu that BuildMenu creates. Show does
 * nothing until BuildMenu has run. OfferConversion asks whether lengths should follow a change of
 * unit.
 */
#include "app/UnitChoice.h"

#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

#include "app/Controls.h"
#include "app/Guarded.h"
#include "app/SettingsStore.h"
#include "app/Units.h"
#include "gcode/ProgramUnit.h"

namespace {

// The fields leave this much of their width to the unit label beside them.
constexpr int kFieldWidth = 58;
constexpr int kUnitWidth = 40;

}  // namespace

LengthUnit UnitChoice::Unit() const {
    // The unit in effect can differ from chosen_, since ShownUnit also reads the header.
    return ShownUnit(window_.ShownHeader().toLatin1().toStdString(), chosen_);
}

void UnitChoice::AddLabel(QLineEdit& field, Kind kind) {
    // The field is narrowed to 58 pixels, and its label is placed 3 pixels to its right and 3
    // down, 40 by 13, with no text until Show fills it.
    field.resize(kFieldWidth, field.height());
    QLabel* label = MakeLabel(field.parentWidget(), QString(), field.x() + kFieldWidth + 3,
                              field.y() + 3, kUnitWidth, 13);
    // The label's object name is the field's name with a "lblUnit_" prefix.
    label->setObjectName(QStringLiteral("lblUnit_") + field.objectName());
    labels_.emplace_back(label, kind);
}

void UnitChoice::Restore(const SettingsStore& settings) {
    // Any stored value other than "in", including an absent key, gives millimetres.
    chosen_ = settings.Get(QStringLiteral("Units"), QStringLiteral("mm")) == QLatin1String("in")
                  ? LengthUnit::Inches
                  : LengthUnit::Millimetres;
}

void UnitChoice::Save(SettingsStore& settings) const {
    settings.Save(QStringLiteral("Units"),
                  chosen_ == LengthUnit::Inches ? QStringLiteral("in") : QStringLiteral("mm"));
}

void UnitChoice::Show() {
    // byHeader_ stays null until BuildMenu runs, so this return keeps the unbuilt menu actions
    // from being touched.
    if (byHeader_ == nullptr)
        return;
    const LengthUnit unit = Unit();
    for (const auto& [label, kind] : labels_) {
        // Angle labels show the degree sign in either unit; rates and lengths take the unit's own
        // text.
        label->setText(kind == Kind::Angle  ? QStringLiteral("\u00B0")
                       : kind == Kind::Rate ? RateUnitText(unit)
                                            : LengthUnitText(unit));
    }
    // When the header names a unit, the "Set by the G-code header" entry appears and both choices
    // are disabled. The checked entry still follows the unit in effect.
    const bool byHeader = HeaderNamesUnit(window_.ShownHeader().toLatin1().toStdString());
    byHeader_->setVisible(byHeader);
    millimetres_->setEnabled(!byHeader);
    inches_->setEnabled(!byHeader);
    (unit == LengthUnit::Inches ? inches_ : millimetres_)->setChecked(true);
    window_.UnitShown(unit);
}

void UnitChoice::BuildMenu(QMenu& view) {
    QMenu* units = view.addMenu(QStringLiteral("Units"));
    units->setObjectName(QStringLiteral("mnuUnits"));
    byHeader_ = units->addAction(QStringLiteral("Set by the G-code header"));
    byHeader_->setObjectName(QStringLiteral("mnuUnitsByHeader"));
    // The header entry is never enabled; it only marks that the header decides.
    byHeader_->setEnabled(false);
    // The group is owned by owner_, and, being exclusive by default, it unchecks the other unit
    // when one is checked.
    auto* group = new QActionGroup(&owner_);
    auto add = [this, units, group](const QString& text, const char* name, LengthUnit unit) {
        QAction* action = units->addAction(text);
        action->setObjectName(QLatin1String(name));
        action->setCheckable(true);
        group->addAction(action);
        // Each action captures its own unit by value. Guarded sends a failure to window_.Warn
        // instead of letting it leave the slot.
        QObject::connect(action, &QAction::triggered, &owner_,
                         Guarded([this](const QString& text) { window_.Warn(text); },
                                 [this, unit] {
                                     chosen_ = unit;
                                     Show();
                                 }));
        return action;
    };
    millimetres_ =
        add(QStringLiteral("Millimetres"), "mnuUnitsMillimetres", LengthUnit::Millimetres);
    inches_ = add(QStringLiteral("Inches"), "mnuUnitsInches", LengthUnit::Inches);
}

void UnitChoice::OfferConversion(LengthUnit from, LengthUnit to) {
    // Yes by default: numbers kept across a change of unit make a plate 25.4
    // times too large (or too small) without a word.
    const bool convert = window_.UserPrompts().AskYesNoYesDefault(
        QStringLiteral("The preset works in %1, the window was in %2.\n\nConvert the lengths "
                       "the preset does not set (Text Height, Text X and Y Location, the "
                       "series pitch, the depth per pass, the rapid rate, the arc radius and "
                       "the curve tolerance) to %1?")
            .arg(LengthUnitName(to), LengthUnitName(from)));
    // ConvertLengths receives the answer either way; Show is called here only when the user
    // declines.
    window_.ConvertLengths(from, to, convert);
    if (!convert)
        Show();
}
