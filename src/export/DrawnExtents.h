#pragma once

#include <optional>
#include <span>
#include <vector>

#include "geometry/Extents.h"
#include "geometry/Point3D.h"

// A chain of fewer than two points has nothing to cut: the exports leave it out.
inline bool IsDrawn(const std::vector<Point3D>& chain) {
    return chain.size() >= 2;
}

// The box (X and Y) of every point of the drawn chains, or nothing when no
// chain is drawn.
std::optional<Extents> DrawnExtents(std::span<const std::vector<Point3D>> chains);
