/*
 * ComputeExtents scans both end points of each real segment. Min and max are seeded from element
 * 0's Start, so an empty drawing gets a box of zero size at that point, with Z taken from it.
 */
#include "geometry/Geometry.h"

#include <cmath>

Status ComputeExtents(const SegmentList& segments, Extents& extents) {
    if (segments.Elements.empty())
        return Failure{"Subscript out of range: the drawing has not been laid out"};
    Point3D lowest = segments.Elements.front().Start;
    Point3D highest = lowest;
    // Elements past RealSegmentCount are not scanned; only element 0's Start can reach the box
    // without being real.
    const std::size_t count = RealSegmentCount(segments);
    for (std::size_t i = 0; i < count; ++i) {
        for (const Point3D* p : {&segments.Elements[i].Start, &segments.Elements[i].End}) {
            if (p->X < lowest.X)
                lowest.X = p->X;
            if (p->X > highest.X)
                highest.X = p->X;
            if (p->Y < lowest.Y)
                lowest.Y = p->Y;
            if (p->Y > highest.Y)
                highest.Y = p->Y;
        }
    }
    extents.Min = lowest;
    extents.Max = highest;
    return {};
}
