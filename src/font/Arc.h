#pragma once

#include "base/Result.h"
#include "font/SegmentSink.h"
#include "geometry/Segment.h"

// The most pieces one stroke is cut into on an arc. A whole turn of radius
// 2,000 in 1,000 pieces strays 0.01 from the circle; finer tolerances than
// a stroke's length needs at that count are not met.
inline constexpr int kMaxArcPieces = 1000;

// Text on an arc of radius `radius` (not 0) about the centre
// (anchorX, anchorY - radius): a point (x, y) goes to
// centre + (radius + y - anchorY) * (sin t, cos t) with t = (x - anchorX) / radius.
// The segment is first cut into equal pieces, as many as ArcPieces says,
// so that each bent piece stays within `tolerance` of the bent stroke; the
// pieces are bent and passed on in order, one connected run. Fails when a
// bent point is not finite.
Status BendOntoArc(const Segment& segment, double anchorX, double anchorY, double radius,
                   double tolerance, SegmentSink& sink);

// The number of equal pieces a segment is cut into on that arc: the fewest
// whose chords lie within `tolerance` of the bent segment, 1 to kMaxArcPieces.
int ArcPieces(const Segment& segment, double anchorY, double radius, double tolerance);
