#include "app/CFont.h"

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

#include "app/AppIcon.h"
#include "app/Controls.h"
#include "app/FieldEdit.h"
#include "app/FieldValue.h"
#include "app/TabPages.h"
#include "base/Latin1.h"
#include "base/Numbers.h"
#include "font/CharacterFile.h"
#include "font/Geometry.h"
#include "font/Layout.h"
#include "font/Rotation.h"
#include "preview/mWheel.h"

namespace {

constexpr int kFieldLength = 9;

}  // namespace

CFont::CFont(Drawing& drawing, SettingsStore& settings, QString toolFolder, Prompts prompts,
             QWidget* parent)
    : QMainWindow(parent),
      drawing_(drawing),
      settings_(settings),
      toolFolder_(std::move(toolFolder)),
      prompts_(WithDesktopDefaults(std::move(prompts), this)) {
    setObjectName(QStringLiteral("CFont"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setWindowIcon(AppIcon());
    SubstituteMissingFonts();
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

void CFont::WarnDrawingFailure(const Failure& failure) {
    Warn(QStringLiteral("The drawing cannot be shown: %1")
             .arg(QString::fromStdString(failure.Description)));
}

void CFont::BuildControls() {
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(kClientWidth, kClientHeight);
    client->setFont(InterfaceFont(8.25));
    setCentralWidget(client);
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
    connect(txtAngle_, &QLineEdit::textChanged, this, [this] {
        if (loaded_)
            Regenerate();
    });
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
    MakeLabel(gcode, QStringLiteral("Plunge Feedrate"), 12, 108, 85, 13);
    txtPlungeRate_ = MakeField(gcode, "txtPlungeRate", 100, 104, kFieldLength);
    MakeLabel(gcode, QStringLiteral("Feedrate"), 12, 132, 85, 13);
    txtFeedrate_ = MakeField(gcode, "txtFeedrate", 100, 128, kFieldLength);
    cmdConvertFont_ = new QPushButton(QStringLiteral("Convert To &G-Code"), gcode);
    cmdConvertFont_->setObjectName(QStringLiteral("cmdConvertFont"));
    cmdConvertFont_->setGeometry(8, 152, 185, 25);
    cmdConvertFont_->setFont(InterfaceFont(8.25));
    connect(cmdConvertFont_, &QPushButton::clicked, this, &CFont::ConvertToGCode);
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
    txtString_ = MakeTextBox(preview, "txtString", QRect(8, 52, 385, 25), InterfaceFont(9));
    txtString_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtString_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(txtString_, &QPlainTextEdit::textChanged, this, [this] {
        if (loaded_)
            Regenerate();
    });
    pic1_ = new PreviewBox(preview);
    pic1_->setObjectName(QStringLiteral("Pic1"));
    pic1_->setGeometry(8, 84, 385, 229);
    view_ = std::make_unique<PreviewView>(*pic1_, drawing_.Segments, drawing_.Bounds);
    view_->ShowWarning = [this](const QString& text) { Warn(text); };
    navigation_ = std::make_unique<PreviewNavigation>(*view_);

    rtHeader_ = MakeTextBox(&tabs_->Page(1), "rtHeader", QRect(6, 28, 389, 285), CodeFont());
    rtFooter_ = MakeTextBox(&tabs_->Page(2), "rtFooter", QRect(6, 28, 389, 285), CodeFont());
}

void CFont::SetTabOrder() {
    QWidget* order[] = {txtHeight_,      txtXLoc_,   txtYLoc_,       txtAngle_,    txtZRetract_,
                        txtZApproach_,   txtZDepth_, txtPlungeRate_, txtFeedrate_, cmdConvertFont_,
                        &tabs_->Strip(), txtString_, pic1_,          rtHeader_,    rtFooter_};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);
}

void CFont::ConnectPreview() {
    // The preview's keys and pointer drive the navigation. A failure of the
    // pass a pan asks for ends that move with a warning, never the tool.
    auto guarded = [this](auto action) {
        return [this, action](auto... arguments) {
            try {
                action(arguments...);
            } catch (const std::exception& error) {
                WarnDrawingFailure(Failure{error.what()});
            }
        };
    };
    connect(pic1_, &PreviewBox::CharacterTyped, this,
            guarded([this](QChar c) { navigation_->KeyTyped(c); }));
    connect(pic1_, &PreviewBox::PointerDown, this,
            guarded([this](int b, float x, float y) { navigation_->PointerDown(b, x, y); }));
    connect(pic1_, &PreviewBox::PointerMove, this,
            guarded([this](float x, float y) { navigation_->PointerMove(x, y); }));
    connect(pic1_, &PreviewBox::PointerUp, this,
            guarded([this](int b, float x, float y) { navigation_->PointerUp(b, x, y); }));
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
    view_->SetInitialView();
    tabs_->Strip().setCurrentIndex(0);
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
    if (view_->DrawBusy)
        return;
    view_->ZoomBy(deltaW > 0 ? 1.333 : 0.75);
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
        const QString text = field == txtString_ ? txtString_->toPlainText()
                                                 : static_cast<FieldEdit*>(field)->text();
        settings_.Save(field->objectName(), text);
    }
    settings_.Save(QStringLiteral("GHeader"), rtHeader_->toPlainText());
    settings_.Save(QStringLiteral("GFooter"), rtFooter_->toPlainText());
    settings_.Sync();
}

std::optional<double> CFont::ReadField(const FieldEdit* field, const char* caption) {
    const Result<double> value = FieldValue(*field, QLatin1String(caption));
    if (!value) {
        Warn(QString::fromStdString(value.Error().Description));
        return std::nullopt;
    }
    return value.Value();
}

void CFont::Regenerate() {
    const std::optional<double> height = ReadField(txtHeight_, "Text Height");
    if (!height)
        return;
    const QString text = txtString_->toPlainText();
    const std::optional<double> angle = ReadField(txtAngle_, "Text At Angle");
    if (!angle)
        return;
    const std::optional<double> x = ReadField(txtXLoc_, "Text X Location");
    if (!x)
        return;
    const std::optional<double> y = ReadField(txtYLoc_, "Text Y Location");
    if (!y)
        return;

    if (const Status laid = StringToGeometry(Utf8ToLatin1(text.toStdString()), *height, *x, *y,
                                             drawing_.Glyphs, drawing_.Segments);
        !laid) {
        WarnFailure(kStringToGeometryFailureHeading, laid.Error());
    }
    if (const Status turned = RotateGeometry({*x, *y, 0.0}, *angle, drawing_.Segments); !turned) {
        WarnDrawingFailure(turned.Error());
        return;
    }
    if (const Status measured = ComputeExtents(drawing_.Segments, drawing_.Bounds); !measured) {
        WarnDrawingFailure(measured.Error());
        return;
    }
    try {
        if (text.isEmpty()) {
            pic1_->Clear();
        } else if (!view_->ZoomExtents()) {
            // Nothing to fit (no stroke, or all on one point): show the
            // drawing as it now is rather than the previous one.
            view_->DrawSegments();
        }
    } catch (const std::exception& error) {
        WarnDrawingFailure(Failure{error.what()});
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
