#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "geometry/CarveRegion.h"

// A point of the medial axis in grid units, with its exact distance to the
// nearest boundary segment of the region.
struct AxisPoint {
    double X = 0.0;
    double Y = 0.0;
    double R = 0.0;
};

// The medial axis as straight pieces between its points. A piece from a
// point to itself is a component of one point (a round shape's centre).
struct MedialAxis {
    std::vector<AxisPoint> Points;
    std::vector<std::array<std::uint32_t, 2>> Pieces;
};

// The medial axis of the region from the Voronoi diagram of its boundary
// segments: the primary edges inside it, curved ones split so that no piece
// strays from the curve, nor its distance from the exact distance, by more
// than `tolerance` grid steps. Branches that reach a vertex of the boundary
// made by flattening a curve are dropped; those that reach a corner stay.
MedialAxis InnerMedialAxis(const RegionPaths& region, const CornerSet& corners, double tolerance);
