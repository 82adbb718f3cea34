/*
 * Builds and runs the main window. The constructor places the controls, tab pages and menus at
 * fixed places, then StartUp restores the settings and draws the first preview. Edits to fields,
 * menus and text go through InputsChanged to Regeneration, which rebuilds the drawing from
 * Snapshot; before StartUp sets loaded_, InputsChanged does nothing. Each command keeps a
 * MessageSubject for its call and reads a Job from the fields through FieldsJob or TakeJob.
 * Warnings and messages pass through jobs_. The destructor frees the series chooser, the preview
 * window and the regeneration before the drawing they use.
 */
#include "app/CFont.h"

#include <QCloseEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>
#include <QToolTip>
#include <exception>
#include <new>
#include <stdexcept>

#include "app/AppIcon.h"
#include "app/Controls.h"
#include "app/FieldEdit.h"
#include "app/FieldValue.h"
#include "app/FindingsQuestion.h"
#include "app/Guarded.h"
#include "app/HelpCommands.h"
#include "app/MessageSubject.h"
#include "app/PreviewWindow.h"
#include "app/SeriesMessages.h"
#include "app/TabPages.h"
#include "app/TextBoxes.h"
#include "app/Units.h"
#include "app/WrappedText.h"
#include "base/Latin1.h"
#include "preview/mWheel.h"

namespace {

// The preview box's tooltip, which the separate preview window copies.
const QString kPreviewHelp = QStringLiteral(
    "Click the preview, then: C zooms in, V zooms out, X fits the text, Z and a drag with "
    "the left button zooms to a rectangle (Esc gives it up). Drag with the right button to "
    "pan; the wheel zooms.");

}  // namespace

CFont::CFont(Drawing& drawing, SettingsStore& settings, ToolFolderPath toolFolder, Prompts prompts,
             QWidget* parent)
    : QMainWindow(parent),
      drawing_(drawing),
      settings_(settings),
      toolFolder_(toolFolder.Shown),
      toolFolderBytes_(std::move(toolFolder.Bytes)),
      prompts_(std::move(prompts)) {
    // Read whenever a prompt asks, so the title follows the subject in force at that time.
    if (!prompts_.Title)
        prompts_.Title = [this] { return Subject(); };
    prompts_ = WithDesktopDefaults(std::move(prompts_), this);
    // jobs_ keeps prompts_ and subject_ by reference, so it is made only once prompts_ is final.
    jobs_ = std::make_unique<WindowJobs>(*this, prompts_, subject_, WarnHook());
    setObjectName(QStringLiteral("CFont"));
    // With CustomizeWindowHint, only a title, a system menu and a close button appear: there is no
    // minimise or maximise button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setWindowIcon(AppIcon());
    SubstituteMissingFonts();
    BuildControls();
    // The controls sit at fixed places: no resizing, no maximising.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // Activating the layout now fixes width(), which the tooltip wrap below uses.
    layout()->activate();
    BuildMenus();
    // Wrapped to the window's width: one line of it was wider than a screen.
    pic1_->setToolTip(WrappedToWidth(kPreviewHelp, QFontMetrics(QToolTip::font()), width() - 40));
    // Last, because restoring settings sets the check state of actions that BuildMenus creates.
    StartUp();
}

// closeEvent may already have removed the hook; wheelHooked_ records whether it is still in place.
CFont::~CFont() {
    if (wheelHooked_)
        RemoveWheelHook(pic1_);
    // They draw through the pipeline and the drawing, which go next.
    series_.reset();
    // previewWindow_ is a QPointer, so a window already deleted gives null, and deleting null does
    // nothing.
    delete previewWindow_.data();
    // The worker finishes its job before the drawing it writes to goes.
    regeneration_.reset();
}

QString CFont::Subject() const {
    return subject_.isEmpty() ? QStringLiteral("Tracelyne") : subject_;
}

void CFont::ReportDone(const QString& text) {
    statusBar()->showMessage(text);
}

MessageSubject CFont::About(QString subject) {
    return MessageSubject(subject_, std::move(subject));
}

void CFont::Warn(const QString& text) {
    jobs_->Show(MessageIcon::Warning, text);
}

void CFont::Message(const QString& text) {
    jobs_->Show(MessageIcon::Information, text);
}

std::function<void(const QString&)> CFont::WarnHook() {
    return [this](const QString& text) { Warn(text); };
}

void CFont::ShowFontName(const QString& caption, const QString& previewTip) {
    setWindowTitle(caption);
    tabs_->Strip().setTabToolTip(0, previewTip);
}

// Regenerates only when the layout menu or the unit text actually changed.
void CFont::UnitShown(LengthUnit unit) {
    // The curve tolerance keeps its size: the layout has it in the unit.
    bool changed = layoutMenu_.ShowIn(unit);
    // The size label in the preview names the unit too.
    if (view_->UnitText != LengthUnitText(unit)) {
        view_->UnitText = LengthUnitText(unit);
        changed = true;
    }
    if (changed)
        InputsChanged();
}

// Without convert, the fields, series and G-code menu keep their numbers and only the layout menu
// hears of the change.
void CFont::ConvertLengths(LengthUnit from, LengthUnit to, bool convert) {
    if (convert) {
        fields_.ConvertLengths(from, to);
        series_->ConvertLengths(from, to);
        gcodeMenu_.ConvertLengths(from, to);
    }
    layoutMenu_.ConvertLengths(from, to, convert);
}

// --- Building the window ---------------------------------------------------

void CFont::BuildControls() {
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(kClientWidth, kClientHeight);
    client->setFont(InterfaceFont(8.25));
    setCentralWidget(client);
    // What the last command wrote or saved.
    statusBar()->setObjectName(QStringLiteral("statusBar"));
    statusBar()->setSizeGripEnabled(false);
    // Three callbacks: any field change, a depth change and the convert command, each wrapped by
    // Guarded so that an exception becomes a warning.
    fields_.BuildFrames(*client, units_, Guarded(WarnHook(), [this] { InputsChanged(); }),
                        Guarded(WarnHook(),
                                [this] {
                                    // The passes the depth makes decide the shortest order
                                    // the preview shows; a V-carve's deepest cut is the
                                    // depth.
                                    if ((ShowsTravel() && gcodeMenu_.Options().ShortestTravel) ||
                                        gcodeMenu_.Cut().Kind == CutKind::VCarve)
                                        InputsChanged();
                                }),
                        Guarded(WarnHook(), [this] { ConvertToGCode(); }));
    BuildTabPages(*client);
    SetTabOrder();
    // The preview's keys and pointer drive the navigation. A failure of the
    // pass a pan asks for ends that move with a warning, never the tool.
    ConnectNavigation(*pic1_, *navigation_, this,
                      [this](const std::function<void()>& action) { GuardPreview(action); });
}

void CFont::BuildTabPages(QWidget& client) {
    // The tab strip's three pages: preview, header and footer, in that index order.
    tabs_ = new TabPages(&client, "SSTab1", QRect(212, 4, 401, 321),
                         {QStringLiteral("Font Preview"), QStringLiteral("GCode Header"),
                          QStringLiteral("GCode Footer")});
    QWidget* preview = &tabs_->Page(0);
    auto* lblText = MakeLabel(preview, QStringLiteral("Enter text:"), 8, 36);
    lblText->setObjectName(QStringLiteral("lblText"));
    lblText->setFont(InterfaceFont(9));
    lblText->adjustSize();
    auto* textBox = new EngravedTextBox(preview);
    // A text box report goes to the status bar, like a command's result.
    textBox->Report = [this](const QString& text) { ReportDone(text); };
    QPlainTextEdit* text =
        PlaceTextBox(textBox, "txtString", QRect(8, 52, 385, 25), InterfaceFont(9));
    // A text of several lines scrolls within the fixed box.
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(text, &QPlainTextEdit::textChanged, this,
            Guarded(WarnHook(), [this] { InputsChanged(); }));
    // Order matters: view_ needs pic1_, navigation_ and regeneration_ need view_, and series_
    // needs regeneration_.
    pic1_ = new PreviewBox(preview);
    pic1_->setObjectName(QStringLiteral("Pic1"));
    pic1_->setGeometry(8, 84, 385, 229);
    view_ = std::make_unique<PreviewView>(*pic1_, drawing_.Segments, drawing_.Bounds);
    view_->ShowWarning = [this](const QString& warning) { Warn(warning); };
    navigation_ = std::make_unique<PreviewNavigation>(*view_);
    // Snapshot is taken on each run, so a regeneration sees the fields as they are then.
    regeneration_ = std::make_unique<Regeneration>(
        drawing_, *view_,
        Regeneration::Hooks{[this] { return Snapshot(); },
                            [this](const QString& failure) {
                                // Outside a command, a failure is the preview's.
                                const MessageSubject subject(
                                    subject_,
                                    subject_.isEmpty() ? QStringLiteral("Preview") : subject_);
                                Warn(failure);
                            }});
    series_ = std::make_unique<SeriesChooser>(
        static_cast<SeriesChooserSeam&>(*this), *this,
        SeriesPreviewPlace{drawing_, *view_, *pic1_, *regeneration_});

    // The header and footer use a code font inside the same fixed rectangle on their own pages.
    QPlainTextEdit* header =
        MakeTextBox(&tabs_->Page(1), "rtHeader", QRect(6, 28, 389, 285), CodeFont());
    QPlainTextEdit* footer =
        MakeTextBox(&tabs_->Page(2), "rtFooter", QRect(6, 28, 389, 285), CodeFont());
    // Called once all three boxes exist.
    fields_.SetTextBoxes(*text, *header, *footer);
    // The header's G20 or G21 sets the unit every length is shown in.
    connect(header, &QPlainTextEdit::textChanged, this,
            Guarded(WarnHook(), [this] { units_.Show(); }));
}

// Links the frames, tab strip, text, preview, header and footer in pairs, each to the next.
void CFont::SetTabOrder() {
    QList<QWidget*> order = fields_.FrameTabOrder();
    order << &tabs_->Strip() << &fields_.TextBox() << pic1_ << &fields_.HeaderBox()
          << &fields_.FooterBox();
    for (qsizetype i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order[i], order[i + 1]);
}

// While action runs, the subject is Preview; any exception, known or not, becomes a
// drawing-failure warning instead of leaving the event handler.
void CFont::GuardPreview(const std::function<void()>& action) {
    const MessageSubject subject(subject_, QStringLiteral("Preview"));
    try {
        action();
    } catch (const std::exception& error) {
        Warn(DrawingFailureText(Failure{error.what()}));
    } catch (...) {
        Warn(DrawingFailureText(Failure{"an unexpected error"}));
    }
}

// Made on first use. The QPointer goes null if the window is deleted, and the next call then makes
// a new one.
void CFont::ShowPreviewWindow() {
    if (previewWindow_ == nullptr) {
        previewWindow_ = new PreviewWindow(
            drawing_, *regeneration_,
            {[this](const std::function<void()>& action) { GuardPreview(action); },
             [this](const QString& text) {
                 const MessageSubject subject(subject_, QStringLiteral("Preview"));
                 Warn(text);
             }});
        // The same navigation help as the main preview.
        previewWindow_->Box().setToolTip(pic1_->toolTip());
        previewWindow_->setWindowIcon(windowIcon());
    }
    previewWindow_->show();
    previewWindow_->raise();
    previewWindow_->activateWindow();
}

// Guarded wraps the command, so an exception from any menu item ends as a warning.
QAction* CFont::AddCommand(QMenu* menu, const QString& text, const char* name,
                           const std::function<void()>& command) {
    QAction* action = menu->addAction(text);
    action->setObjectName(QLatin1String(name));
    connect(action, &QAction::triggered, this, Guarded(WarnHook(), [command] { command(); }));
    return action;
}

QMenu* CFont::AddMenu(const QString& title, const char* name) {
    QMenu* menu = menuBar()->addMenu(title);
    menu->setObjectName(QLatin1String(name));
    return menu;
}

// Menus appear on the bar in the order they are added: File, Font, Layout, G-Code, View, Help.
void CFont::BuildMenus() {
    QMenu* file = AddMenu(QStringLiteral("File"), "mnuFile");
    AddCommand(file, QStringLiteral("Open Font File"), "mnuChooseFont", [this] { ChooseFont(); });
    AddCommand(file, QStringLiteral("Convert Series..."), "mnuConvertSeries",
               [this] { ConvertSeries(); });
    AddCommand(file, QStringLiteral("Export Drawing..."), "mnuExportDrawing",
               [this] { ExportDrawing(); });
    exportUnits_.Build(*file, *this);
    file->addSeparator();
    AddCommand(file, QStringLiteral("E&xit"), "mnuExit", [this] { close(); });
    fonts_.BuildMenu(*AddMenu(QStringLiteral("Font"), "mnuFont"));
    layoutMenu_.Build(*AddMenu(QStringLiteral("Layout"), "mnuLayout"));
    QMenu* gcode = AddMenu(QStringLiteral("G-Code"), "mnuGCode");
    gcodeMenu_.Build(*gcode);
    AddCommand(gcode, QStringLiteral("Statistics..."), "mnuStatistics",
               [this] { ShowStatistics(); });
    gcode->addSeparator();
    presets_.BuildMenu(*gcode, settings_);
    BuildViewMenu();
    QMenu* help = AddMenu(QStringLiteral("Help"), "mnuHelp");
    AddCommand(help, QStringLiteral("Open Readme File"), "mnuReadme", [this] { OpenReadme(); });
    AddCommand(help, QStringLiteral("Creating Font Files"), "mnuCreateFonts",
               [this] { OpenCreateFonts(); });
    AddCommand(help, QStringLiteral("About"), "mnuAbout", [this] { ShowAbout(); });
}

void CFont::BuildViewMenu() {
    QMenu* view = AddMenu(QStringLiteral("View"), "mnuView");
    showMarks_ =
        AddCommand(view, QStringLiteral("Show Origin and Size"), "mnuShowOriginAndSize", [this] {
            // A checkable action has already toggled when triggered fires, so isChecked gives the
            // new state.
            view_->ShowMarks = showMarks_->isChecked();
            InputsChanged();
        });
    showMarks_->setCheckable(true);
    showMarks_->setChecked(true);
    // The pen-up moves show what Shortest Travel does.
    showTravel_ = AddCommand(view, QStringLiteral("Show Travel Moves"), "mnuShowTravelMoves",
                             [this] { InputsChanged(); });
    showTravel_->setCheckable(true);
    // The same drawing in a window of its own, which may be made as large as
    // the screen.
    QAction* previewWindow = AddCommand(view, QStringLiteral("Preview Window"), "mnuPreviewWindow",
                                        [this] { ShowPreviewWindow(); });
    previewWindow->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+P")));
    units_.BuildMenu(*view);
}

// --- Start, settings, close ------------------------------------------------

void CFont::StartUp() {
    // The settings and font are restored before loaded_ is set, so their changes trigger nothing;
    // the single Regenerate then draws it all.
    view_->SetInitialView();
    tabs_->Strip().setCurrentIndex(0);
    RestoreSettings();
    fonts_.Restore();
    loaded_ = true;
    Regenerate();
    fields_.Height().setFocus();
    // The hook sends the wheel's delta to the navigation's zoom; the destructor and closeEvent
    // remove it.
    InstallWheelHook(pic1_, [this](std::int32_t deltaW) { MouseWheelRolled(deltaW); });
    wheelHooked_ = true;
}

void CFont::RestoreSettings() {
    // The fields come first: the layout menu below reads the height field.
    fields_.Restore(settings_);
    // The unit first: a curve tolerance stored without one was in it.
    units_.Restore(settings_);
    // Collects the names of stored values that the layout and G-code menus refuse.
    QStringList refused;
    const Result<double> height = FieldValue(fields_.Height(), QString());
    // A height that does not read is passed as null.
    layoutMenu_.Restore(settings_, Unit(), height ? &height.Value() : nullptr, refused);
    // Origin and size marks default to on, and show unless the value is "0"; travel moves default
    // to off, and show only for "1".
    view_->ShowMarks = settings_.Get(QStringLiteral("ShowOriginAndSize"), QStringLiteral("1")) !=
                       QLatin1String("0");
    showMarks_->setChecked(view_->ShowMarks);
    showTravel_->setChecked(settings_.Get(QStringLiteral("ShowTravelMoves"), QStringLiteral("0")) ==
                            QLatin1String("1"));
    gcodeMenu_.Restore(settings_, Unit(), refused);
    // Matches the fields to the cut kind just restored.
    fields_.ShowCutKind(gcodeMenu_.Cut().Kind);
    // A stored value out of its range is a mistake kept from elsewhere: the
    // default stands, and the user hears which.
    if (!refused.isEmpty()) {
        Warn(
            QStringLiteral("These stored settings are out of range; their defaults are used:\n\n") +
            refused.join(QLatin1Char('\n')));
    }
    series_->Restore(settings_);
    exportUnits_.Restore(settings_);
    // Last, once the header text it reads has been restored.
    units_.Show();
}

void CFont::SaveSettings() {
    fields_.Save(settings_);
    layoutMenu_.Save(settings_);
    settings_.Save(QStringLiteral("ShowOriginAndSize"),
                   view_->ShowMarks ? QStringLiteral("1") : QStringLiteral("0"));
    settings_.Save(QStringLiteral("ShowTravelMoves"),
                   showTravel_->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    gcodeMenu_.Save(settings_);
    series_->Save(settings_);
    exportUnits_.Save(settings_);
    units_.Save(settings_);
    presets_.Save(settings_);
    // One sync after all the saves, which warns if writing fails.
    SyncSettings();
}

void CFont::SyncSettings() {
    if (const Status synced = settings_.Sync(); !synced) {
        Warn(QStringLiteral("The settings could not be saved:\n%1")
                 .arg(QString::fromStdString(synced.Error().Description)));
    }
}

// If a running job keeps the window open, nothing is saved and the close is ignored.
void CFont::closeEvent(QCloseEvent* event) {
    // A job runs to its end (cancelled) before the window closes.
    if (!jobs_->MayClose()) {
        event->ignore();
        return;
    }
    SaveSettings();
    event->accept();
    // The preview window goes with the window it shows.
    if (previewWindow_ != nullptr)
        previewWindow_->close();
    // Cleared here so the destructor does not remove the hook a second time.
    if (wheelHooked_) {
        RemoveWheelHook(pic1_);
        wheelHooked_ = false;
    }
}

void CFont::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Centred only on the first show. frameGeometry includes the title bar, so the whole window
    // sits at the centre of the screen's free area.
    if (!centred_) {
        centred_ = true;
        if (const QScreen* current = screen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(current->availableGeometry().center());
            move(frame.topLeft());
        }
    }
}

void CFont::MouseWheelRolled(std::int32_t deltaW) {
    navigation_->WheelRolled(deltaW);
}

// --- The drawing and the job -----------------------------------------------

void CFont::ToolpathChanged() {
    fields_.ShowCutKind(gcodeMenu_.Cut().Kind);
    InputsChanged();
}

bool CFont::ShowsTravel() const {
    return showTravel_->isChecked();
}

DrawingInputs CFont::Snapshot() const {
    DrawingInputs inputs;
    // A placement that does not read leaves Work at its defaults and records the reason in
    // FieldFailure; the depth, flags and unit text are filled either way.
    if (const Result<TextPlacement> placement = fields_.ReadPlacement())
        inputs.Work = FieldsJob(placement.Value());
    else
        inputs.FieldFailure = QString::fromStdString(placement.Error().Description);
    inputs.Work.Params.ZDepth = fields_.ZDepthShown();
    inputs.TextEmpty = fields_.TextEmpty();
    inputs.ShowTravel = ShowsTravel();
    inputs.ShowMarks = view_->ShowMarks;
    inputs.UnitText = view_->UnitText;
    return inputs;
}

Job CFont::FieldsJob(const TextPlacement& placement) const {
    Job job;
    job.Placement = placement;
    // Outline fonts take the UTF-8 text; otherwise the text is converted to Latin-1.
    job.Utf8Text = fields_.Typed().toUtf8().toStdString();
    // A character file reads Latin-1; the other fonts UTF-8.
    job.Text = fonts_.InUse().Outlines() != nullptr ? job.Utf8Text : Utf8ToLatin1(job.Utf8Text);
    job.Layout = layoutMenu_.Layout();
    job.TextFont = fonts_.InUse();
    job.FontLoaded = fonts_.Loaded();
    job.Toolpath = gcodeMenu_.Options();
    job.Cut = gcodeMenu_.Cut();
    job.Header = fields_.HeaderText();
    job.Footer = fields_.FooterText();
    job.Unit = Unit();
    // The export unit depends on the header text just taken.
    job.Export.Unit = exportUnits_.Unit(job.Header);
    return job;
}

// Warns, prefixed by context, when the placement does not read. withParams reads every G-code
// value, and reading warns on failure; otherwise only the shown depth is set.
std::optional<Job> CFont::TakeJob(const QString& context, bool withParams) {
    const Result<TextPlacement> placement = fields_.ReadPlacement();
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
        job.Params.ZDepth = fields_.ZDepthShown();
    }
    return job;
}

// Like TakeJob without parameters, but silent: a placement that does not read just gives no job.
std::optional<Job> CFont::PreviewJob() const {
    const Result<TextPlacement> placement = fields_.ReadPlacement();
    if (!placement)
        return std::nullopt;
    Job job = FieldsJob(placement.Value());
    job.Params.ZDepth = fields_.ZDepthShown();
    return job;
}

std::optional<GCodeParams> CFont::ReadGCodeParams() {
    const Result<GCodeParams> params = fields_.ReadGCodeParams();
    if (!params) {
        Warn(QString::fromStdString(params.Error().Description));
        return std::nullopt;
    }
    return params.Value();
}

// The fields' lenient readings come first, then the checked findings; with no findings the
// question is empty and the answer is yes without asking.
bool CFont::FindingsAccepted(const std::vector<PreflightFinding>& checked) {
    std::vector<PreflightFinding> findings = fields_.LenientReadings();
    findings.insert(findings.end(), checked.begin(), checked.end());
    const QString question = FindingsQuestion(findings);
    return question.isEmpty() || prompts_.AskYesNo(question);
}

void CFont::InputsChanged() {
    if (loaded_)
        regeneration_->InputsChanged();
}

// Any failure is dropped without a warning.
void CFont::RegenerateQuietly() {
    regeneration_->RunNow();
}

bool CFont::Regenerate(const QString& context) {
    // Outside a command, a failure is the preview's.
    const MessageSubject subject(subject_,
                                 subject_.isEmpty() ? QStringLiteral("Preview") : subject_);
    // Returns true only when the run reports no failure; a failure is warned, prefixed by context.
    const std::optional<QString> failure = regeneration_->RunNow();
    if (failure)
        Warn(context + *failure);
    return !failure;
}

// --- The commands ----------------------------------------------------------

std::optional<QString> CFont::AskProgramFile() {
    return AskProgramPath(cDlg_, settings_, prompts_);
}

void CFont::ConvertToGCode() {
    const MessageSubject subject(subject_, QStringLiteral("Convert To G-Code"));
    // Nothing runs if no program path is chosen.
    if (const std::optional<QString> path = AskProgramFile())
        convert_.Run(*path);
}

void CFont::ExportDrawing() {
    const MessageSubject subject(subject_, QStringLiteral("Export Drawing"));
    export_.Choose();
}

void CFont::ShowStatistics() {
    const MessageSubject subject(subject_, QStringLiteral("Statistics"));
    statistics_.Run();
}

std::optional<SeriesRequest> CFont::ChooseSeries() {
    return series_->Choose(cDlg_.FileName);
}

void CFont::ConvertSeries() {
    const MessageSubject subject(subject_, QStringLiteral("Convert Series"));
    // bad_alloc and length_error come before std::exception, which both derive from, so either
    // reads as out of memory.
    try {
        seriesCommand_.Run();
    } catch (const std::bad_alloc&) {
        Warn(kSeriesNotWritten + QStringLiteral("Out of memory: the series is too large."));
    } catch (const std::length_error&) {
        Warn(kSeriesNotWritten + QStringLiteral("Out of memory: the series is too large."));
    } catch (const std::exception& error) {
        Warn(kSeriesNotWritten + QString::fromLocal8Bit(error.what()));
    }
}

void CFont::OpenReadme() {
    const MessageSubject subject(subject_, QStringLiteral("Help"));
    OpenHelpText(prompts_, toolFolder_, QStringLiteral("ReadMe.txt"));
}

void CFont::OpenCreateFonts() {
    const MessageSubject subject(subject_, QStringLiteral("Help"));
    OpenHelpText(prompts_, toolFolder_, QStringLiteral("Create Fonts.txt"));
}

// The global qualifier reaches the free ShowAbout, which this member's name would otherwise hide.
void CFont::ShowAbout() {
    const MessageSubject subject(subject_, QStringLiteral("About Tracelyne"));
    ::ShowAbout(prompts_);
}
