#include "app/PresetMenu.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>

#include "app/FieldValue.h"
#include "app/Guarded.h"
#include "app/PresetNameDialog.h"
#include "app/SettingsStore.h"
#include "app/UnitChoice.h"
#include "app/Utf8Text.h"
#include "gcode/PresetLibrary.h"
#include "platform/PresetFolders.h"

void PresetMenu::BuildMenu(QMenu& gcode, const SettingsStore& settings) {
    menu_ = gcode.addMenu(QStringLiteral("Machine Preset"));
    menu_->setObjectName(QStringLiteral("mnuMachinePreset"));
    auto warn = [this](const QString& text) { window_.Warn(text); };
    // Files added or changed while the window is open show the next time.
    QObject::connect(menu_, &QMenu::aboutToShow, &owner_, Guarded(warn, [this] { Fill(); }));
    // Restored here rather than with the fields: the menu is filled now.
    lastPreset_ = settings.Get(QStringLiteral("MachinePreset"), QString());
    Fill();
    QAction* save = gcode.addAction(QStringLiteral("Save Preset..."));
    save->setObjectName(QStringLiteral("mnuSavePreset"));
    QObject::connect(save, &QAction::triggered, &owner_, Guarded(warn, [this] { SaveAs(); }));
}

void PresetMenu::Save(SettingsStore& settings) const {
    settings.Save(QStringLiteral("MachinePreset"), lastPreset_);
}

std::string PresetMenu::ShippedPresets() const {
    return toolFolderBytes_ + "/presets";
}

void PresetMenu::Fill() {
    menu_->clear();
    const Result<std::string> userFolder = UserPresetFolder();
    PresetListing listing =
        ListPresets(ShippedPresets(), userFolder ? userFolder.Value() : std::string());
    if (!userFolder)
        listing.Problems.push_back(userFolder.Error());
    auto warn = [this](const QString& text) { window_.Warn(text); };
    for (const Preset& preset : listing.Presets) {
        // "&" would mark a shortcut letter.
        QAction* action =
            menu_->addAction(FromUtf8(preset.Name).replace(QLatin1Char('&'), QStringLiteral("&&")));
        action->setObjectName(QStringLiteral("mnuPreset_") + FromUtf8(preset.Stem));
        action->setData(FromUtf8(preset.Stem));
        action->setCheckable(true);
        // The marks are made afresh after the command, which a No to its
        // question leaves as they were.
        QObject::connect(action, &QAction::triggered, &owner_, Guarded(warn, [this, preset] {
                             Apply(preset);
                             Sync();
                         }));
    }
    Sync();
    if (listing.Presets.empty())
        menu_->addAction(QStringLiteral("(no presets)"))->setEnabled(false);
    if (listing.Problems.empty())
        return;
    // Files that cannot be read are never applied, but the user hears why
    // they are missing from the list.
    QString text = QStringLiteral("These preset files could not be read and are not listed:\n");
    for (const Failure& problem : listing.Problems)
        text += QStringLiteral("\n- ") + FromUtf8(problem.Description);
    menu_->addSeparator();
    QAction* problems = menu_->addAction(
        QStringLiteral("Unreadable Preset Files (%1)...").arg(listing.Problems.size()));
    problems->setObjectName(QStringLiteral("mnuPresetProblems"));
    QObject::connect(problems, &QAction::triggered, &owner_, Guarded(warn, [this, text] {
                         const MessageSubject subject =
                             window_.About(QStringLiteral("Machine Preset"));
                         window_.Warn(text);
                     }));
}

void PresetMenu::Sync() {
    for (QAction* action : menu_->actions()) {
        if (action->isCheckable())
            action->setChecked(action->data().toString() == lastPreset_);
    }
}

void PresetMenu::Apply(const Preset& preset) {
    const MessageSubject subject = window_.About(QStringLiteral("Machine Preset"));
    const LengthUnit unitBefore = units_.Unit();
    const GCodeParams& v = preset.Values;
    const MachineFields shown = window_.ShownMachine();
    MachineFields chosen{FromUtf8(preset.Header),
                         FromUtf8(preset.Footer),
                         {FieldText(v.ZRetract), FieldText(v.ZApproach), FieldText(v.ZDepth),
                          FieldText(v.PlungeRate), FieldText(v.Feedrate)}};
    // Ask only when something the user typed would be lost: a first-run
    // window (empty boxes, zeros) or the same preset again changes nothing.
    bool replaces = false;
    for (const auto& [now, then] :
         {std::pair{shown.Header, chosen.Header}, std::pair{shown.Footer, chosen.Footer}})
        replaces = replaces || (!now.isEmpty() && now != then);
    for (std::size_t i = 0; i < shown.Values.size(); ++i) {
        replaces = replaces ||
                   (shown.Values[i] != QLatin1String("0.0") && shown.Values[i] != chosen.Values[i]);
    }
    if (replaces && !window_.UserPrompts().AskYesNo(
                        QStringLiteral("The preset \"%1\" replaces the G-code header, the "
                                       "footer and the G-code settings.\n\nReplace them?")
                            .arg(FromUtf8(preset.Name)))) {
        return;
    }
    window_.ShowMachine(chosen);
    // The mark stays when the fields are changed afterwards: the preset
    // still names the machine they were set for, and changing a rate or a
    // depth for one job does not make it another machine's.
    lastPreset_ = FromUtf8(preset.Stem);
    Sync();
    if (units_.Unit() != unitBefore)
        units_.OfferConversion(unitBefore, units_.Unit());
    window_.KeepSettings();
}

void PresetMenu::SaveAs() {
    const MessageSubject subject = window_.About(QStringLiteral("Save Preset"));
    PresetNameDialog dialog([this](const QString& text) { window_.Warn(text); }, &owner_);
    if (window_.UserPrompts().RunDialog(dialog) != QDialog::Accepted)
        return;
    const std::optional<GCodeParams> params = window_.ReadGCodeParams();
    if (!params)
        return;
    const MachineFields shown = window_.ShownMachine();
    Preset preset;
    preset.Name = dialog.Chosen().toUtf8().toStdString();
    preset.Header = shown.Header.toUtf8().toStdString();
    preset.Footer = shown.Footer.toUtf8().toStdString();
    preset.Values = *params;
    auto cannotSave = [this](const Failure& failure) {
        window_.Warn(QStringLiteral("The preset could not be saved:\n") +
                     FromUtf8(failure.Description));
    };
    const Result<std::string> userFolder = UserPresetFolder();
    if (!userFolder) {
        cannotSave(userFolder.Error());
        return;
    }
    const std::string stem = StemFromName(preset.Name);
    const QString existing = QFile::decodeName(
        (userFolder.Value() + "/" + stem + std::string(kPresetExtension)).c_str());
    if (!stem.empty() && QFileInfo::exists(existing) &&
        !window_.UserPrompts().AskYesNo(
            QStringLiteral("You have a preset saved as %1 already.\n\nReplace it?")
                .arg(existing))) {
        return;
    }
    const Result<std::string> saved = SavePreset(preset, userFolder.Value(), ShippedPresets());
    if (!saved) {
        cannotSave(saved.Error());
        return;
    }
    // The fields are the saved preset's now, as if it had been applied.
    lastPreset_ = FromUtf8(stem);
    Fill();
    window_.ReportDone(
        QStringLiteral("Saved the preset \"%1\" as %2")
            .arg(dialog.Chosen().trimmed(),
                 QDir::toNativeSeparators(QFile::decodeName(saved.Value().c_str()))));
}
