#include "app/CFont.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>
#include <QTextDocument>
#include <QToolTip>
#include <array>
#include <exception>
#include <limits>

#include "app/AppIcon.h"
#include "app/BackgroundJob.h"
#include "app/Controls.h"
#include "app/FieldEdit.h"
#include "app/FieldValue.h"
#include "app/Guarded.h"
#include "app/LayoutSettings.h"
#include "app/MessageSubject.h"
#include "app/PreviewWindow.h"
#include "app/SpacingDialog.h"
#include "app/TabPages.h"
#include "app/TextBoxes.h"
#include "app/Units.h"
#include "app/WrappedText.h"
#include "base/Latin1.h"
#include "base/Numbers.h"
#include "font/CharacterFile.h"
#include "font/FontCatalogue.h"
#include "font/FontFiles.h"
#include "font/Layout.h"
#include "font/LayoutLimits.h"
#include "font/Rotation.h"
#include "gcode/ProgramUnit.h"
#include "geometry/Geometry.h"
#include "preview/mWheel.h"
#include "toolpath/ToolpathDrawing.h"

namespace {

constexpr int kFieldLength = 9;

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
    if (!prompts_.Title)
        prompts_.Title = [this] { return Subject(); };
    prompts_ = WithDesktopDefaults(std::move(prompts_), this);
    jobs_ = std::make_unique<JobRunner>(this, prompts_.WatchProgress, WarnHook());
    connect(jobs_.get(), &JobRunner::RunningChanged, this,
            Guarded(WarnHook(), [this](bool running) { JobRunningChanged(running); }));
    connect(jobs_.get(), &JobRunner::Ended, this, Guarded(WarnHook(), [this] { JobEnded(); }));
    setObjectName(QStringLiteral("CFont"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setWindowIcon(AppIcon());
    SubstituteMissingFonts();
    BuildControls();
    // The controls sit at fixed places: no resizing, no maximising.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    layout()->activate();
    BuildMenus();
    // Wrapped to the window's width: one line of it was wider than a screen.
    pic1_->setToolTip(WrappedToWidth(kPreviewHelp, QFontMetrics(QToolTip::font()), width() - 40));
    StartUp();
}

QString CFont::Subject() const {
    return subject_.isEmpty() ? QStringLiteral("Tracelyne") : subject_;
}

LengthUnit CFont::Unit() const {
    return units_.Unit();
}

void CFont::ReportDone(const QString& text) {
    statusBar()->showMessage(text);
}

MessageSubject CFont::About(QString subject) {
    return MessageSubject(subject_, std::move(subject));
}

void CFont::ShowFontName(const QString& caption, const QString& previewTip) {
    setWindowTitle(caption);
    tabs_->Strip().setTabToolTip(0, previewTip);
}

QString CFont::ShownHeader() const {
    return RawText(*rtHeader_);
}

void CFont::UnitShown(LengthUnit unit) {
    // The curve tolerance keeps its size: the layout has it in the unit.
    bool changed = false;
    if (const double tolerance = curveTolerance_.In(unit); layout_.ChordTolerance != tolerance) {
        layout_.ChordTolerance = tolerance;
        changed = true;
    }
    // The size label in the preview names the unit too.
    if (view_->UnitText != LengthUnitText(unit)) {
        view_->UnitText = LengthUnitText(unit);
        changed = true;
    }
    if (changed)
        InputsChanged();
}

void CFont::Warn(const QString& text) {
    ShowOrHold(MessageIcon::Warning, text);
}

void CFont::Message(const QString& text) {
    ShowOrHold(MessageIcon::Information, text);
}

void CFont::ShowOrHold(MessageIcon icon, const QString& text) {
    if (jobRunning_)
        heldMessages_.push_back({icon, subject_, text});
    else
        prompts_.ShowMessage(icon, text);
}

void CFont::StartJob(BackgroundJob job) {
    // Its end speaks about what the command that started it was about.
    if (job.Then) {
        job.Then = [this, then = std::move(job.Then), about = subject_](
                       const std::optional<QString>& escaped, bool cancelled) {
            const MessageSubject subject(subject_, about);
            then(escaped, cancelled);
        };
    }
    jobs_->Start(std::move(job));
}

void CFont::JobRunningChanged(bool running) {
    // Disabled widgets take no keys, clicks, drops or input method text,
    // and a disabled menu bar triggers no command: nothing the job reads
    // changes under it.
    if (running) {
        if (jobRunning_)
            return;
        focusBeforeJob_ = QApplication::focusWidget();
    }
    jobRunning_ = running;
    centralWidget()->setEnabled(!running);
    menuBar()->setEnabled(!running);
    if (!running && focusBeforeJob_)
        focusBeforeJob_->setFocus();
}

void CFont::JobEnded() {
    if (jobs_->Running())
        return;
    for (HeldMessage& held : std::exchange(heldMessages_, {})) {
        const MessageSubject subject(subject_, held.Subject);
        prompts_.ShowMessage(held.Icon, held.Text);
    }
    if (std::exchange(closeAfterJob_, false))
        close();
}

std::function<void(const QString&)> CFont::WarnHook() {
    return [this](const QString& text) { Warn(text); };
}

void CFont::WarnDrawingFailure(const Failure& failure) {
    Warn(DrawingFailureText(failure));
}

void CFont::BuildControls() {
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(kClientWidth, kClientHeight);
    client->setFont(InterfaceFont(8.25));
    setCentralWidget(client);
    // What the last command wrote or saved.
    statusBar()->setObjectName(QStringLiteral("statusBar"));
    statusBar()->setSizeGripEnabled(false);
    BuildTextFrame(client);
    BuildGCodeFrame(client);
    BuildTabPages(client);
    SetTabOrder();
    ConnectPreview();
}

void CFont::BuildTextFrame(QWidget* client) {
    QGroupBox* text =
        MakeFrame(client, "FramePlus1", QStringLiteral("Text Settings"), QRect(4, 4, 205, 129));
    MakeLabel(text, QStringLiteral("Text Height"), 12, 32);
    txtHeight_ = MakeField(text, "txtHeight", 100, 28, kFieldLength);
    MakeLabel(text, QStringLiteral("Text X Location"), 12, 56);
    txtXLoc_ = MakeField(text, "txtXLoc", 100, 52, kFieldLength);
    MakeLabel(text, QStringLiteral("Text Y Location"), 12, 80);
    txtYLoc_ = MakeField(text, "txtYLoc", 100, 76, kFieldLength);
    MakeLabel(text, QStringLiteral("Text At Angle"), 12, 104);
    txtAngle_ = MakeField(text, "txtAngle", 100, 100, kFieldLength);
    for (FieldEdit* field : {txtHeight_, txtXLoc_, txtYLoc_})
        units_.AddLabel(*field, UnitChoice::Kind::Length);
    units_.AddLabel(*txtAngle_, UnitChoice::Kind::Angle);
    // Every field of the text regenerates, so the preview and the program
    // always show the values as they stand.
    for (FieldEdit* field : {txtHeight_, txtXLoc_, txtYLoc_, txtAngle_}) {
        connect(field, &QLineEdit::textChanged, this,
                Guarded(WarnHook(), [this] { InputsChanged(); }));
    }
}

void CFont::BuildGCodeFrame(QWidget* client) {
    QGroupBox* gcode =
        MakeFrame(client, "FramePlus3", QStringLiteral("G-Code Settings"), QRect(4, 140, 205, 185));
    MakeLabel(gcode, QStringLiteral("Z Retract"), 12, 36, 89, 13);
    txtZRetract_ = MakeField(gcode, "txtZRetract", 100, 32, kFieldLength);
    MakeLabel(gcode, QStringLiteral("Z Approach"), 12, 60, 85, 13);
    txtZApproach_ = MakeField(gcode, "txtZApproach", 100, 56, std::numeric_limits<int>::max());
    MakeLabel(gcode, QStringLiteral("Z Depth"), 12, 84, 85, 13);
    txtZDepth_ = MakeField(gcode, "txtZDepth", 100, 80, kFieldLength);
    // The passes the depth makes decide the shortest order the preview shows.
    connect(txtZDepth_, &QLineEdit::textChanged, this,
            Guarded(WarnHook(), [this] { RedrawTravelMoves(); }));
    MakeLabel(gcode, QStringLiteral("Plunge Feedrate"), 12, 108, 85, 13);
    txtPlungeRate_ = MakeField(gcode, "txtPlungeRate", 100, 104, kFieldLength);
    MakeLabel(gcode, QStringLiteral("Feedrate"), 12, 132, 85, 13);
    txtFeedrate_ = MakeField(gcode, "txtFeedrate", 100, 128, kFieldLength);
    for (FieldEdit* field : {txtZRetract_, txtZApproach_, txtZDepth_})
        units_.AddLabel(*field, UnitChoice::Kind::Length);
    for (FieldEdit* field : {txtPlungeRate_, txtFeedrate_})
        units_.AddLabel(*field, UnitChoice::Kind::Rate);
    cmdConvertFont_ = new QPushButton(QStringLiteral("Convert To &G-Code"), gcode);
    cmdConvertFont_->setObjectName(QStringLiteral("cmdConvertFont"));
    cmdConvertFont_->setGeometry(8, 152, 185, 25);
    cmdConvertFont_->setFont(InterfaceFont(8.25));
    connect(cmdConvertFont_, &QPushButton::clicked, this,
            Guarded(WarnHook(), [this] { ConvertToGCode(); }));
}

void CFont::BuildTabPages(QWidget* client) {
    tabs_ = new TabPages(client, "SSTab1", QRect(212, 4, 401, 321),
                         {QStringLiteral("Font Preview"), QStringLiteral("GCode Header"),
                          QStringLiteral("GCode Footer")});
    QWidget* preview = &tabs_->Page(0);
    auto* lblText = MakeLabel(preview, QStringLiteral("Enter text:"), 8, 36);
    lblText->setObjectName(QStringLiteral("lblText"));
    lblText->setFont(InterfaceFont(9));
    lblText->adjustSize();
    auto* textBox = new EngravedTextBox(preview);
    textBox->Report = [this](const QString& text) { ReportDone(text); };
    txtString_ = PlaceTextBox(textBox, "txtString", QRect(8, 52, 385, 25), InterfaceFont(9));
    // A text of several lines scrolls within the fixed box.
    txtString_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    txtString_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(txtString_, &QPlainTextEdit::textChanged, this,
            Guarded(WarnHook(), [this] { InputsChanged(); }));
    pic1_ = new PreviewBox(preview);
    pic1_->setObjectName(QStringLiteral("Pic1"));
    pic1_->setGeometry(8, 84, 385, 229);
    view_ = std::make_unique<PreviewView>(*pic1_, drawing_.Segments, drawing_.Bounds);
    view_->ShowWarning = [this](const QString& text) { Warn(text); };
    navigation_ = std::make_unique<PreviewNavigation>(*view_);
    regeneration_ = std::make_unique<Regeneration>(
        drawing_, *view_,
        Regeneration::Hooks{[this] { return Snapshot(); },
                            [this](const QString& text) {
                                // Outside a command, a failure is the preview's.
                                const MessageSubject subject(
                                    subject_,
                                    subject_.isEmpty() ? QStringLiteral("Preview") : subject_);
                                Warn(text);
                            }});

    rtHeader_ = MakeTextBox(&tabs_->Page(1), "rtHeader", QRect(6, 28, 389, 285), CodeFont());
    rtFooter_ = MakeTextBox(&tabs_->Page(2), "rtFooter", QRect(6, 28, 389, 285), CodeFont());
    // The header's G20 or G21 sets the unit every length is shown in.
    connect(rtHeader_, &QPlainTextEdit::textChanged, this,
            Guarded(WarnHook(), [this] { units_.Show(); }));
}

void CFont::SetTabOrder() {
    QWidget* order[] = {txtHeight_,      txtXLoc_,   txtYLoc_,       txtAngle_,    txtZRetract_,
                        txtZApproach_,   txtZDepth_, txtPlungeRate_, txtFeedrate_, cmdConvertFont_,
                        &tabs_->Strip(), txtString_, pic1_,          rtHeader_,    rtFooter_};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);
}

void CFont::GuardPreview(const std::function<void()>& action) {
    const MessageSubject subject(subject_, QStringLiteral("Preview"));
    try {
        action();
    } catch (const std::exception& error) {
        WarnDrawingFailure(Failure{error.what()});
    } catch (...) {
        WarnDrawingFailure(Failure{"an unexpected error"});
    }
}

void CFont::ConnectPreview() {
    // The preview's keys and pointer drive the navigation. A failure of the
    // pass a pan asks for ends that move with a warning, never the tool.
    ConnectNavigation(*pic1_, *navigation_, this,
                      [this](const std::function<void()>& action) { GuardPreview(action); });
}

void CFont::ShowPreviewWindow() {
    if (previewWindow_ == nullptr) {
        previewWindow_ = new PreviewWindow(
            drawing_, *regeneration_,
            {[this](const std::function<void()>& action) { GuardPreview(action); },
             [this](const QString& text) {
                 const MessageSubject subject(subject_, QStringLiteral("Preview"));
                 Warn(text);
             }});
        previewWindow_->Box().setToolTip(pic1_->toolTip());
        previewWindow_->setWindowIcon(windowIcon());
    }
    previewWindow_->show();
    previewWindow_->raise();
    previewWindow_->activateWindow();
}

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

void CFont::BuildMenus() {
    QMenu* file = AddMenu(QStringLiteral("File"), "mnuFile");
    AddCommand(file, QStringLiteral("Open Font File"), "mnuChooseFont", [this] { ChooseFont(); });
    AddCommand(file, QStringLiteral("Convert Series..."), "mnuConvertSeries",
               [this] { ConvertSeries(); });
    AddCommand(file, QStringLiteral("Export Drawing..."), "mnuExportDrawing",
               [this] { ExportDrawing(); });
    QMenu* units = file->addMenu(QStringLiteral("Export Units"));
    units->setObjectName(QStringLiteral("mnuExportUnits"));
    auto* unitGroup = new QActionGroup(this);
    // Automatic follows the program: the header's last G20 or G21.
    automaticUnits_ = AddCommand(units, QStringLiteral("Automatic"), "mnuAutomaticUnits", [] {});
    millimetres_ = AddCommand(units, QStringLiteral("Millimetres"), "mnuMillimetres", [] {});
    inches_ = AddCommand(units, QStringLiteral("Inches"), "mnuInches", [] {});
    for (QAction* unit : {automaticUnits_, millimetres_, inches_}) {
        unit->setCheckable(true);
        unitGroup->addAction(unit);
    }
    automaticUnits_->setChecked(true);
    file->addSeparator();
    AddCommand(file, QStringLiteral("E&xit"), "mnuExit", [this] { close(); });
    fonts_.BuildMenu(*AddMenu(QStringLiteral("Font"), "mnuFont"));
    BuildLayoutMenu();
    BuildGCodeMenu();
    BuildViewMenu();
    QMenu* help = AddMenu(QStringLiteral("Help"), "mnuHelp");
    AddCommand(help, QStringLiteral("Open Readme File"), "mnuReadme", [this] { OpenReadme(); });
    AddCommand(help, QStringLiteral("Creating Font Files"), "mnuCreateFonts",
               [this] { OpenCreateFonts(); });
    AddCommand(help, QStringLiteral("About"), "mnuAbout", [this] { ShowAbout(); });
}

void CFont::BuildLayoutMenu() {
    layoutMenu_ = AddMenu(QStringLiteral("Layout"), "mnuLayout");
    auto addChoices = [this](const auto& choices, auto apply) {
        auto* group = new QActionGroup(this);
        for (const auto& choice : choices) {
            const auto value = choice.value;
            QAction* action = AddCommand(layoutMenu_, QLatin1String(choice.text), choice.name,
                                         [this, apply, value] {
                                             TextLayout changed = layout_;
                                             apply(changed, value);
                                             SetLayout(changed);
                                         });
            action->setCheckable(true);
            group->addAction(action);
        }
    };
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
    addChoices(std::array{AlignChoice{"Align Left", "mnuAlignLeft", HorizontalAlign::Left},
                          AlignChoice{"Align Centre", "mnuAlignCentre", HorizontalAlign::Centre},
                          AlignChoice{"Align Right", "mnuAlignRight", HorizontalAlign::Right}},
               [](TextLayout& layout, HorizontalAlign value) { layout.Align = value; });
    layoutMenu_->addSeparator();
    addChoices(std::array{VAlignChoice{"Baseline", "mnuBaseline", VerticalAlign::Baseline},
                          VAlignChoice{"Top", "mnuTop", VerticalAlign::Top},
                          VAlignChoice{"Middle", "mnuMiddle", VerticalAlign::Middle}},
               [](TextLayout& layout, VerticalAlign value) { layout.VAlign = value; });
    layoutMenu_->addSeparator();
    QAction* mirror = AddCommand(layoutMenu_, QStringLiteral("Mirror"), "mnuMirror", [this] {
        TextLayout changed = layout_;
        changed.Mirror = !changed.Mirror;
        SetLayout(changed);
    });
    mirror->setCheckable(true);
    AddCommand(layoutMenu_, QStringLiteral("Spacing and Arc..."), "mnuSpacingAndArc",
               [this] { ChooseSpacingAndArc(); });
}

void CFont::BuildViewMenu() {
    QMenu* view = AddMenu(QStringLiteral("View"), "mnuView");
    showMarks_ =
        AddCommand(view, QStringLiteral("Show Origin and Size"), "mnuShowOriginAndSize", [this] {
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

// The checks of the Layout menu follow the layout, whoever changed it.
void CFont::SyncLayoutMenu() {
    for (QAction* action : layoutMenu_->actions()) {
        const QString name = action->objectName();
        if (name == QLatin1String("mnuAlignLeft"))
            action->setChecked(layout_.Align == HorizontalAlign::Left);
        else if (name == QLatin1String("mnuAlignCentre"))
            action->setChecked(layout_.Align == HorizontalAlign::Centre);
        else if (name == QLatin1String("mnuAlignRight"))
            action->setChecked(layout_.Align == HorizontalAlign::Right);
        else if (name == QLatin1String("mnuBaseline"))
            action->setChecked(layout_.VAlign == VerticalAlign::Baseline);
        else if (name == QLatin1String("mnuTop"))
            action->setChecked(layout_.VAlign == VerticalAlign::Top);
        else if (name == QLatin1String("mnuMiddle"))
            action->setChecked(layout_.VAlign == VerticalAlign::Middle);
        else if (name == QLatin1String("mnuMirror"))
            action->setChecked(layout_.Mirror);
    }
}

void CFont::SetLayout(const TextLayout& layout) {
    layout_ = layout;
    SyncLayoutMenu();
    InputsChanged();
}

void CFont::ChooseSpacingAndArc() {
    const MessageSubject subject(subject_, QStringLiteral("Spacing and Arc"));
    const Result<double> height = FieldValue(*txtHeight_, QStringLiteral("Text Height"));
    SpacingDialog dialog(
        layout_, [this](const QString& text) { Warn(text); }, this, height ? height.Value() : 0.0,
        Unit());
    if (prompts_.RunDialog(dialog) != QDialog::Accepted)
        return;
    // A tolerance typed anew is in the program's unit; one left as shown
    // keeps the unit it was given in.
    const TextLayout chosen = dialog.Chosen();
    if (chosen.ChordTolerance != layout_.ChordTolerance)
        curveTolerance_ = {chosen.ChordTolerance, Unit()};
    SetLayout(chosen);
}

void CFont::StartUp() {
    view_->SetInitialView();
    tabs_->Strip().setCurrentIndex(0);
    RestoreSettings();
    if (txtHeight_->text() == QLatin1String("0.0"))
        txtHeight_->setText(QStringLiteral("1.0"));
    // The unit first: a curve tolerance stored without one was in it.
    units_.Restore(settings_);
    QStringList refused;
    layout_ = RestoreTextLayout(settings_, &refused);
    curveTolerance_ = RestoreCurveTolerance(settings_, Unit(), &refused);
    layout_.ChordTolerance = curveTolerance_.In(Unit());
    // An arc radius is out of range only against the height it bends.
    if (const Result<double> height = FieldValue(*txtHeight_, QString())) {
        if (const Status radius = CheckArcRadius(layout_.ArcRadius, height.Value()); !radius) {
            refused.append(QString::fromStdString(radius.Error().Description));
            layout_.ArcRadius = 0.0;
        }
    }
    SyncLayoutMenu();
    view_->ShowMarks = settings_.Get(QStringLiteral("ShowOriginAndSize"), QStringLiteral("1")) !=
                       QLatin1String("0");
    if (showMarks_)
        showMarks_->setChecked(view_->ShowMarks);
    showTravel_->setChecked(settings_.Get(QStringLiteral("ShowTravelMoves"), QStringLiteral("0")) ==
                            QLatin1String("1"));
    toolpathOptions_ = RestoreToolpathOptions(settings_, &refused);
    // A stored value out of its range is a mistake kept from elsewhere: the
    // default stands, and the user hears which.
    if (!refused.isEmpty()) {
        Warn(
            QStringLiteral("These stored settings are out of range; their defaults are used:\n\n") +
            refused.join(QLatin1Char('\n')));
    }
    shortestTravel_->setChecked(toolpathOptions_.ShortestTravel);
    emit PassDepthChanged();
    seriesChoice_ = RestoreSeriesChoice(settings_);
    const QString exportUnits =
        settings_.Get(QStringLiteral("ExportUnits"), QStringLiteral("auto"));
    inches_->setChecked(exportUnits == QLatin1String("in"));
    millimetres_->setChecked(exportUnits == QLatin1String("mm"));
    automaticUnits_->setChecked(exportUnits != QLatin1String("in") &&
                                exportUnits != QLatin1String("mm"));
    units_.Show();
    fonts_.Restore();
    loaded_ = true;
    Regenerate();
    txtHeight_->setFocus();
    InstallWheelHook(pic1_, [this](std::int32_t deltaW) { MouseWheelRolled(deltaW); });
    wheelHooked_ = true;
}

CFont::~CFont() {
    if (wheelHooked_)
        RemoveWheelHook(pic1_);
    // It draws through the pipeline and the drawing, which go next.
    delete previewWindow_.data();
    // The worker finishes its job before the drawing it writes to goes.
    regeneration_.reset();
}

std::string CFont::LayoutText(const std::string& utf8) const {
    return fonts_.InUse().Outlines() != nullptr ? utf8 : Utf8ToLatin1(utf8);
}

void CFont::MouseWheelRolled(std::int32_t deltaW) {
    navigation_->WheelRolled(deltaW);
}

QList<QWidget*> CFont::TextFields() const {
    return {txtString_,   txtHeight_,    txtXLoc_,   txtYLoc_,       txtAngle_,
            txtZRetract_, txtZApproach_, txtZDepth_, txtPlungeRate_, txtFeedrate_};
}

void CFont::RestoreSettings() {
    for (QWidget* field : TextFields()) {
        const QString stored = settings_.Get(field->objectName(), QString());
        if (field == txtString_) {
            txtString_->setPlainText(stored);
            continue;
        }
        // A number beyond any double reads as 0, like text that is no number.
        const Result<double> value = ParseNumber(stored.toStdString());
        const Result<std::string> shown = FormatNumber(value ? value.Value() : 0.0);
        static_cast<FieldEdit*>(field)->setText(QString::fromStdString(shown.Value()));
    }
    rtHeader_->setPlainText(settings_.Get(QStringLiteral("GHeader"), QString()));
    rtFooter_->setPlainText(settings_.Get(QStringLiteral("GFooter"), QString()));
}

void CFont::SaveSettings() {
    for (QWidget* field : TextFields()) {
        const QString text =
            field == txtString_ ? RawText(*txtString_) : static_cast<FieldEdit*>(field)->text();
        settings_.Save(field->objectName(), text);
    }
    settings_.Save(QStringLiteral("GHeader"), RawText(*rtHeader_));
    settings_.Save(QStringLiteral("GFooter"), RawText(*rtFooter_));
    SaveTextLayout(layout_, settings_);
    SaveCurveTolerance(curveTolerance_, settings_);
    settings_.Save(QStringLiteral("ShowOriginAndSize"),
                   view_->ShowMarks ? QStringLiteral("1") : QStringLiteral("0"));
    settings_.Save(QStringLiteral("ShowTravelMoves"),
                   showTravel_->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    SaveToolpathOptions(toolpathOptions_, settings_);
    SaveSeriesChoice(seriesChoice_, settings_);
    settings_.Save(QStringLiteral("ExportUnits"), inches_->isChecked() ? QStringLiteral("in")
                                                  : millimetres_->isChecked()
                                                      ? QStringLiteral("mm")
                                                      : QStringLiteral("auto"));
    units_.Save(settings_);
    presets_.Save(settings_);
    SyncSettings();
}

void CFont::SyncSettings() {
    if (const Status synced = settings_.Sync(); !synced) {
        Warn(QStringLiteral("The settings could not be saved:\n%1")
                 .arg(QString::fromStdString(synced.Error().Description)));
    }
}

void CFont::RedrawTravelMoves() {
    if (showTravel_->isChecked() && toolpathOptions_.ShortestTravel)
        InputsChanged();
}

double CFont::ZDepthShown() const {
    const Result<double> depth = FieldValue(*txtZDepth_, QString());
    return depth ? depth.Value() : 0.0;
}

std::optional<double> CFont::ReadField(const FieldEdit* field, const char* caption) {
    const Result<double> value = FieldValue(*field, QLatin1String(caption));
    if (!value) {
        Warn(QString::fromStdString(value.Error().Description));
        return std::nullopt;
    }
    return value.Value();
}

Result<CFont::TextPlacement> CFont::ReadPlacement() const {
    const Result<double> height = FieldValue(*txtHeight_, QStringLiteral("Text Height"));
    const Result<double> angle = FieldValue(*txtAngle_, QStringLiteral("Text At Angle"));
    const Result<double> x = FieldValue(*txtXLoc_, QStringLiteral("Text X Location"));
    const Result<double> y = FieldValue(*txtYLoc_, QStringLiteral("Text Y Location"));
    for (const Result<double>* field : {&height, &angle, &x, &y}) {
        if (!*field)
            return field->Error();
    }
    return TextPlacement{height.Value(), angle.Value(), Point3D{x.Value(), y.Value(), 0.0}};
}

DrawingInputs CFont::Snapshot() const {
    DrawingInputs inputs;
    if (const Result<TextPlacement> placement = ReadPlacement())
        inputs.Work = FieldsJob(placement.Value());
    else
        inputs.FieldFailure = QString::fromStdString(placement.Error().Description);
    inputs.Work.Params.ZDepth = ZDepthShown();
    inputs.TextEmpty = txtString_->document()->isEmpty();
    inputs.ShowTravel = showTravel_->isChecked();
    inputs.ShowMarks = view_->ShowMarks;
    inputs.UnitText = view_->UnitText;
    return inputs;
}

Job CFont::FieldsJob(const TextPlacement& placement) const {
    Job job;
    job.Placement = placement;
    const QString typed = RawText(*txtString_);
    job.Utf8Text = typed.toUtf8().toStdString();
    job.Text = LayoutText(job.Utf8Text);
    job.Layout = layout_;
    job.TextFont = fonts_.InUse();
    job.FontLoaded = fonts_.Loaded();
    job.Toolpath = toolpathOptions_;
    job.Header = HeaderText();
    job.Footer = FooterText();
    job.Unit = Unit();
    job.Export.Unit = inches_->isChecked()        ? DrawingUnit::Inches
                      : millimetres_->isChecked() ? DrawingUnit::Millimetres
                                                  : ProgramUnitOf(job.Header);
    return job;
}

void CFont::InputsChanged() {
    if (loaded_)
        regeneration_->InputsChanged();
}

std::optional<QString> CFont::RegenerateQuietly() {
    return regeneration_->RunNow();
}

bool CFont::Regenerate(const QString& context) {
    // Outside a command, a failure is the preview's.
    const MessageSubject subject(subject_,
                                 subject_.isEmpty() ? QStringLiteral("Preview") : subject_);
    const std::optional<QString> failure = RegenerateQuietly();
    if (failure)
        Warn(context + *failure);
    return !failure;
}

void CFont::closeEvent(QCloseEvent* event) {
    // A job runs to its end (cancelled) before the window closes.
    if (jobs_->Running()) {
        closeAfterJob_ = true;
        jobs_->Cancel();
        event->ignore();
        return;
    }
    SaveSettings();
    event->accept();
    // The preview window goes with the window it shows.
    if (previewWindow_ != nullptr)
        previewWindow_->close();
    if (wheelHooked_) {
        RemoveWheelHook(pic1_);
        wheelHooked_ = false;
    }
}

void CFont::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!centred_) {
        centred_ = true;
        if (const QScreen* current = screen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(current->availableGeometry().center());
            move(frame.topLeft());
        }
    }
}
