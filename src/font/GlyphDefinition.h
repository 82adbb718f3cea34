#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "base/Result.h"

// The characters that make up numbers in a glyph definition.
inline bool IsNumberCharacter(char c) {
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.';
}

// Reads the next number of a glyph definition from the 1-based `position`
// on and moves the position past it. With no number left it gives 0 and
// leaves the position alone. Fails when the number is beyond the range of a
// double.
Result<double> NextNumber(std::string_view definition, std::size_t& position);

// A glyph definition read into numbers, in font units: the advance, then
// one piece per stroke segment. A number out of range is remembered where
// it stands, so that layout fails at the character that uses the glyph,
// with the segments before it kept.
struct GlyphStrokes {
    struct Piece {
        double StartX, StartY, EndX, EndY;
    };
    double Advance = 0.0;
    std::vector<Piece> Pieces;
    bool AdvanceOverflows = false;  // the advance itself is out of range
    bool PiecesOverflow = false;    // a number after the last piece is out of range
};

GlyphStrokes ReadGlyph(std::string_view definition);
