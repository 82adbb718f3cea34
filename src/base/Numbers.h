#pragma once

#include <string>
#include <string_view>

#include "base/Result.h"

// The one way text becomes a number, for field values and glyph definitions.
// Blanks, tabs and line feeds are skipped wherever they stand ("1 2" is 12);
// then an optional sign, digits with at most one ".", an optional exponent
// (E or e, optional sign, digits); reading stops at the first character that
// cannot continue the number. "&H" starts a hexadecimal whole number. No
// leading number gives 0. The decimal separator is "." in every locale.
// Fails when the number is beyond the range of a double.
Result<double> ParseNumber(std::string_view text);

// The value of a hexadecimal digit (either case), or -1 for anything else.
int HexDigitValue(char c);

// Appends `value` in the pattern "###0.0###": optional "-", at least one
// integer digit, ".", one to four decimals. The shortest decimal form that
// reads back as the value is rounded half away from zero at four decimals
// (2.33335 gives 2.3334). A value that rounds to zero is written "0.0".
// Fails, appending nothing, for inf or nan, which must never be written.
Status AppendNumber(std::string& out, double value);

// The same for a 32-bit value, rounded from the shortest form of the float.
Status AppendNumber(std::string& out, float value);

Result<std::string> FormatNumber(double value);

// How AppendShortestDecimal writes its number, where its writers differ.
struct ShortestDecimal {
    bool ZeroUnsigned = false;     // -0 written as "0" (drawings)
    bool PointAfterWhole = false;  // ".0" after a whole number: "12.0" (preset files)
};

// Appends the shortest decimal form that reads back as the same double, as
// std::to_chars writes it ("12.5", "1e+22", "-0", "inf"), in every locale,
// then applies `form`.
void AppendShortestDecimal(std::string& out, double value, ShortestDecimal form = {});

// Rounds to single precision. Fails where the rounded value leaves the float
// range (or is nan): the old platform's overflow.
Result<float> RoundToSingle(double value);
