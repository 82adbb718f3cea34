// The G-Code menu: how the drawing is cut, what the program adds up to, and
// the machine presets.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>

#include "app/CFont.h"
#include "app/FieldEdit.h"
#include "app/FieldValue.h"
#include "app/Guarded.h"
#include "app/MessageSubject.h"
#include "app/PassDepthDialog.h"
#include "app/PresetNameDialog.h"
#include "app/TextBoxes.h"
#include "app/Units.h"
#include "app/Utf8Text.h"
#include "base/Numbers.h"
#include "gcode/PresetLibrary.h"
#include "platform/PresetFolders.h"
#include "toolpath/Statistics.h"

namespace {

// A number as the fields show it.
QString FieldText(double value) {
    const Result<std::string> shown = FormatNumber(value);
    return shown ? QString::fromStdString(shown.Value()) : QStringLiteral("0.0");
}

}  // namespace

void CFont::BuildGCodeMenu() {
    QMenu* gcode = AddMenu(QStringLiteral("G-Code"), "mnuGCode");
    shortestTravel_ =
        AddCommand(gcode, QStringLiteral("Shortest Travel"), "mnuShortestTravel", [this] {
            ToolpathOptions options = toolpathOptions_;
            options.ShortestTravel = shortestTravel_->isChecked();
            SetToolpathOptions(options);
        });
    shortestTravel_->setCheckable(true);
    QAction* passDepth = AddCommand(gcode, QStringLiteral("Depth per Pass..."), "mnuPassDepth",
                                    [this] { ChoosePassDepth(); });
    // The item shows the depth per pass in force, restored or chosen.
    auto showPassDepth = [this, passDepth] {
        passDepth->setText(
            QStringLiteral("Depth per Pass (%1)...").arg(FieldText(toolpathOptions_.PassDepth)));
    };
    showPassDepth();
    connect(gcode, &QMenu::aboutToShow, this, showPassDepth);
    connect(this, &CFont::PassDepthChanged, this, showPassDepth);
    AddCommand(gcode, QStringLiteral("Statistics..."), "mnuStatistics",
               [this] { ShowStatistics(); });
    gcode->addSeparator();
    presetMenu_ = gcode->addMenu(QStringLiteral("Machine Preset"));
    presetMenu_->setObjectName(QStringLiteral("mnuMachinePreset"));
    // Files added or changed while the window is open show the next time.
    connect(presetMenu_, &QMenu::aboutToShow, this,
            Guarded(WarnHook(), [this] { FillPresetMenu(); }));
    // Restored here rather than with the fields: the menu is filled now.
    lastPreset_ = settings_.Get(QStringLiteral("MachinePreset"), QString());
    FillPresetMenu();
    AddCommand(gcode, QStringLiteral("Save Preset..."), "mnuSavePreset",
               [this] { SaveMachinePreset(); });
}

std::string CFont::ShippedPresets() const {
    return toolFolderBytes_ + "/presets";
}

void CFont::FillPresetMenu() {
    presetMenu_->clear();
    const Result<std::string> userFolder = UserPresetFolder();
    PresetListing listing =
        ListPresets(ShippedPresets(), userFolder ? userFolder.Value() : std::string());
    if (!userFolder)
        listing.Problems.push_back(userFolder.Error());
    for (const Preset& preset : listing.Presets) {
        // "&" would mark a shortcut letter.
        QAction* action = presetMenu_->addAction(
            FromUtf8(preset.Name).replace(QLatin1Char('&'), QStringLiteral("&&")));
        action->setObjectName(QStringLiteral("mnuPreset_") + FromUtf8(preset.Stem));
        action->setData(FromUtf8(preset.Stem));
        action->setCheckable(true);
        // The marks are made afresh after the command, which a No to its
        // question leaves as they were.
        connect(action, &QAction::triggered, this, Guarded(WarnHook(), [this, preset] {
                    ApplyPreset(preset);
                    SyncPresetMenu();
                }));
    }
    SyncPresetMenu();
    if (listing.Presets.empty())
        presetMenu_->addAction(QStringLiteral("(no presets)"))->setEnabled(false);
    if (listing.Problems.empty())
        return;
    // Files that cannot be read are never applied, but the user hears why
    // they are missing from the list.
    QString text = QStringLiteral("These preset files could not be read and are not listed:\n");
    for (const Failure& problem : listing.Problems)
        text += QStringLiteral("\n- ") + FromUtf8(problem.Description);
    presetMenu_->addSeparator();
    QAction* problems = presetMenu_->addAction(
        QStringLiteral("Unreadable Preset Files (%1)...").arg(listing.Problems.size()));
    problems->setObjectName(QStringLiteral("mnuPresetProblems"));
    connect(problems, &QAction::triggered, this, Guarded(WarnHook(), [this, text] {
                const MessageSubject subject(subject_, QStringLiteral("Machine Preset"));
                Warn(text);
            }));
}

void CFont::SyncPresetMenu() {
    for (QAction* action : presetMenu_->actions()) {
        if (action->isCheckable())
            action->setChecked(action->data().toString() == lastPreset_);
    }
}

void CFont::ApplyPreset(const Preset& preset) {
    const MessageSubject subject(subject_, QStringLiteral("Machine Preset"));
    const LengthUnit unitBefore = Unit();
    const QString header = FromUtf8(preset.Header);
    const QString footer = FromUtf8(preset.Footer);
    const GCodeParams& v = preset.Values;
    const std::pair<FieldEdit*, double> fields[] = {{txtZRetract_, v.ZRetract},
                                                    {txtZApproach_, v.ZApproach},
                                                    {txtZDepth_, v.ZDepth},
                                                    {txtPlungeRate_, v.PlungeRate},
                                                    {txtFeedrate_, v.Feedrate}};
    // Ask only when something the user typed would be lost: a first-run
    // window (empty boxes, zeros) or the same preset again changes nothing.
    bool replaces = false;
    for (const auto& [box, text] : {std::pair{rtHeader_, header}, std::pair{rtFooter_, footer}})
        replaces = replaces || (!RawText(*box).isEmpty() && RawText(*box) != text);
    for (const auto& [field, value] : fields) {
        replaces = replaces ||
                   (field->text() != QLatin1String("0.0") && field->text() != FieldText(value));
    }
    if (replaces &&
        !prompts_.AskYesNo(QStringLiteral("The preset \"%1\" replaces the G-code header, the "
                                          "footer and the G-code settings.\n\nReplace them?")
                               .arg(FromUtf8(preset.Name)))) {
        return;
    }
    rtHeader_->setPlainText(header);
    rtFooter_->setPlainText(footer);
    for (const auto& [field, value] : fields)
        field->setText(FieldText(value));
    // The mark stays when the fields are changed afterwards: the preset
    // still names the machine they were set for, and changing a rate or a
    // depth for one job does not make it another machine's.
    lastPreset_ = FromUtf8(preset.Stem);
    SyncPresetMenu();
    if (Unit() != unitBefore)
        OfferUnitConversion(unitBefore, Unit());
    SaveSettings();
}

void CFont::OfferUnitConversion(LengthUnit from, LengthUnit to) {
    // Yes by default: numbers kept across a change of unit make a plate 25.4
    // times too large (or too small) without a word.
    if (!prompts_.AskYesNoYesDefault(
            QStringLiteral("The preset works in %1, the window was in %2.\n\nConvert the lengths "
                           "the preset does not set (Text Height, Text X and Y Location, the "
                           "series pitch, the depth per pass, the rapid rate, the arc radius and "
                           "the curve tolerance) to %1?")
                .arg(LengthUnitName(to), LengthUnitName(from)))) {
        // The numbers stay as they were, the curve tolerance's too: it kept
        // its size through the header's change, so it takes its old number
        // in the new unit.
        curveTolerance_ = {curveTolerance_.In(from), to};
        ShowUnits();
        return;
    }
    // The curve tolerance is converted already: it keeps its size.
    for (FieldEdit* field : {txtHeight_, txtXLoc_, txtYLoc_}) {
        // A field that does not read is left for its own warning.
        if (const Result<double> value = FieldValue(*field, QString()))
            field->setText(FieldText(ConvertLength(value.Value(), from, to)));
    }
    auto convert = [from, to](double& length) { length = ConvertLength(length, from, to); };
    if (seriesChoice_.PitchChosen) {
        convert(seriesChoice_.Grid.PitchX);
        convert(seriesChoice_.Grid.PitchY);
    }
    // Through the options' one path: the travel moves follow the new depth
    // per pass, whatever the fields above drew before it changed.
    ToolpathOptions options = toolpathOptions_;
    convert(options.PassDepth);
    convert(options.RapidRate);
    SetToolpathOptions(options);
    if (layout_.ArcRadius != 0.0) {
        TextLayout changed = layout_;
        convert(changed.ArcRadius);
        SetLayout(changed);
    }
}

void CFont::SaveMachinePreset() {
    const MessageSubject subject(subject_, QStringLiteral("Save Preset"));
    PresetNameDialog dialog([this](const QString& text) { Warn(text); }, this);
    if (prompts_.RunDialog(dialog) != QDialog::Accepted)
        return;
    const std::optional<GCodeParams> params = ReadGCodeParams();
    if (!params)
        return;
    Preset preset;
    preset.Name = dialog.Chosen().toUtf8().toStdString();
    preset.Header = RawText(*rtHeader_).toUtf8().toStdString();
    preset.Footer = RawText(*rtFooter_).toUtf8().toStdString();
    preset.Values = *params;
    auto cannotSave = [this](const Failure& failure) {
        Warn(QStringLiteral("The preset could not be saved:\n") + FromUtf8(failure.Description));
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
        !prompts_.AskYesNo(QStringLiteral("You have a preset saved as %1 already.\n\nReplace it?")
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
    FillPresetMenu();
    ReportDone(QStringLiteral("Saved the preset \"%1\" as %2")
                   .arg(dialog.Chosen().trimmed(),
                        QDir::toNativeSeparators(QFile::decodeName(saved.Value().c_str()))));
}

void CFont::ChoosePassDepth() {
    const MessageSubject subject(subject_, QStringLiteral("Depth per Pass"));
    PassDepthDialog dialog(
        toolpathOptions_, [this](const QString& text) { Warn(text); }, this, Unit());
    if (prompts_.RunDialog(dialog) == QDialog::Accepted)
        SetToolpathOptions(dialog.Chosen());
}

void CFont::SetToolpathOptions(const ToolpathOptions& options) {
    const bool passDepthChanged = options.PassDepth != toolpathOptions_.PassDepth;
    toolpathOptions_ = options;
    if (passDepthChanged)
        emit PassDepthChanged();
    InputsChanged();
}

void CFont::ShowStatistics() {
    const MessageSubject subject(subject_, QStringLiteral("Statistics"));
    statistics_.Run();
}
