#pragma once

#include "Extents.h"
#include "Point3D.h"
#include "SegmentList.h"

// Planar distance of two points; Z takes no part.
// Throws std::overflow_error when the result is beyond the range of a double
// (coordinate differences beyond about 1e154).
double Distance(const Point3D& a, const Point3D& b);

// Fills `extents` with the box of both end points of every real segment,
// seeded from element 0's Start (the spare, when the drawing is empty).
// Throws std::out_of_range, leaving `extents` alone, when the list holds no
// element at all (before any layout).
void ComputeExtents(const SegmentList& segments, Extents& extents);
