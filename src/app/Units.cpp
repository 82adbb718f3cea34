/*
 * Names the unit the lengths are shown in, gives its short and long names, and converts lengths
 * between millimetres and inches. ConvertLength rounds its result to the fields' four decimals,
 * while ConvertExactly does not round.
 */
#include "app/Units.h"

#include <cmath>

#include "gcode/ProgramUnit.h"

namespace {

constexpr double kMillimetresPerInch = 25.4;
// Scale used to round to four decimals: 1.23456 times 1e4 is 12345.6, which rounds to 12346 and
// divides back to 1.2346.
constexpr double kShownDecimals = 1e4;

}  // namespace

LengthUnit ShownUnit(std::string_view header, LengthUnit chosen) {
    return HeaderNamesUnit(header) ? ProgramUnitOf(header) : chosen;
}

QString LengthUnitText(LengthUnit unit) {
    return unit == LengthUnit::Inches ? QStringLiteral("in") : QStringLiteral("mm");
}

QString RateUnitText(LengthUnit unit) {
    return LengthUnitText(unit) + QStringLiteral("/min");
}

QString LengthUnitName(LengthUnit unit) {
    return unit == LengthUnit::Inches ? QStringLiteral("inches") : QStringLiteral("millimetres");
}

double ConvertExactly(double value, LengthUnit from, LengthUnit to) {
    if (from == to)
        return value;
    // Any target other than inches is taken as millimetres: 1 in becomes 25.4 mm, and 25.4 mm
    // becomes 1 in.
    return to == LengthUnit::Inches ? value / kMillimetresPerInch : value * kMillimetresPerInch;
}

double ConvertLength(double value, LengthUnit from, LengthUnit to) {
    if (from == to)
        return value;
    const double converted = ConvertExactly(value, from, to);
    const double rounded = std::round(converted * kShownDecimals) / kShownDecimals;
    // Beyond the range where rounding is exact, the value is kept as it is.
    return std::isfinite(rounded) ? rounded : converted;
}
