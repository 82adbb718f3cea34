#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/Result.h"

// The widest padding a placeholder may ask for.
inline constexpr int kMaxSeriesWidth = 12;

// One run of a series template: literal bytes, or the plate's number.
struct SeriesPiece {
    std::string Literal;  // the bytes as written, when not the number
    bool IsNumber = false;
    int Width = 0;  // the number's digits are padded with zeros to this; 0 pads nothing
};

// A text or a file name pattern in which "{n}" stands for a plate's number
// and "{n:W}" for it padded with zeros to W digits.
struct SeriesTemplate {
    std::vector<SeriesPiece> Pieces;
};

// Reads a template. "{n}" is the number; "{n:W}" with W one or two digits
// from 1 to 12 ("{n:4}" is "{n:04}") the padded number. Any other width
// after "{n:" ("{n:0}", "{n:13}", "{n:}", "{n:x}", "{n:123}", or no "}"
// before the end of the line) fails, naming the placeholder. Every other
// byte, braces included ("{x}", "{N}", a lone "{" or "}"), is literal, kept
// as it is: UTF-8 and Latin-1 texts both pass through unchanged.
Result<SeriesTemplate> ParseSeriesTemplate(std::string_view text);

// Whether the template holds at least one placeholder: without one every
// plate gets the same text.
bool HasNumber(const SeriesTemplate& series);

// The template with every placeholder replaced by `number`: its decimal
// digits, padded with zeros to the placeholder's width, with "-" in front
// of the zeros for a negative number (-5 at width 4 is "-0005").
std::string Expand(const SeriesTemplate& series, std::int64_t number);
