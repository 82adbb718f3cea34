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
    // Some curve needed more pieces than one curve is given (1,024), so it
    // strays further than the tolerance asked for.
    bool PiecesCapped = false;
    // The smallest tolerance under which no curve needs more than that.
    double SmallestTolerance = 0.0;
};

// What is done with strokes drawn twice. A single-line font draws a stroke
// out and back along itself, to be cut once; an outline font's contours
// are the edges of filled shapes, every one of them to be cut whole, and
// two contours may run close along each other.
enum class Doubled {
    CutOnce,
    KeepContoursWhole,
};

// Turns curves into straight pieces no further than `tolerance` from them.
// Cutting once, a line or curve that repeats one already drawn (its control
// points the same, in either direction, within `sameWithin`) is dropped
// before flattening, and a piece lying along earlier pieces within the
// tolerance after it; contours left whole stay closed. Keeping contours
// whole, every contour is flattened whole and stays closed, and only a
// contour repeating an earlier one curve for curve (either way round) is
// dropped.
FlatGlyph FlattenOutline(const GlyphOutline& outline, double tolerance, double sameWithin,
                         Doubled doubled = Doubled::CutOnce);

// The points one curve is cut at within `tolerance` (as FlattenOutline cuts
// it), appended to `points`: the start left out, the end last. `flat`
// learns when the curve needed more pieces than it is given.
void FlattenCurve(const OutlineCurve& curve, double tolerance, FlatGlyph& flat,
                  std::vector<OutlinePoint>& points);
