#pragma once

#include "font/Outline.h"
#include "geometry/Carve.h"

// An on-curve point is a corner of the letter when the outline's direction
// turns there by more than this. Smooth points of a font, rounded to its
// grid, turn by a degree or two at most; real corners turn by far more.
inline constexpr double kCornerTurnDegrees = 5.0;

// A glyph's contours as closed polygons, in font units.
struct ClosedGlyph {
    CarveShape Contours;
    // As in FlatGlyph: a curve needed more pieces than it is given.
    bool PiecesCapped = false;
    double SmallestTolerance = 0.0;
};

// Flattens every contour whole, curves within `tolerance`, each closed
// (a contour that does not end where it starts is closed by a straight
// line, as a fill closes it). A vertex is marked Corner when it is one of
// the outline's own curve ends and the direction turns there by more than
// kCornerTurnDegrees; the points a curve is cut at never are. Curves that
// go nowhere, repeated points and contours of fewer than three points are
// left out; nothing else is, so the nonzero fill is the font's own.
ClosedGlyph FlattenClosed(const GlyphOutline& outline, double tolerance);
