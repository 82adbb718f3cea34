#pragma once

#include <vector>

#include "geometry/Point3D.h"
#include "geometry/Segment.h"
#include "geometry/SegmentList.h"
#include "toolpath/Toolpath.h"

// What a toolpath looks like on paper; the toolpath must be one planned for
// these segments.

// The points of every chain in cutting order, as the exports take them.
std::vector<std::vector<Point3D>> ChainPointLists(const SegmentList& segments,
                                                  const Toolpath& toolpath);

// The moves with the pen up, in the order the program makes them: from the
// end of each chain to the start of the next.
std::vector<Segment> TravelMoves(const SegmentList& segments, const Toolpath& toolpath);
