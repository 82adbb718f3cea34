#pragma once

#include "base/Result.h"
#include "font/Segment.h"
#include "font/SegmentSink.h"

// Text on an arc of radius `radius` (not 0) about the centre
// (anchorX, anchorY - radius): a point (x, y) goes to
// centre + (radius + y - anchorY) * (sin t, cos t) with t = (x - anchorX) / radius.
// The segment is first cut into n equal pieces, at most 2 degrees of arc
// each and never more than 180, so that a straight stroke follows the curve;
// the pieces are bent and passed on in order, one connected run. Fails when
// a bent point is not finite.
Status BendOntoArc(const Segment& segment, double anchorX, double anchorY, double radius,
                   SegmentSink& sink);

// The number of pieces a segment whose X extent is `dx` is cut into.
int ArcPieces(double dx, double radius);
