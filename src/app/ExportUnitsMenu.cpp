/*
 * Builds the Export Units submenu from three checkable actions in one exclusive group, so one is
 * checked at a time. Unit reads the checked action, falling back to the program header for
 * Automatic. Restore and Save map the choice to a stored string. Build must run first, since the
 * other methods dereference its action pointers.
 */
#include "app/ExportUnitsMenu.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

#include "app/SettingsStore.h"
#include "gcode/ProgramUnit.h"

void ExportUnitsMenu::Build(QMenu& file, QObject& owner) {
    QMenu* units = file.addMenu(QStringLiteral("Export Units"));
    units->setObjectName(QStringLiteral("mnuExportUnits"));
    // The owner holds the group; a QActionGroup is exclusive by default, so checking one action
    // unchecks the others.
    auto* group = new QActionGroup(&owner);
    auto add = [units, group](const char* text, const char* name) {
        QAction* action = units->addAction(QLatin1String(text));
        action->setObjectName(QLatin1String(name));
        action->setCheckable(true);
        group->addAction(action);
        return action;
    };
    automatic_ = add("Automatic", "mnuAutomaticUnits");
    millimetres_ = add("Millimetres", "mnuMillimetres");
    inches_ = add("Inches", "mnuInches");
    // Automatic is checked until Restore applies a stored choice.
    automatic_->setChecked(true);
}

LengthUnit ExportUnitsMenu::Unit(std::string_view header) const {
    if (inches_->isChecked())
        return LengthUnit::Inches;
    if (millimetres_->isChecked())
        return LengthUnit::Millimetres;
    // For Automatic, the unit comes from the program's header.
    return ProgramUnitOf(header);
}

void ExportUnitsMenu::Restore(const SettingsStore& settings) {
    const QString stored = settings.Get(QStringLiteral("ExportUnits"), QStringLiteral("auto"));
    inches_->setChecked(stored == QLatin1String("in"));
    millimetres_->setChecked(stored == QLatin1String("mm"));
    // Any stored value other than "in" or "mm", such as "cm" or the default "auto", selects
    // Automatic.
    automatic_->setChecked(stored != QLatin1String("in") && stored != QLatin1String("mm"));
}

void ExportUnitsMenu::Save(SettingsStore& settings) const {
    settings.Save(QStringLiteral("ExportUnits"), inches_->isChecked() ? QStringLiteral("in")
                                                 : millimetres_->isChecked()
                                                     ? QStringLiteral("mm")
                                                     : QStringLiteral("auto"));
}
