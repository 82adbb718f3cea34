/*
 * Prints points and segments as coordinates for gtest failure messages, a segment as its two ends
 * joined by "to".
 */
#pragma once

#include <ostream>

#include "geometry/Extents.h"
#include "geometry/Segment.h"

// Readable values in test failure messages.
inline void PrintTo(const Point3D& p, std::ostream* os) {
    *os << '(' << p.X << ", " << p.Y << ", " << p.Z << ')';
}
inline void PrintTo(const Segment& s, std::ostream* os) {
    PrintTo(s.Start, os);
    *os << " to ";
    PrintTo(s.End, os);
}
