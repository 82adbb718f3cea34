#pragma once

#include "geometry/AxisGraph.h"
#include "geometry/CarveRegion.h"

// The medial axis of the region from the Voronoi diagram of its boundary
// segments: the primary edges inside it, curved ones split so that no piece
// strays from the curve, nor its distance from the exact distance, by more
// than `tolerance` grid steps. Branches that reach a vertex of the boundary
// made by flattening a curve are dropped; those that reach a corner stay.
MedialAxis InnerMedialAxis(const RegionPaths& region, const CornerSet& corners, double tolerance);
