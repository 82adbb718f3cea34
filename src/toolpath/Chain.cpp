/*
 * Tests whether a chain closes on itself, and whether it lies within the drawing and is entered at
 * an allowed point.
 */
#include "toolpath/Chain.h"

#include "geometry/Geometry.h"

bool IsClosed(const SegmentList& segments, const Chain& chain) {
    const Point3D& first = segments.Elements[chain.First].Start;
    const Point3D& last = segments.Elements[chain.First + chain.Count - 1].End;
    return Distance(last, first) <= kJoinTolerance;
}

Status CheckChain(const SegmentList& segments, const Chain& chain) {
    const std::size_t count = RealSegmentCount(segments);
    // First < count is tested first, so count - First cannot wrap; comparing Count with it keeps
    // First + Count from overflowing.
    if (chain.Count == 0 || chain.First >= count || chain.Count > count - chain.First)
        return Failure{"Subscript out of range: a chain lies outside the drawing"};
    if (chain.Entry >= chain.Count || (chain.Entry != 0 && !IsClosed(segments, chain)))
        return Failure{"Subscript out of range: a chain is entered away from its start"};
    return {};
}
