#include "geometry/SegmentList.h"

void ResetToSpare(SegmentList& list) {
    list.Elements.assign(1, Segment{});
}

void AppendSegment(SegmentList& list, const Segment& segment) {
    // Grow first: if the allocation fails the list still ends with its spare.
    list.Elements.emplace_back();
    list.Elements[list.Elements.size() - 2] = segment;
}
