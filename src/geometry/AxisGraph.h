#pragma once

#include <array>
#include <cstdint>
#include <vector>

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
