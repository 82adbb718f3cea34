/*
 * Turns a glyph definition string into numbers. NextNumber reads runs of number characters, using
 * any other character as a separator. ReadGlyph takes the first number as the advance and then
 * pairs of coordinates as stroke ends, chaining each piece from the previous end until a ";" lifts
 * the pen.
 */
#include "font/GlyphDefinition.h"

#include "base/Numbers.h"

// The 1-based position p reads from index p-1. For "12 -3;4" the first call reads "12" and leaves
// position 3. The next call skips the space, reads "-3" and leaves position 6, whose character at
// index 5 is the ";".
Result<double> NextNumber(std::string_view definition, std::size_t& position) {
    std::size_t start = position == 0 ? 0 : position - 1;
    while (start < definition.size() && !IsNumberCharacter(definition[start]))
        ++start;
    if (start >= definition.size())
        return 0.0;
    std::size_t end = start;
    while (end < definition.size() && IsNumberCharacter(definition[end]))
        ++end;
    position = end + 1;
    return ParseNumber(definition.substr(start, end - start));
}

namespace {

bool NumberAhead(std::string_view definition, std::size_t position) {
    for (std::size_t i = position - 1; i < definition.size(); ++i) {
        if (IsNumberCharacter(definition[i]))
            return true;
    }
    return false;
}

}  // namespace

GlyphStrokes ReadGlyph(std::string_view definition) {
    GlyphStrokes glyph;
    // Position 1 starts the scan at index 0.
    std::size_t position = 1;
    const Result<double> advance = NextNumber(definition, position);
    if (!advance) {
        glyph.AdvanceOverflows = true;
        return glyph;
    }
    glyph.Advance = advance.Value();
    // Reads the next number into `value`; false once one is out of range.
    auto next = [&](double& value) {
        const Result<double> number = NextNumber(definition, position);
        if (number)
            value = number.Value();
        return number.HasValue();
    };
    // The pen starts up, so the first piece reads its own start point.
    bool penUp = true;
    double lastX = 0.0;
    double lastY = 0.0;
    // The loop runs only while a number remains, so trailing spaces or a ";" make no empty piece.
    // A missing number reads as 0: "10 1 2 3" gives advance 10 and one piece from (1,2) to (3,0).
    while (position < definition.size() && NumberAhead(definition, position)) {
        GlyphStrokes::Piece piece{};
        if (penUp) {
            if (!next(piece.StartX) || !next(piece.StartY)) {
                glyph.PiecesOverflow = true;
                break;
            }
        } else {
            piece.StartX = lastX;
            piece.StartY = lastY;
        }
        // While the pen is down, this end becomes the next piece's start.
        if (!next(lastX) || !next(lastY)) {
            glyph.PiecesOverflow = true;
            break;
        }
        penUp = false;
        piece.EndX = lastX;
        piece.EndY = lastY;
        // After a read, index position-1 is the character just past the number. At the end of the
        // text that index equals the size, which the bound keeps out.
        glyph.Pieces.push_back(piece);
        // A ";" right after the last number lifts the pen.
        if (position <= definition.size() && definition[position - 1] == ';')
            penUp = true;
    }
    return glyph;
}
