#include <array>
#include <cmath>
#include <new>
#include <vector>

#include "base/Numbers.h"
#include "font/Layout.h"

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

// A glyph definition read once per layout: its numbers in font units, so a
// character that appears a thousand times is scanned only once.
struct GlyphStrokes {
    struct Piece {
        double StartX, StartY, EndX, EndY;
    };
    double Advance = 0.0;
    std::vector<Piece> Pieces;
    bool AdvanceOverflows = false;  // the advance itself is out of range
    bool PiecesOverflow = false;    // a number after the last piece is out of range
};

bool NumberAhead(std::string_view definition, std::size_t position) {
    for (std::size_t i = position - 1; i < definition.size(); ++i) {
        if (IsNumberCharacter(definition[i]))
            return true;
    }
    return false;
}

GlyphStrokes ReadGlyph(std::string_view definition) {
    GlyphStrokes glyph;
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
    bool penUp = true;
    double lastX = 0.0;
    double lastY = 0.0;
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
        if (!next(lastX) || !next(lastY)) {
            glyph.PiecesOverflow = true;
            break;
        }
        penUp = false;
        piece.EndX = lastX;
        piece.EndY = lastY;
        glyph.Pieces.push_back(piece);
        // A ";" right after the last number lifts the pen.
        if (position <= definition.size() && definition[position - 1] == ';')
            penUp = true;
    }
    return glyph;
}

std::string CharacterName(unsigned char code) {
    std::string name = "\"";
    name += static_cast<char>(code);
    name += "\" (code ";
    name += std::to_string(code);
    name += ')';
    return name;
}

Failure DefinitionOverflow(unsigned char code) {
    return {"Overflow: a number in the definition of " + CharacterName(code) +
            " is beyond the range of numbers"};
}

Failure PlacementOverflow(unsigned char code) {
    return {"Overflow: placing " + CharacterName(code) +
            " leaves the range of numbers; the text height or position is too large"};
}

bool IsDrawn(unsigned char code) {
    return code >= 32 && code < 128;
}

}  // namespace

Status StringToGeometry(std::string_view text, double height, double anchorX, double anchorY,
                        const GlyphTable& glyphs, SegmentList& segments) {
    try {
        ResetToSpare(segments);
        const double scale = height / 21.0;
        if (!std::isfinite(scale) || !std::isfinite(anchorX) || !std::isfinite(anchorY)) {
            return Failure{"Overflow: the text height or position is beyond the range of numbers"};
        }

        std::array<std::optional<GlyphStrokes>, 128> read;
        std::size_t expected = 1;
        for (const char c : text) {
            const auto code = static_cast<unsigned char>(c);
            if (!IsDrawn(code))
                continue;
            if (!read[code])
                read[code] = ReadGlyph(glyphs.Glyphs[code]);
            expected += read[code]->Pieces.size();
        }
        segments.Elements.reserve(expected);

        double penX = anchorX;
        for (const char c : text) {
            const auto code = static_cast<unsigned char>(c);
            if (!IsDrawn(code))
                continue;
            const GlyphStrokes& glyph = *read[code];
            if (glyph.AdvanceOverflows)
                return DefinitionOverflow(code);
            const double advance = glyph.Advance * scale;
            if (!std::isfinite(advance))
                return PlacementOverflow(code);
            for (const GlyphStrokes::Piece& piece : glyph.Pieces) {
                const Segment segment{
                    {piece.StartX * scale + penX, piece.StartY * scale + anchorY, 0.0},
                    {piece.EndX * scale + penX, piece.EndY * scale + anchorY, 0.0}};
                if (!std::isfinite(segment.Start.X) || !std::isfinite(segment.Start.Y) ||
                    !std::isfinite(segment.End.X) || !std::isfinite(segment.End.Y)) {
                    return PlacementOverflow(code);
                }
                AppendSegment(segments, segment);
            }
            if (glyph.PiecesOverflow)
                return DefinitionOverflow(code);
            penX += advance;
            if (!std::isfinite(penX))
                return PlacementOverflow(code);
        }
        return {};
    } catch (const std::bad_alloc&) {
        return Failure{"Out of memory: the text is too long to lay out"};
    }
}
