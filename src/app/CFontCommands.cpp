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

constexpr char kProgramFolder[] = "ProgramFolder";
constexpr char kDrawingFolder[] = "DrawingFolder";
constexpr char kFontFolder[] = "FontFolder";

}  // namespace

QString CFont::LastFolder(const char* key) const {
    const QString folder = settings_.Get(QLatin1String(key), QString());
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::homePath();
}

void CFont::KeepFolder(const char* key, const QString& chosen) {
    settings_.Save(QLatin1String(key), QFileInfo(chosen).absolutePath());
}

std::optional<QString> CFont::AskProgramFile() {
    cDlg_.Filter = {QStringLiteral("NC Program Files (*.nc)"), QStringLiteral("All Files (*)")};
    cDlg_.Flags = FileDialog::kStandardFlags;
    cDlg_.DialogTitle = QStringLiteral("Save As");
    cDlg_.DefaultSuffix = QStringLiteral("nc");
    cDlg_.InitDir = LastFolder(kProgramFolder);
    std::optional<QString> path = cDlg_.ShowSave(prompts_);
    cDlg_.DefaultSuffix.clear();
    if (path)
        KeepFolder(kProgramFolder, *path);
    return path;
}

void CFont::ConvertToGCode() {
    const MessageSubject subject(subject_, QStringLiteral("Convert To G-Code"));
    if (const std::optional<QString> path = AskProgramFile())
        convert_.Run(*path);
}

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
        job.Params.ZDepth = ZDepthShown();
    }
    KeepProgramEnds();
    return job;
}

Result<std::string> CFont::ProgramFor(const GCodeParams& params, const SegmentList& segments,
                                      Toolpath* planned) const {
    return ProgramFor(params, segments, HeaderText(), FooterText(), planned);
}

Result<std::string> CFont::ProgramFor(const GCodeParams& params, const SegmentList& segments,
                                      const std::string& header, const std::string& footer,
                                      Toolpath* planned) const {
    const Result<Toolpath> toolpath = PlanToolpath(segments, params, toolpathOptions_);
    if (!toolpath)
        return toolpath.Error();
    if (planned)
        *planned = toolpath.Value();
    // The drawing's order in one pass is the program as it has always been
    // made, through the body writer's temporary file; the G-Code menu's
    // options write the toolpath's body directly.
    const bool asAlways = toolpath.Value().DrawingOrder && toolpath.Value().Depths.size() <= 1;
    const Result<std::string> body = asAlways ? GeometryToGCode(params, segments)
                                              : BuildGCodeBody(params, segments, toolpath.Value());
    if (!body)
        return body.Error();
    return ComposeProgram(header, body.Value(), footer);
}

std::string CFont::WithHeaderAndFooter(std::string_view body) const {
    return ComposeProgram(HeaderText(), body, FooterText());
}

// One byte per character; what Latin-1 cannot hold is written as "?".
// Header and footer lines end in CR LF like the body's.
std::string CFont::HeaderText() const {
    return HeaderLines(RawText(*rtHeader_).toLatin1().toStdString());
}

std::string CFont::FooterText() const {
    return WithCrLf(RawText(*rtFooter_).toLatin1().toStdString());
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
    for (std::size_t i = 0; i < std::size(fields); ++i) {
        const std::optional<double> value = ReadField(fields[i].first, fields[i].second);
        if (!value)
            return std::nullopt;
        *values[i] = *value;
    }
    return params;
}

void CFont::ExportDrawing() {
    const MessageSubject subject(subject_, QStringLiteral("Export Drawing"));
    drawingDlg_.Filter = {QStringLiteral("SVG Drawing (*.svg)"),
                          QStringLiteral("DXF Drawing (*.dxf)")};
    drawingDlg_.Flags = FileDialog::kStandardFlags;
    drawingDlg_.DialogTitle = QStringLiteral("Export Drawing");
    drawingDlg_.DefaultSuffix = QStringLiteral("svg");
    drawingDlg_.InitDir = LastFolder(kDrawingFolder);
    const std::optional<QString> path = drawingDlg_.ShowSave(prompts_);
    if (!path)
        return;
    KeepFolder(kDrawingFolder, *path);

    // A typed .svg or .dxf says what the file is; any other name goes by the
    // filter chosen.
    QString kind = QFileInfo(*path).suffix().toLower();
    if (kind != QLatin1String("svg") && kind != QLatin1String("dxf"))
        kind = FilterSuffix(drawingDlg_.SelectedFilter);
    export_.Run(*path, kind == QLatin1String("dxf") ? DrawingKind::Dxf : DrawingKind::Svg);
}

PreflightInput CFont::PreflightFor(const GCodeParams& params, double height, std::string_view utf8,
                                   const SegmentList& segments) const {
    PreflightInput input;
    input.FontLoaded = fontLoaded_;
    input.Strokes = RealSegmentCount(segments);
    input.Params = params;
    input.Height = height;
    input.Text = utf8;
    // The shared copy, read in full: series check their plates on a worker.
    input.Glyphs = font_.Table() != nullptr ? font_.Table() : &drawing_.Glyphs;
    if (font_.Outlines() != nullptr)
        input.Source = &font_;
    input.Header = preflightHeader_;
    input.Footer = preflightFooter_;
    const DrawingReach reach = ReachOf(segments);
    input.ReachX = reach.X;
    input.ReachY = reach.Y;
    input.PlateWidth = reach.Width();
    input.PlateHeight = reach.Height();
    input.Unit = Unit();
    input.Layout = layout_;
    return input;
}

void CFont::KeepProgramEnds() {
    preflightHeader_ = HeaderLines(RawText(*rtHeader_).toLatin1().toStdString());
    preflightFooter_ = WithCrLf(RawText(*rtFooter_).toLatin1().toStdString());
}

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
    const MessageSubject subject(subject_, QStringLiteral("Open Font File"));
    cDlg_.Filter = {QStringLiteral("Fonts (*.chr *.svg *.ttf *.otf *.ttc *.woff *.woff2)"),
                    QStringLiteral("Font Character Files (*.chr)"),
                    QStringLiteral("All Files (*)")};
    cDlg_.Flags = FileDialog::kStandardFlags;
    cDlg_.DialogTitle = QStringLiteral("Select Font File");
    // Start in the folder of the last font chosen, with no name filled in,
    // and keep the convert command's last program name for its next use.
    const QString lastProgram = cDlg_.FileName;
    cDlg_.FileName.clear();
    cDlg_.InitDir = LastFolder(kFontFolder);
    const std::optional<QString> chosen = cDlg_.ShowOpen(prompts_);
    cDlg_.FileName = lastProgram;
    if (!chosen)
        return;
    KeepFolder(kFontFolder, *chosen);
    // SVG, TrueType and OpenType fonts come from any folder and are kept by
    // their full path. A file of no font ending is told by its contents, as
    // the command line tells it; any other is taken for a character file.
    const std::string chosenPath = QFile::encodeName(*chosen).toStdString();
    const FontFileKind kind = KindOfFontFile(chosenPath);
    bool outlines = kind == FontFileKind::Svg || kind == FontFileKind::TrueType;
    if (kind == FontFileKind::None) {
        const Result<Font> opened = OpenFontFile(chosenPath);
        outlines = opened && opened.Value().Outlines() != nullptr;
    }
    // A font that does not open leaves the one in use drawn and named, as a
    // character file that does not load does.
    if (outlines) {
        UseOtherFont(*chosen, QStringLiteral("font"));
        return;
    }
    // A character file in the tool's folder keeps its bare name under its
    // own key, as it always has; one from anywhere else is kept by its full
    // path under the key the other fonts use. A file that does not load (one
    // that defines no characters among them) leaves the font in use, its
    // name and the settings as they are.
    if (InToolFolder(*chosen))
        UseCharacterFile(QFileInfo(*chosen).fileName());
    else
        UseOtherFont(*chosen, QStringLiteral("character file"));
}

void CFont::UseCharacterFile(const QString& name) {
    GlyphTable trial = drawing_.Glyphs;
    if (const Status read =
            ReadCharacterFile(QFile::encodeName(name).toStdString(), toolFolderBytes_, trial);
        !read) {
        Warn(QStringLiteral("The character file %1 could not be loaded:\n%2")
                 .arg(name, QString::fromStdString(read.Error().Description)));
        SyncFontMenu();
        return;
    }
    settings_.Save(QStringLiteral("Character File"), name);
    settings_.Save(QStringLiteral("Font"), QString());
    SyncSettings();
    LoadFont(name);
    Regenerate();
    ReportDone(QStringLiteral("Font: ") + characterFileName_);
}

void CFont::UseOtherFont(const QString& value, const QString& what) {
    if (const Result<Font> trial =
            OpenFont(QFile::encodeName(value).toStdString(), toolFolderBytes_);
        !trial) {
        Warn(QStringLiteral("The %1 %2 could not be loaded:\n%3")
                 .arg(what, QDir::toNativeSeparators(value),
                      QString::fromStdString(trial.Error().Description)));
        SyncFontMenu();
        return;
    }
    settings_.Save(QStringLiteral("Font"), value);
    SyncSettings();
    LoadOtherFont(value);
    Regenerate();
    ReportDone(QStringLiteral("Font: ") + characterFileName_);
}

bool CFont::InToolFolder(const QString& path) const {
    // The dialog's name of the folder is compared as the window shows the
    // tool's folder (a folder not in UTF-8 comes back from it the same
    // way), then as the file system knows the two.
    const QString folder = QFileInfo(path).absolutePath();
    if (QDir::cleanPath(folder) == QDir::cleanPath(toolFolder_))
        return true;
    std::error_code error;
    return std::filesystem::equivalent(QFile::encodeName(folder).toStdString(), toolFolderBytes_,
                                       error);
}

void CFont::ChooseSystemFont() {
    const MessageSubject subject(subject_, QStringLiteral("System Font"));
    // The dialog starts on the system family in use, if one is.
    const bool family =
        !otherFont_.isEmpty() && !NamesFontFile(QFile::encodeName(otherFont_).toStdString());
    SystemFontDialog dialog(family ? otherFont_ : QString(), WarnHook(), this);
    if (prompts_.RunDialog(dialog) == QDialog::Accepted)
        UseOtherFont(dialog.Chosen(), QStringLiteral("font"));
}

void CFont::SyncFontMenu() {
    if (fontMenu_ == nullptr)
        return;
    const FontInUse font{characterFileName_, otherFont_, fontLoaded_};
    const bool family = SystemFamilyInUse(font);
    systemFont_->setChecked(family);
    bool listed = false;
    for (const auto& [action, entry] : fontEntries_) {
        const bool inUse = IsFontInUse(entry, font);
        action->setChecked(inUse);
        listed = listed || inUse;
    }
    // A font file from elsewhere has no entry of its own in the list: this
    // one names it, so that the menu always shows what is in use.
    const bool unlisted = font.Loaded && !font.Other.isEmpty() && !family && !listed;
    fontFileInUse_->setText(unlisted ? QDir::toNativeSeparators(otherFont_) : QString());
    fontFileInUse_->setVisible(unlisted);
    fontFileInUse_->setChecked(unlisted);
}

void CFont::BuildFontMenu() {
    QMenu* menu = AddMenu(QStringLiteral("Font"), "mnuFont");
    fontMenu_ = menu;
    // Checked while a system family is in use. A command's own toggle is
    // undone by the marks made afresh, whatever the chooser's outcome.
    systemFont_ = AddCommand(menu, QStringLiteral("System Font..."), "mnuSystemFont", [this] {
        ChooseSystemFont();
        SyncFontMenu();
    });
    systemFont_->setCheckable(true);
    menu->addSeparator();
    fontFileInUse_ = AddCommand(menu, QString(), "mnuFontFileInUse", [this] {
        const QString value = otherFont_;
        UseOtherFont(value,
                     KindOfFontFile(QFile::encodeName(value).toStdString()) == FontFileKind::Chr
                         ? QStringLiteral("character file")
                         : QStringLiteral("font"));
    });
    fontFileInUse_->setCheckable(true);
    fontFileInUse_->setVisible(false);
    // Telling single-line fonts from outline fonts reads them: the list is
    // made on a thread of its own and fills the menu when done.
    // A failure on the thread is kept for the window to tell: no exception
    // may leave the thread's entry point.
    auto listing = std::make_shared<std::vector<FontListing>>();
    auto failure = std::make_shared<QString>();
    QThread* worker = QThread::create(
        [listing, failure, folder = toolFolderBytes_, places = CurrentFontPlaces()] {
            try {
                *listing = ListFonts(folder, places);
            } catch (const std::bad_alloc&) {
                listing->clear();
                *failure = QStringLiteral("Out of memory: the Font menu lists no fonts.");
            } catch (const std::exception& error) {
                listing->clear();
                *failure = QStringLiteral("The Font menu lists no fonts: ") +
                           QString::fromLocal8Bit(error.what());
            }
        });
    worker->setParent(this);
    fontLister_ = worker;
    connect(worker, &QThread::finished, this, Guarded(WarnHook(), [this, menu, listing, failure] {
                if (!failure->isEmpty())
                    Warn(*failure);
                for (const FontListing& font : *listing) {
                    if (!font.SingleLine)
                        continue;
                    // Character files are listed by their bare names, the rest by path.
                    const bool chr = font.Kind == "chr" && font.Name.find('/') == std::string::npos;
                    const QString value = QString::fromStdString(chr ? font.Name : font.Path);
                    QAction* action = menu->addAction(QString::fromStdString(font.Name));
                    action->setCheckable(true);
                    fontEntries_.emplace_back(action, FontEntry{value, chr});
                    const QString what = font.Kind == "chr" ? QStringLiteral("character file")
                                                            : QStringLiteral("font");
                    connect(action, &QAction::triggered, this,
                            Guarded(WarnHook(), [this, value, chr, what] {
                                const MessageSubject subject(subject_, QStringLiteral("Font"));
                                if (chr)
                                    UseCharacterFile(value);
                                else
                                    UseOtherFont(value, what);
                            }));
                }
                SyncFontMenu();
            }));
    worker->start();
}

void CFont::OpenHelpText(const QString& fileName) {
    const MessageSubject subject(subject_, QStringLiteral("Help"));
    const QString path = toolFolder_ + QLatin1Char('/') + fileName;
    QFile file(path);
    QByteArray text;
    QString reason;
    if (QFileInfo(path).isDir()) {
        reason = QStringLiteral("It is a folder.");
    } else if (!file.open(QIODevice::ReadOnly)) {
        reason = file.errorString();
    } else {
        text = file.readAll();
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
