#include "CFont.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <exception>
#include <limits>

#include "AppIcon.h"
#include "FieldEdit.h"
#include "font/CHRLoader.h"
#include "font/Geometry.h"
#include "font/Latin1.h"
#include "font/Numbers.h"
#include "preview/mWheel.h"

namespace {

constexpr int kFieldLength = 9;

// Where Tahoma or Courier New is not installed, the closest metrics first:
// Liberation's fonts match Arial and Courier New, and DejaVu's condensed
// sans keeps the labels within their fields.
void SubstituteMissingFonts() {
    static const bool done = [] {
        QFont::insertSubstitutions(QStringLiteral("Tahoma"),
                                   {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                                    QStringLiteral("DejaVu Sans Condensed")});
        QFont::insertSubstitutions(QStringLiteral("Courier New"),
                                   {QStringLiteral("Liberation Mono"), QStringLiteral("Cousine"),
                                    QStringLiteral("DejaVu Sans Mono")});
        return true;
    }();
    (void)done;
}

QFont InterfaceFont(double points) {
    QFont font(QStringLiteral("Tahoma"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    return font;
}

QFont CodeFont() {
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSizeF(9.75);
    return font;
}

// The themed frames: a titled group in the theme colour.
QGroupBox* MakeFrame(QWidget* parent, const char* name, const QString& title, QRect geometry) {
    auto* frame = new QGroupBox(title, parent);
    frame->setObjectName(QLatin1String(name));
    frame->setGeometry(geometry);
    frame->setStyleSheet(QStringLiteral(
        "QGroupBox { border: 1px solid rgb(101, 86, 71); border-radius: 4px; margin-top: 7px; }"
        "QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0 3px;"
        " color: rgb(101, 86, 71); font-weight: bold; }"));
    return frame;
}

QLabel* MakeLabel(QWidget* parent, const QString& text, int x, int y, int width = 0,
                  int height = 0) {
    auto* label = new QLabel(text, parent);
    // Set, not inherited: the frames' style sheet keeps the window's font
    // from their children.
    label->setFont(InterfaceFont(8.25));
    if (width > 0) {
        label->setGeometry(x, y, width, height);
    } else {
        label->move(x, y);
        label->adjustSize();
    }
    return label;
}

FieldEdit* MakeField(QWidget* parent, const char* name, int x, int y, int maxLength) {
    auto* field = new FieldEdit(parent);
    field->setObjectName(QLatin1String(name));
    field->setFont(InterfaceFont(8.25));
    field->setGeometry(x, y, 93, 19);
    field->setMaxLength(maxLength);
    return field;
}

QPlainTextEdit* MakeTextBox(QWidget* parent, const char* name, QRect geometry, const QFont& font) {
    auto* box = new QPlainTextEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setGeometry(geometry);
    box->setFont(font);
    box->setTabChangesFocus(true);
    return box;
}

}  // namespace

CFont::CFont(Drawing& drawing, SettingsStore& settings, QString toolFolder, Prompts prompts,
             QWidget* parent)
    : QMainWindow(parent),
      drawing_(drawing),
      settings_(settings),
      toolFolder_(std::move(toolFolder)),
      prompts_(WithDesktopDefaults(std::move(prompts), this)),
      pic1_(new PreviewBox),
      view_(*pic1_, drawing.Segments, drawing.Bounds) {
    setObjectName(QStringLiteral("CFont"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setWindowIcon(AppIcon());
    SubstituteMissingFonts();
    view_.ShowWarning = [this](const QString& text) { Warn(text); };
    BuildControls();
    BuildMenus();
    StartUp();
}

void CFont::Warn(const QString& text) {
    prompts_.ShowMessage(MessageIcon::Warning, text);
}

void CFont::WarnFailure(std::string_view heading, const Failure& failure) {
    Warn(QString::fromLatin1(heading.data(), static_cast<qsizetype>(heading.size())) +
         QStringLiteral("\r\n") + QString::fromStdString(failure.Description));
}

void CFont::WarnDrawingFailure(const std::exception& error) {
    Warn(QStringLiteral("The drawing cannot be shown: %1")
             .arg(QString::fromStdString(error.what())));
}

void CFont::BuildControls() {
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(kClientWidth, kClientHeight);
    client->setFont(InterfaceFont(8.25));
    setCentralWidget(client);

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

    QGroupBox* gcode =
        MakeFrame(client, "FramePlus3", QStringLiteral("G-Code Settings"), QRect(4, 140, 205, 185));
    MakeLabel(gcode, QStringLiteral("Z Retract"), 12, 36, 89, 13);
    txtZRetract_ = MakeField(gcode, "txtZRetract", 100, 32, kFieldLength);
    MakeLabel(gcode, QStringLiteral("Z Approach"), 12, 60, 85, 13);
    txtZApproach_ = MakeField(gcode, "txtZApproach", 100, 56, std::numeric_limits<int>::max());
    MakeLabel(gcode, QStringLiteral("Z Depth"), 12, 84, 85, 13);
    txtZDepth_ = MakeField(gcode, "txtZDepth", 100, 80, kFieldLength);
    MakeLabel(gcode, QStringLiteral("Plunge Feedrate"), 12, 108, 85, 13);
    txtPlungeRate_ = MakeField(gcode, "txtPlungeRate", 100, 104, kFieldLength);
    MakeLabel(gcode, QStringLiteral("Feedrate"), 12, 132, 85, 13);
    txtFeedrate_ = MakeField(gcode, "txtFeedrate", 100, 128, kFieldLength);
    cmdConvertFont_ = new QPushButton(QStringLiteral("Convert To &G-Code"), gcode);
    cmdConvertFont_->setObjectName(QStringLiteral("cmdConvertFont"));
    cmdConvertFont_->setGeometry(8, 152, 185, 25);
    cmdConvertFont_->setFont(InterfaceFont(8.25));
    connect(cmdConvertFont_, &QPushButton::clicked, this, &CFont::ConvertToGCode);

    // The tabbed container: a tab strip over three pages that share the
    // container's own coordinates, so every control sits where it is laid
    // out, measured from the container's top-left corner.
    auto* container = new QWidget(client);
    container->setObjectName(QStringLiteral("SSTab1"));
    container->setGeometry(212, 4, 401, 321);
    tabs_ = new QTabBar(container);
    tabs_->setObjectName(QStringLiteral("SSTab1Strip"));
    tabs_->setExpanding(false);
    tabs_->setDrawBase(false);
    for (const char* caption : {"Font Preview", "GCode Header", "GCode Footer"}) {
        tabs_->addTab(QLatin1String(caption));
    }
    const int stripHeight = std::max(20, tabs_->sizeHint().height());
    tabs_->setGeometry(0, 0, 401, stripHeight);
    auto* frame = new QFrame(container);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setGeometry(0, stripHeight - 1, 401, 321 - stripHeight + 1);
    QWidget* pages[3];
    for (QWidget*& page : pages) {
        page = new QWidget(container);
        page->setGeometry(0, 0, 401, 321);
    }
    tabs_->raise();
    connect(tabs_, &QTabBar::currentChanged, this, [pages](int index) {
        for (int i = 0; i < 3; ++i)
            pages[i]->setVisible(i == index);
    });
    for (int i = 1; i < 3; ++i)
        pages[i]->hide();

    auto* lblText = MakeLabel(pages[0], QStringLiteral("Enter text:"), 8, 36);
    lblText->setObjectName(QStringLiteral("lblText"));
    lblText->setFont(InterfaceFont(9));
    lblText->adjustSize();
    txtString_ = MakeTextBox(pages[0], "txtString", QRect(8, 52, 385, 25), InterfaceFont(9));
    txtString_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtString_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pic1_->setParent(pages[0]);
    pic1_->setObjectName(QStringLiteral("Pic1"));
    pic1_->setGeometry(8, 84, 385, 229);
    rtHeader_ = MakeTextBox(pages[1], "rtHeader", QRect(6, 28, 389, 285), CodeFont());
    rtFooter_ = MakeTextBox(pages[2], "rtFooter", QRect(6, 28, 389, 285), CodeFont());

    QWidget* order[] = {txtHeight_,    txtXLoc_,   txtYLoc_,       txtAngle_,    txtZRetract_,
                        txtZApproach_, txtZDepth_, txtPlungeRate_, txtFeedrate_, cmdConvertFont_,
                        tabs_,         txtString_, pic1_,          rtHeader_,    rtFooter_};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);

    // The preview's keys and pointer drive the navigation. A failure of the
    // pass a pan asks for ends that move with a warning, never the tool.
    auto guarded = [this](auto action) {
        return [this, action](auto... arguments) {
            try {
                action(arguments...);
            } catch (const std::exception& error) {
                WarnDrawingFailure(error);
            }
        };
    };
    connect(pic1_, &PreviewBox::CharacterTyped, this,
            guarded([this](QChar c) { navigation_.KeyTyped(c); }));
    connect(pic1_, &PreviewBox::PointerDown, this,
            guarded([this](int b, float x, float y) { navigation_.PointerDown(b, x, y); }));
    connect(pic1_, &PreviewBox::PointerMove, this,
            guarded([this](float x, float y) { navigation_.PointerMove(x, y); }));
    connect(pic1_, &PreviewBox::PointerUp, this,
            guarded([this](int b, float x, float y) { navigation_.PointerUp(b, x, y); }));

    connect(txtString_, &QPlainTextEdit::textChanged, this, [this] {
        if (loaded_)
            Regenerate();
    });
    connect(txtAngle_, &QLineEdit::textChanged, this, [this] {
        if (loaded_)
            Regenerate();
    });
}

void CFont::BuildMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    QAction* chooseFont = file->addAction(QStringLiteral("Open Font File"));
    chooseFont->setObjectName(QStringLiteral("mnuChooseFont"));
    connect(chooseFont, &QAction::triggered, this, &CFont::ChooseFont);
    QAction* exit = file->addAction(QStringLiteral("E&xit"));
    exit->setObjectName(QStringLiteral("mnuExit"));
    connect(exit, &QAction::triggered, this, &QWidget::close);

    QMenu* help = menuBar()->addMenu(QStringLiteral("Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    QAction* readme = help->addAction(QStringLiteral("Open Readme File"));
    readme->setObjectName(QStringLiteral("mnuReadme"));
    connect(readme, &QAction::triggered, this, &CFont::OpenReadme);
    QAction* createFonts = help->addAction(QStringLiteral("Creating Font Files"));
    createFonts->setObjectName(QStringLiteral("mnuCreateFonts"));
    connect(createFonts, &QAction::triggered, this, &CFont::OpenCreateFonts);
    QAction* about = help->addAction(QStringLiteral("About"));
    about->setObjectName(QStringLiteral("mnuAbout"));
    connect(about, &QAction::triggered, this, &CFont::ShowAbout);
}

void CFont::StartUp() {
    view_.SetInitialView();
    tabs_->setCurrentIndex(0);
    RestoreSettings();
    if (txtHeight_->text() == QLatin1String("0.0"))
        txtHeight_->setText(QStringLiteral("1.0"));
    characterFileName_ =
        settings_.Get(QStringLiteral("Character File"), QStringLiteral("default.chr"));
    setWindowTitle(characterFileName_.isEmpty()
                       ? QStringLiteral("Tracelyne to G-Code - Character File Not Found")
                       : QStringLiteral("Tracelyne to G-Code - ") + characterFileName_);
    LoadCharacterFile(characterFileName_.toStdString(), toolFolder_.toStdString(), drawing_.Glyphs);
    loaded_ = true;
    Regenerate();
    txtHeight_->setFocus();
    InstallWheelHook(pic1_, [this](std::int32_t deltaW) { MouseWheelRolled(deltaW); });
    wheelHooked_ = true;
}

CFont::~CFont() {
    if (wheelHooked_)
        RemoveWheelHook();
}

void CFont::MouseWheelRolled(std::int32_t deltaW) {
    if (view_.DrawBusy)
        return;
    view_.ZoomBy(deltaW > 0 ? 1.333 : 0.75);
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
        const double value = ParseNumber(stored.toStdString()).value_or(0.0);
        static_cast<FieldEdit*>(field)->setText(QString::fromStdString(FormatNumber(value)));
    }
    rtHeader_->setPlainText(settings_.Get(QStringLiteral("GHeader"), QString()));
    rtFooter_->setPlainText(settings_.Get(QStringLiteral("GFooter"), QString()));
}

void CFont::SaveSettings() {
    for (QWidget* field : TextFields()) {
        const QString text = field == txtString_ ? txtString_->toPlainText()
                                                 : static_cast<FieldEdit*>(field)->text();
        settings_.Save(field->objectName(), text);
    }
    settings_.Save(QStringLiteral("GHeader"), rtHeader_->toPlainText());
    settings_.Save(QStringLiteral("GFooter"), rtFooter_->toPlainText());
    settings_.Sync();
}

double CFont::FieldValue(const FieldEdit* field, const char* caption) const {
    const std::optional<double> value = ParseNumber(field->text().toStdString());
    if (!value)
        throw FieldOutOfRange{QLatin1String(caption)};
    return *value;
}

void CFont::Regenerate() {
    try {
        const double height = FieldValue(txtHeight_, "Text Height");
        const QString text = txtString_->toPlainText();
        const double angle = FieldValue(txtAngle_, "Text At Angle");
        const double x = FieldValue(txtXLoc_, "Text X Location");
        const double y = FieldValue(txtYLoc_, "Text Y Location");

        if (const std::optional<Failure> failure =
                StringToGeometry(Utf8ToLatin1(text.toStdString()), height, x, y, drawing_.Glyphs,
                                 drawing_.Segments)) {
            WarnFailure(kStringToGeometryFailureHeading, *failure);
        }
        RotateGeometry({x, y, 0.0}, angle, drawing_.Segments);
        ComputeExtents(drawing_.Segments, drawing_.Bounds);
        if (text.isEmpty()) {
            pic1_->Clear();
        } else if (!view_.ZoomExtents()) {
            // Nothing to fit (no stroke, or all on one point): show the
            // drawing as it now is rather than the previous one.
            view_.DrawSegments();
        }
    } catch (const FieldOutOfRange& field) {
        Warn(QStringLiteral("The value of %1 is beyond the range of numbers.").arg(field.caption));
    } catch (const std::exception& error) {
        WarnDrawingFailure(error);
    }
}

void CFont::closeEvent(QCloseEvent* event) {
    SaveSettings();
    event->accept();
    if (wheelHooked_) {
        RemoveWheelHook();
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
