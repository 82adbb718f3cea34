#pragma once

#include <QString>
#include <string_view>

#include "base/LengthUnit.h"

// The unit the window's lengths are in: the header's, by the rule the
// program's reader uses, or the user's choice when the header names none.
LengthUnit ShownUnit(std::string_view header, LengthUnit chosen);

// "mm" or "in".
QString LengthUnitText(LengthUnit unit);
// "mm/min" or "in/min".
QString RateUnitText(LengthUnit unit);
// The unit's name for questions: "millimetres" or "inches".
QString LengthUnitName(LengthUnit unit);

// `value` in `from` as a length in `to`, rounded to the four decimals the
// fields show.
double ConvertLength(double value, LengthUnit from, LengthUnit to);
// The same without rounding, for values finer than the fields show.
double ConvertExactly(double value, LengthUnit from, LengthUnit to);
