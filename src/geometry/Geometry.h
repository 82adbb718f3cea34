#pragma once

#include <cmath>

#include "base/Result.h"
#include "geometry/Extents.h"
#include "geometry/Point3D.h"
#include "geometry/SegmentList.h"

// Planar distance of two points; Z takes no part. Infinite when the result
// is beyond the range of a double (coordinate differences beyond about
// 1e154): callers that must not go on with it check std::isfinite.
// Inline: ordering measures millions of travels.
inline double Distance(const Point3D& a, const Point3D& b) {
    const double dx = b.X - a.X;
    const double dy = b.Y - a.Y;
    return std::sqrt(dx * dx + dy * dy);
}

// Fills `extents` with the box of both end points of every real segment,
// seeded from element 0's Start (the spare, when the drawing is empty).
// Fails, leaving `extents` alone, when the list holds no element at all
// (before any layout).
Status ComputeExtents(const SegmentList& segments, Extents& extents);
