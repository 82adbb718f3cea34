/*
 * Builds the window's text and G-code frames, reads their fields as the placement and the G-code
 * values, and keeps them in the settings. BuildFrames must run before any reader, and SetTextBoxes
 * before anything that touches the text, header or footer, because those members start null and
 * are dereferenced without a check. Strict readers return the warning of the first field that
 * fails. The Shown readers fall back to 0, and LenientReadings names the fields that were read
 * only in part. KeptFields ties Restore and Save to the same object names, so the two always agree
 * on which keys they use.
 */
#include "app/WindowFields.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <array>
#include <limits>
#include <utility>

#include "app/Controls.h"
#include "app/FieldEdit.h"
#include "app/FieldValue.h"
#include "app/SettingsStore.h"
#include "app/TextBoxes.h"
#include "app/Units.h"
#include "base/LineEnds.h"
#include "base/Numbers.h"
#include "gcode/Program.h"

namespace {

// The last MakeField argument for every field except Z Approach, which is given the largest int.
constexpr int kFieldLength = 9;

}  // namespace

void WindowFields::BuildFrames(QWidget& client, UnitChoice& units,
                               const std::function<void()>& changed,
                               const std::function<void()>& depthChanged,
                               const std::function<void()>& convert) {
    QGroupBox* text =
        MakeFrame(&client, "FramePlus1", QStringLiteral("Text Settings"), QRect(4, 4, 205, 129));
    MakeLabel(text, QStringLiteral("Text Height"), 12, 32);
    height_ = MakeField(text, "txtHeight", 100, 28, kFieldLength);
    MakeLabel(text, QStringLiteral("Text X Location"), 12, 56);
    x_ = MakeField(text, "txtXLoc", 100, 52, kFieldLength);
    MakeLabel(text, QStringLiteral("Text Y Location"), 12, 80);
    y_ = MakeField(text, "txtYLoc", 100, 76, kFieldLength);
    MakeLabel(text, QStringLiteral("Text At Angle"), 12, 104);
    angle_ = MakeField(text, "txtAngle", 100, 100, kFieldLength);
    // Height and the two locations are labelled as lengths and the angle as an angle, each through
    // the unit choice.
    for (FieldEdit* field : {height_, x_, y_})
        units.AddLabel(*field, UnitChoice::Kind::Length);
    units.AddLabel(*angle_, UnitChoice::Kind::Angle);
    // Every field of the text regenerates, so the preview and the program
    // always show the values as they stand.
    for (FieldEdit* field : {height_, x_, y_, angle_})
        QObject::connect(field, &QLineEdit::textChanged, field, changed);

    QGroupBox* gcode = MakeFrame(&client, "FramePlus3", QStringLiteral("G-Code Settings"),
                                 QRect(4, 140, 205, 185));
    MakeLabel(gcode, QStringLiteral("Z Retract"), 12, 36, 89, 13);
    zRetract_ = MakeField(gcode, "txtZRetract", 100, 32, kFieldLength);
    MakeLabel(gcode, QStringLiteral("Z Approach"), 12, 60, 85, 13);
    zApproach_ = MakeField(gcode, "txtZApproach", 100, 56, std::numeric_limits<int>::max());
    zDepthLabel_ = MakeLabel(gcode, QStringLiteral("Z Depth"), 12, 84, 85, 13);
    zDepth_ = MakeField(gcode, "txtZDepth", 100, 80, kFieldLength);
    // The passes the depth makes decide the shortest order the preview shows.
    QObject::connect(zDepth_, &QLineEdit::textChanged, zDepth_, depthChanged);
    MakeLabel(gcode, QStringLiteral("Plunge Feedrate"), 12, 108, 85, 13);
    plungeRate_ = MakeField(gcode, "txtPlungeRate", 100, 104, kFieldLength);
    MakeLabel(gcode, QStringLiteral("Feedrate"), 12, 132, 85, 13);
    feedrate_ = MakeField(gcode, "txtFeedrate", 100, 128, kFieldLength);
    // The three Z fields take length labels and the two feedrates take rate labels.
    for (FieldEdit* field : {zRetract_, zApproach_, zDepth_})
        units.AddLabel(*field, UnitChoice::Kind::Length);
    for (FieldEdit* field : {plungeRate_, feedrate_})
        units.AddLabel(*field, UnitChoice::Kind::Rate);
    convert_ = new QPushButton(QStringLiteral("Convert To &G-Code"), gcode);
    convert_->setObjectName(QStringLiteral("cmdConvertFont"));
    convert_->setGeometry(8, 152, 185, 25);
    convert_->setFont(InterfaceFont(8.25));
    // Each widget is its own connection's context, so the connection is dropped when that widget
    // is destroyed. Each callback is copied into its connection.
    QObject::connect(convert_, &QPushButton::clicked, convert_, convert);
}

void WindowFields::SetTextBoxes(QPlainTextEdit& text, QPlainTextEdit& header,
                                QPlainTextEdit& footer) {
    // Only pointers are kept, so the three boxes must outlive every later call that reads or
    // writes them.
    text_ = &text;
    header_ = &header;
    footer_ = &footer;
}

// All four fields are read first. The first failure is then reported in the order height, angle,
// x, y, which is not the frame's order (height, x, y, angle).
Result<TextPlacement> WindowFields::ReadPlacement() const {
    const Result<double> height = FieldValue(*height_, QStringLiteral("Text Height"));
    const Result<double> angle = FieldValue(*angle_, QStringLiteral("Text At Angle"));
    const Result<double> x = FieldValue(*x_, QStringLiteral("Text X Location"));
    const Result<double> y = FieldValue(*y_, QStringLiteral("Text Y Location"));
    for (const Result<double>* field : {&height, &angle, &x, &y}) {
        if (!*field)
            return field->Error();
    }
    // The text is always placed at Z 0.
    return TextPlacement{height.Value(), angle.Value(), Point3D{x.Value(), y.Value(), 0.0}};
}

Result<GCodeParams> WindowFields::ReadGCodeParams() const {
    GCodeParams params;
    // Parallel to the values array below: entry i names the field whose reading goes to values[i],
    // so both arrays must keep the same length and order.
    const std::pair<FieldEdit*, const char*> fields[] = {{zRetract_, "Z Retract"},
                                                         {zApproach_, "Z Approach"},
                                                         {zDepth_, "Z Depth"},
                                                         {plungeRate_, "Plunge Feedrate"},
                                                         {feedrate_, "Feedrate"}};
    double* values[] = {&params.ZRetract, &params.ZApproach, &params.ZDepth, &params.PlungeRate,
                        &params.Feedrate};
    // Stops at the first field that fails, so the fields after it are not read.
    for (std::size_t i = 0; i < std::size(fields); ++i) {
        const Result<double> value = FieldValue(*fields[i].first, QLatin1String(fields[i].second));
        if (!value)
            return value.Error();
        *values[i] = value.Value();
    }
    return params;
}

double WindowFields::ZDepthShown() const {
    // The caption is empty because a failure is dropped here and gives 0.
    const Result<double> depth = FieldValue(*zDepth_, QString());
    return depth ? depth.Value() : 0.0;
}

double WindowFields::HeightShown() const {
    const Result<double> height = FieldValue(*height_, QString());
    return height ? height.Value() : 0.0;
}

// Lists every field, including Z Approach and the two feedrates, whose Reading gives a text.
std::vector<PreflightFinding> WindowFields::LenientReadings() const {
    std::vector<PreflightFinding> findings;
    const std::pair<const FieldEdit*, const char*> fields[] = {
        {height_, "Text Height"},  {x_, "Text X Location"},          {y_, "Text Y Location"},
        {angle_, "Text At Angle"}, {zRetract_, "Z Retract"},         {zApproach_, "Z Approach"},
        {zDepth_, "Z Depth"},      {plungeRate_, "Plunge Feedrate"}, {feedrate_, "Feedrate"}};
    for (const auto& [field, caption] : fields) {
        if (const std::optional<QString>& reading = field->Reading()) {
            // Each finding reads as: the caption, the field's text in quotes, "is not wholly a
            // number:", then the reading. The second member is false for each of them.
            findings.push_back({QStringLiteral("%1 \"%2\" is not wholly a number: %3.")
                                    .arg(QLatin1String(caption), field->text(), *reading)
                                    .toStdString(),
                                false});
        }
    }
    return findings;
}

QString WindowFields::Typed() const {
    return RawText(*text_);
}

bool WindowFields::TextEmpty() const {
    return text_->document()->isEmpty();
}

std::string WindowFields::HeaderText() const {
    // The header goes through HeaderLines and the footer through WithCrLf, both from the box's raw
    // text converted to Latin-1.
    return HeaderLines(RawText(*header_).toLatin1().toStdString());
}

std::string WindowFields::FooterText() const {
    return WithCrLf(RawText(*footer_).toLatin1().toStdString());
}

QString WindowFields::HeaderShown() const {
    return RawText(*header_);
}

// Values follow the order retract, approach, depth, plunge, feedrate. ShowMachine reads them back
// by index in that same order.
MachineFields WindowFields::Machine() const {
    return {RawText(*header_),
            RawText(*footer_),
            {zRetract_->text(), zApproach_->text(), zDepth_->text(), plungeRate_->text(),
             feedrate_->text()}};
}

void WindowFields::ShowMachine(const MachineFields& fields) {
    header_->setPlainText(fields.Header);
    footer_->setPlainText(fields.Footer);
    // fields.Values must hold at least five entries, in the order Machine writes them.
    FieldEdit* const shown[] = {zRetract_, zApproach_, zDepth_, plungeRate_, feedrate_};
    for (std::size_t i = 0; i < std::size(shown); ++i)
        shown[i]->setText(fields.Values[i]);
}

void WindowFields::ShowCutKind(CutKind kind) {
    // Any kind other than VCarve shows "Z Depth".
    zDepthLabel_->setText(kind == CutKind::VCarve ? QStringLiteral("Max depth")
                                                  : QStringLiteral("Z Depth"));
}

// Only the height and location are converted. The angle and the five G-code fields are left
// unchanged. For example, a height of 1 going from inches to millimetres becomes ConvertLength(1)
// = 25.4, then formatted by FieldText.
void WindowFields::ConvertLengths(LengthUnit from, LengthUnit to) {
    for (FieldEdit* field : {height_, x_, y_}) {
        // A field that does not read is left for its own warning.
        if (const Result<double> value = FieldValue(*field, QString()))
            field->setText(FieldText(ConvertLength(value.Value(), from, to)));
    }
}

// The text box comes first, then the nine fields. Each is kept under its object name, so renaming
// a field loses its stored value.
QList<QWidget*> WindowFields::KeptFields() const {
    return {text_, height_, x_, y_, angle_, zRetract_, zApproach_, zDepth_, plungeRate_, feedrate_};
}

void WindowFields::Restore(const SettingsStore& settings) {
    for (QWidget* field : KeptFields()) {
        const QString stored = settings.Get(field->objectName(), QString());
        // The text box is the only entry that is not a FieldEdit, so it is handled before the cast
        // below.
        if (field == text_) {
            text_->setPlainText(stored);
            continue;
        }
        // A number beyond any double reads as 0, like text that is no number.
        const Result<double> value = ParseNumber(stored.toStdString());
        // Stored text is parsed again and formatted again, so text that is not a number comes back
        // as the formatted 0.
        const Result<std::string> shown = FormatNumber(value ? value.Value() : 0.0);
        static_cast<FieldEdit*>(field)->setText(QString::fromStdString(shown.Value()));
    }
    header_->setPlainText(settings.Get(QStringLiteral("GHeader"), QString()));
    footer_->setPlainText(settings.Get(QStringLiteral("GFooter"), QString()));
    // Only a height whose formatted text is exactly "0.0" is replaced.
    if (height_->text() == QLatin1String("0.0"))
        height_->setText(QStringLiteral("1.0"));
}

void WindowFields::Save(SettingsStore& settings) const {
    for (QWidget* field : KeptFields()) {
        // Each field's text is saved as it stands, without parsing. Restore parses it when it is
        // read back.
        const QString text =
            field == text_ ? RawText(*text_) : static_cast<FieldEdit*>(field)->text();
        settings.Save(field->objectName(), text);
    }
    settings.Save(QStringLiteral("GHeader"), RawText(*header_));
    settings.Save(QStringLiteral("GFooter"), RawText(*footer_));
}

// Unlike KeptFields, this leaves out the text box and ends with the convert button.
QList<QWidget*> WindowFields::FrameTabOrder() const {
    return {height_,    x_,      y_,          angle_,    zRetract_,
            zApproach_, zDepth_, plungeRate_, feedrate_, convert_};
}
