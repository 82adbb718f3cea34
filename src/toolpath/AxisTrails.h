#pragma once

#include <array>
#include <cstdint>
#include <vector>

// The pieces of a graph (pairs of point indices; a piece from a point to
// itself is allowed) as the fewest trails that cover each piece exactly
// once: a component with 2k points of odd degree needs k trails (one, a
// closed one, when there are none), and goes through its junctions
// without stopping. Each trail lists its points in order.
std::vector<std::vector<std::uint32_t>> FewestTrails(
    std::size_t pointCount, const std::vector<std::array<std::uint32_t, 2>>& pieces);
