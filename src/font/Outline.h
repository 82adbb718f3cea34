#pragma once

#include <array>
#include <vector>

#include "font/GlyphDefinition.h"

// A glyph as its source draws it, in font units with y up: contours of
// straight lines and quadratic and cubic curves, each curve starting where
// the one before it ends.
struct OutlinePoint {
    double X = 0.0;
    double Y = 0.0;
};

struct OutlineCurve {
    // Points used: 2 for a line, 3 for a quadratic, 4 for a cubic curve.
    int Order = 2;
    std::array<OutlinePoint, 4> P{};

    const OutlinePoint& Start() const { return P[0]; }
    const OutlinePoint& End() const { return P[static_cast<std::size_t>(Order - 1)]; }
};

struct OutlineContour {
    std::vector<OutlineCurve> Curves;
    bool Closed = false;  // the contour ends where it starts, as drawn
};

struct GlyphOutline {
    std::vector<OutlineContour> Contours;
};

// The strokes a glyph is cut with, in font units.
struct FlatGlyph {
    std::vector<GlyphStrokes::Piece> Pieces;
    // A closed contour enclosing area is left whole after the doubled
    // strokes are gone: the glyph is drawn as a shape, not as a stroke.
    bool EnclosesArea = false;
};

// Turns curves into straight pieces no further than `tolerance` from them,
// cutting nothing twice: a line or curve that repeats one already drawn
// (its control points the same, in either direction, within `sameWithin`)
// is dropped before flattening, and a piece lying along earlier pieces
// within the tolerance after it. Contours left whole stay closed.
FlatGlyph FlattenOutline(const GlyphOutline& outline, double tolerance, double sameWithin);
