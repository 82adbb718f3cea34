#pragma once

#include <string_view>

// Whether `text` is, as a whole, one decimal number: optional blanks
// (spaces, tabs), an optional sign, digits with an optional fraction ("5",
// "5.", "5.25") or a fraction alone (".25"), an optional exponent ("e" or
// "E", an optional sign, digits), optional blanks. Nothing else: no inner
// blanks, no comma, no hexadecimal, no "inf". Whether the value fits a
// double is ParseNumber's to say.
bool IsCompleteNumber(std::string_view text);
