// The commands of the convert button and the menus.
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QThread>
#include <filesystem>
#include <system_error>

#include "app/BackgroundJob.h"
#include "app/CFont.h"
#include "app/ChosenFile.h"
#include "app/FieldEdit.h"
#include "app/FieldValue.h"
#include "app/Guarded.h"
#include "app/LastFolder.h"
#include "app/MessageSubject.h"
#include "app/StatusText.h"
#include "app/SystemFontDialog.h"
#include "app/TabPages.h"
#include "app/TextBoxes.h"
#include "base/LineEnds.h"
#include "export/Dxf.h"
#include "export/Svg.h"
#include "font/CharacterFile.h"
#include "font/FontCatalogue.h"
#include "font/FontFiles.h"
#include "gcode/GCodeBody.h"
#include "gcode/Preflight.h"
#include "gcode/Program.h"
#include "gcode/ProgramUnit.h"
#include "toolpath/SeriesTemplate.h"
#include "toolpath/Statistics.h"
#include "toolpath/ToolpathDrawing.h"

namespace {

// Settings keys for the last folders used, kept apart so the program dialog and the drawing dialog
// each reopen in the folder their own kind was last saved to.
constexpr char kProgramFolder[] = "ProgramFolder";
constexpr char kDrawingFolder[] = "DrawingFolder";

}  // namespace

// Prepares the shared dialog to save a .nc program, starting in the last program folder, and
// returns the chosen path, or nothing when the user cancels. The folder is remembered only when a
// path was chosen.
std::optional<QString> CFont::AskProgramFile() {
    cDlg_.Filter = {QStringLiteral("NC Program Files (*.nc)"), QStringLiteral("All Files (*)")};
    cDlg_.Flags = FileDialog::kStandardFlags;
    cDlg_.DialogTitle = QStringLiteral("Save As");
    cDlg_.DefaultSuffix = QStringLiteral("nc");
    cDlg_.InitDir = LastFolder(settings_, kProgramFolder);
    std::optional<QString> path = cDlg_.ShowSave(prompts_);
    // cDlg_ is shared with the font file dialog, so the suffix is cleared here so that its next
    // use does not inherit "nc".
    cDlg_.DefaultSuffix.clear();
    if (path)
        KeepFolder(settings_, kProgramFolder, *path);
    return path;
}

void CFont::ConvertToGCode() {
    // The subject titles the messages shown while it lives and is dropped on return. A cancelled
    // dialog ends the command without running the conversion.
    const MessageSubject subject(subject_, QStringLiteral("Convert To G-Code"));
    if (const std::optional<QString> path = AskProgramFile())
        convert_.Run(*path);
}

// Reads the placement first; a failure is warned about with `context` in front and yields nothing.
// With `withParams`, all five G-code fields must read, or nothing is returned. The header and
// footer are captured only once a job will be returned.
std::optional<Job> CFont::TakeJob(const QString& context, bool withParams) {
    const Result<TextPlacement> placement = ReadPlacement();
    if (!placement) {
        Warn(context + QString::fromStdString(placement.Error().Description));
        return std::nullopt;
    }
    Job job = FieldsJob(placement.Value());
    if (withParams) {
        const std::optional<GCodeParams> params = ReadGCodeParams();
        if (!params)
            return std::nullopt;
        job.Params = *params;
    } else {
        // Without parameters only the Z depth is taken, from the field as shown; the other
        // parameters keep their defaults.
        job.Params.ZDepth = ZDepthShown();
    }
    KeepProgramEnds();
    return job;
}

std::optional<GCodeParams> CFont::ReadGCodeParams() {
    GCodeParams params;
    const std::pair<FieldEdit*, const char*> fields[] = {{txtZRetract_, "Z Retract"},
                                                         {txtZApproach_, "Z Approach"},
                                                         {txtZDepth_, "Z Depth"},
                                                         {txtPlungeRate_, "Plunge Feedrate"},
                                                         {txtFeedrate_, "Feedrate"}};
    double* values[] = {&params.ZRetract, &params.ZApproach, &params.ZDepth, &params.PlungeRate,
                        &params.Feedrate};
    // fields[i] fills values[i], so both arrays must keep the same order and length. The first
    // field that fails to read stops the loop, and the fields after it are not read.
    for (std::size_t i = 0; i < std::size(fields); ++i) {
        const std::optional<double> value = ReadField(fields[i].first, fields[i].second);
        if (!value)
            return std::nullopt;
        *values[i] = *value;
    }
    return params;
}

// Uses its own dialog and folder key, not the program dialog. A cancel returns before the folder
// is kept, so the last drawing folder stays as it was.
void CFont::ExportDrawing() {
    const MessageSubject subject(subject_, QStringLiteral("Export Drawing"));
    drawingDlg_.Filter = {QStringLiteral("SVG Drawing (*.svg)"),
                          QStringLiteral("DXF Drawing (*.dxf)")};
    drawingDlg_.Flags = FileDialog::kStandardFlags;
    drawingDlg_.DialogTitle = QStringLiteral("Export Drawing");
    drawingDlg_.DefaultSuffix = QStringLiteral("svg");
    drawingDlg_.InitDir = LastFolder(settings_, kDrawingFolder);
    const std::optional<QString> path = drawingDlg_.ShowSave(prompts_);
    if (!path)
        return;
    KeepFolder(settings_, kDrawingFolder, *path);

    // A typed .svg or .dxf says what the file is; any other name goes by the
    // filter chosen.
    QString kind = QFileInfo(*path).suffix().toLower();
    // For example, "plate.DXF" lowers to "dxf" and gives DXF whatever filter is chosen, while
    // "plate.txt" or "plate" falls back to the selected filter.
    if (kind != QLatin1String("svg") && kind != QLatin1String("dxf"))
        kind = FilterSuffix(drawingDlg_.SelectedFilter);
    // Any kind other than "dxf", including an empty one from the filter, is exported as SVG.
    export_.Run(*path, kind == QLatin1String("dxf") ? DrawingKind::Dxf : DrawingKind::Svg);
}

// One byte per character; what Latin-1 cannot hold is written as "?".
// Header and footer lines end in CR LF like the body's.
std::string CFont::HeaderText() const {
    return HeaderLines(RawText(*rtHeader_).toLatin1().toStdString());
}

std::string CFont::FooterText() const {
    return WithCrLf(RawText(*rtFooter_).toLatin1().toStdString());
}

// Stores the header and footer in the same form HeaderText and FooterText give, as they stand when
// the job is taken.
void CFont::KeepProgramEnds() {
    preflightHeader_ = HeaderLines(RawText(*rtHeader_).toLatin1().toStdString());
    preflightFooter_ = WithCrLf(RawText(*rtFooter_).toLatin1().toStdString());
}

// Leniently read fields are listed first, then the findings passed in. With none, it returns true
// without asking. Otherwise a single yes/no question lists every finding, and it adds the preset
// hint once if any finding concerns the machine.
bool CFont::FindingsAccepted(const std::vector<PreflightFinding>& checked) {
    // A field whose text is not wholly a number is read leniently; the
    // program is made from that reading, so it is named here.
    std::vector<PreflightFinding> findings;
    const std::pair<const FieldEdit*, const char*> fields[] = {
        {txtHeight_, "Text Height"},   {txtXLoc_, "Text X Location"},
        {txtYLoc_, "Text Y Location"}, {txtAngle_, "Text At Angle"},
        {txtZRetract_, "Z Retract"},   {txtZApproach_, "Z Approach"},
        {txtZDepth_, "Z Depth"},       {txtPlungeRate_, "Plunge Feedrate"},
        {txtFeedrate_, "Feedrate"}};
    for (const auto& [field, caption] : fields) {
        // Reading() holds a value only for a field whose text was not wholly a number. These
        // findings are marked as not about the machine, so on their own they never add the preset
        // hint.
        if (const std::optional<QString>& reading = field->Reading()) {
            findings.push_back({QStringLiteral("%1 \"%2\" is not wholly a number: %3.")
                                    .arg(QLatin1String(caption), field->text(), *reading)
                                    .toStdString(),
                                false});
        }
    }
    findings.insert(findings.end(), checked.begin(), checked.end());
    if (findings.empty())
        return true;
    QString question = QStringLiteral("Before the program is written:\n");
    bool machine = false;
    for (const PreflightFinding& finding : findings) {
        question += QStringLiteral("\n- ") + QString::fromStdString(finding.Text);
        machine = machine || finding.Machine;
    }
    if (machine) {
        question += QStringLiteral(
            "\n\nG-Code > Machine Preset sets the heights and rates (and the header and "
            "footer) for your machine.");
    }
    question += QStringLiteral("\n\nWrite the program anyway?");
    return prompts_.AskYesNo(question);
}

void CFont::ChooseFont() {
    fonts_.ChooseFile();
}

// Looks for `fileName` in the tool folder. A folder by that name, a failed open or a read error
// each give a reason, which is shown with the native path in place of the text. Otherwise the file
// is shown as UTF-8 in the text viewer.
void CFont::OpenHelpText(const QString& fileName) {
    const MessageSubject subject(subject_, QStringLiteral("Help"));
    const QString path = toolFolder_ + QLatin1Char('/') + fileName;
    QFile file(path);
    QByteArray text;
    QString reason;
    // Checked before opening, so a folder by that name gets its own reason rather than whatever
    // opening or reading it would report.
    if (QFileInfo(path).isDir()) {
        reason = QStringLiteral("It is a folder.");
    } else if (!file.open(QIODevice::ReadOnly)) {
        reason = file.errorString();
    } else {
        text = file.readAll();
        // A read error after a successful open is caught too, so partly read text is never shown.
        if (file.error() != QFileDevice::NoError)
            reason = file.errorString();
    }
    if (!reason.isEmpty()) {
        prompts_.ShowMessage(MessageIcon::None,
                             QStringLiteral("Couldn't open %1 File!\n\n%2\n%3")
                                 .arg(fileName, QDir::toNativeSeparators(path), reason));
        return;
    }
    prompts_.ShowText(QStringLiteral("Tracelyne - ") + fileName, QString::fromUtf8(text));
}

void CFont::OpenReadme() {
    OpenHelpText(QStringLiteral("ReadMe.txt"));
}

void CFont::OpenCreateFonts() {
    OpenHelpText(QStringLiteral("Create Fonts.txt"));
}

void CFont::ShowAbout() {
    // The version comes from the build's TRACELYNE_VERSION macro, joined into the literal at
    // compile time.
    const MessageSubject subject(subject_, QStringLiteral("About Tracelyne"));
    prompts_.ShowMessage(
        MessageIcon::Information,
        QStringLiteral(
            "Tracelyne " TRACELYNE_VERSION "\n"
            "Turns text into CNC engraving programs (G-code) and drawings.\n\n"
            "Copyright (C) 2026 the Tracelyne developers.\n"
            "Free software under the MIT License: use, copy, change and share it; the "
            "LICENSE file holds the terms.\n\n"
            "The fonts are converted from the Hershey Fonts, which were originally created by "
            "Dr. A. V. Hershey while working at the U. S. National Bureau of Standards. The "
            "format of the Font data in their distribution was originally created by James "
            "Hurt, Cognition, Inc., 900 Technology Park Drive, Billerica, MA 01821."));
}
