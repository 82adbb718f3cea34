#pragma once

#include <vector>

#include "geometry/Carve.h"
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

// A carve's paths seen from above, each move a segment at Z 0, appended.
void AppendCarvePaths(SegmentList& segments, const std::vector<CarvePath>& paths);

// The edges of a carved area's contours, at Z 0: what bounds the cut at the
// surface.
std::vector<Segment> AreaEdges(const std::vector<CarveContour>& area);
