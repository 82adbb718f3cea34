#pragma once

#include <cstddef>
#include <vector>

#include "geometry/Segment.h"

// The drawing: every stroke of the laid-out text in order, followed by one
// all-zero spare element. Before the first layout it holds nothing at all.
// With last index n, elements 0 to n - 1 are the real segments.
struct SegmentList {
    std::vector<Segment> Elements;
};

// Start of every layout: exactly one element, the all-zero spare.
void ResetToSpare(SegmentList& list);

// Writes the segment into the spare and appends a fresh spare behind it.
void AppendSegment(SegmentList& list, const Segment& segment);

// Number of real segments (the last index n). The list must hold its spare.
inline std::size_t RealSegmentCount(const SegmentList& list) {
    return list.Elements.empty() ? 0 : list.Elements.size() - 1;
}
