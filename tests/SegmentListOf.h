#pragma once

#include <vector>

#include "geometry/SegmentList.h"

// A laid-out drawing of the given segments, followed by its spare.
inline SegmentList ListOf(const std::vector<Segment>& segments) {
    SegmentList list;
    ResetToSpare(list);
    for (const Segment& s : segments)
        AppendSegment(list, s);
    return list;
}
