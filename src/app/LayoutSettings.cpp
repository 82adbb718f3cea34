/*
 * Turns the text layout and the curve tolerance into settings strings and back. Enum values are
 * stored as fixed words, and numbers as the shortest decimal that reads back to the same double;
 * reading goes through ReadShortest, which accepts only one whole finite number. Restoring falls
 * back to TextLayout's defaults value by value, so one bad key does not spoil the rest. Spacings
 * are also checked against their limits, and refusals are reported.
 */
#include "app/LayoutSettings.h"

#include <charconv>
#include <cmath>
#include <string>

#include "app/SettingsStore.h"
#include "app/Units.h"
#include "base/Numbers.h"
#include "font/LayoutLimits.h"

// Left, and any value outside the named cases, falls through to the final return, so every value
// gets a word.
QString AlignWord(HorizontalAlign align) {
    switch (align) {
        case HorizontalAlign::Centre:
            return QStringLiteral("centre");
        case HorizontalAlign::Right:
            return QStringLiteral("right");
        case HorizontalAlign::Left:
            break;
    }
    return QStringLiteral("left");
}

QString VAlignWord(VerticalAlign align) {
    switch (align) {
        case VerticalAlign::Top:
            return QStringLiteral("top");
        case VerticalAlign::Middle:
            return QStringLiteral("middle");
        case VerticalAlign::Baseline:
            break;
    }
    return QStringLiteral("baseline");
}

std::optional<HorizontalAlign> AlignFromWord(const QString& word) {
    if (word == QLatin1String("left"))
        return HorizontalAlign::Left;
    // Both spellings read as Centre, but only "centre" is ever written.
    if (word == QLatin1String("centre") || word == QLatin1String("center"))
        return HorizontalAlign::Centre;
    if (word == QLatin1String("right"))
        return HorizontalAlign::Right;
    return std::nullopt;
}

std::optional<VerticalAlign> VAlignFromWord(const QString& word) {
    if (word == QLatin1String("baseline"))
        return VerticalAlign::Baseline;
    if (word == QLatin1String("top"))
        return VerticalAlign::Top;
    if (word == QLatin1String("middle"))
        return VerticalAlign::Middle;
    return std::nullopt;
}

QString ShortestText(double value) {
    // Never "-0": a field typed "-0,2" is read as 0, not as a minus zero.
    ShortestDecimal form;
    form.ZeroUnsigned = true;
    std::string shown;
    AppendShortestDecimal(shown, value, form);
    return QString::fromStdString(shown);
}

std::optional<double> ReadShortest(const QString& text) {
    // Surrounding spaces are dropped; toLatin1 turns characters outside Latin-1 into '?', which
    // then fails the parse.
    const QByteArray bytes = text.trimmed().toLatin1();
    double value = 0.0;
    // from_chars ignores the locale, so the decimal point is always '.', and it accepts no leading
    // '+'. For example, " 1.5 " reads as 1.5, but "1.5mm" stops at 'm' and is refused by the end
    // check.
    const auto [end, error] = std::from_chars(bytes.data(), bytes.data() + bytes.size(), value);
    // from_chars also reads "inf" and "nan"; isfinite refuses them, and a value out of double's
    // range sets the error.
    if (error != std::errc{} || end != bytes.data() + bytes.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

TextLayout RestoreTextLayout(const SettingsStore& settings, QStringList* refused) {
    TextLayout layout;
    // A value that cannot be read keeps the default, like an absent key.
    layout.Align =
        AlignFromWord(settings.Get(QStringLiteral("Align"), QString())).value_or(layout.Align);
    layout.VAlign =
        VAlignFromWord(settings.Get(QStringLiteral("VAlign"), QString())).value_or(layout.VAlign);
    // Only the exact text "1" turns mirroring on; anything else, including "true", means off.
    layout.Mirror =
        settings.Get(QStringLiteral("Mirror"), QStringLiteral("0")) == QLatin1String("1");
    // Returns false for an absent or unreadable value without reporting it; only a parsed value
    // outside its limits is added to `refused`.
    auto inRange = [refused](const std::optional<double>& value, Status (*check)(double)) {
        if (!value)
            return false;
        const Status checked = check(*value);
        if (!checked && refused != nullptr)
            refused->append(QString::fromStdString(checked.Error().Description));
        return static_cast<bool>(checked);
    };
    const std::optional<double> spacing =
        ReadShortest(settings.Get(QStringLiteral("LineSpacing"), QString()));
    if (inRange(spacing, CheckLineSpacing))
        layout.LineSpacing = *spacing;
    const std::optional<double> letters =
        ReadShortest(settings.Get(QStringLiteral("LetterSpacing"), QString()));
    if (inRange(letters, CheckLetterSpacing))
        layout.LetterSpacing = *letters;
    // The arc radius is not range-checked here: its limit depends on the text height, which
    // LayoutMenu::Restore checks.
    layout.ArcRadius = ReadShortest(settings.Get(QStringLiteral("ArcRadius"), QString()))
                           .value_or(layout.ArcRadius);
    return layout;
}

double CurveTolerance::In(LengthUnit unit) const {
    return ConvertExactly(Value, Unit, unit);
}

CurveTolerance RestoreCurveTolerance(const SettingsStore& settings, LengthUnit programUnit,
                                     QStringList* refused) {
    const CurveTolerance standard;
    const QString stored = settings.Get(QStringLiteral("CurveTolerance"), QString()).trimmed();
    // The unit is the word after the last space: "0.01 mm" splits into "0.01" and "mm", while
    // "0.01" has no space and so no unit.
    const qsizetype blank = stored.lastIndexOf(QLatin1Char(' '));
    const QString word = blank < 0 ? QString() : stored.mid(blank + 1);
    std::optional<LengthUnit> unit;
    if (word == QLatin1String("mm"))
        unit = LengthUnit::Millimetres;
    else if (word == QLatin1String("in"))
        unit = LengthUnit::Inches;
    // With an unknown word, such as "0.01 cm", the whole text is parsed and fails, so the default
    // is returned.
    const std::optional<double> value = ReadShortest(unit ? stored.left(blank) : stored);
    if (!value)
        return standard;
    if (const Status checked = CheckChordTolerance(*value); !checked) {
        if (refused != nullptr)
            refused->append(QString::fromStdString(checked.Error().Description));
        return standard;
    }
    // For example, a bare "0.01" stored while in inches gives 0.01 mm, but a bare "0.02" there
    // gives 0.02 in.
    if (!unit && programUnit == LengthUnit::Inches && *value == standard.Value)
        return standard;
    return {*value, unit.value_or(programUnit)};
}

// Always written with its unit, so a later restore never takes the path for a bare number.
void SaveCurveTolerance(const CurveTolerance& tolerance, SettingsStore& settings) {
    settings.Save(
        QStringLiteral("CurveTolerance"),
        ShortestText(tolerance.Value) + QLatin1Char(' ') + LengthUnitText(tolerance.Unit));
}

void SaveTextLayout(const TextLayout& layout, SettingsStore& settings) {
    settings.Save(QStringLiteral("Align"), AlignWord(layout.Align));
    settings.Save(QStringLiteral("VAlign"), VAlignWord(layout.VAlign));
    settings.Save(QStringLiteral("Mirror"),
                  layout.Mirror ? QStringLiteral("1") : QStringLiteral("0"));
    settings.Save(QStringLiteral("LineSpacing"), ShortestText(layout.LineSpacing));
    settings.Save(QStringLiteral("LetterSpacing"), ShortestText(layout.LetterSpacing));
    // The layout's chord tolerance is not written here; SaveCurveTolerance stores it.
    settings.Save(QStringLiteral("ArcRadius"), ShortestText(layout.ArcRadius));
}
