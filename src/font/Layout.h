#pragma once

#include <cstddef>
#include <string_view>

#include "base/Result.h"
#include "font/GlyphTable.h"
#include "font/SegmentList.h"

// First line of the box that shows a layout failure.
inline constexpr std::string_view kStringToGeometryFailureHeading = "Error in StringToGeometry ";

// The characters that make up numbers in a glyph definition.
inline bool IsNumberCharacter(char c) {
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.';
}

// Reads the next number of a glyph definition from the 1-based `position`
// on and moves the position past it. With no number left it gives 0 and
// leaves the position alone. Fails when the number is beyond the range of a
// double.
Result<double> NextNumber(std::string_view definition, std::size_t& position);

// Lays `text` (one byte per character, Latin-1) out in `segments`: glyphs
// scaled so that 21 font units are `height`, the first glyph's origin at
// (anchorX, anchorY). Codes below 32 and above 127 are skipped. On a failure
// the segments completed before it stay, followed by the spare.
Status StringToGeometry(std::string_view text, double height, double anchorX, double anchorY,
                        const GlyphTable& glyphs, SegmentList& segments);
