#pragma once

#include <cstdint>
#include <vector>

#include "base/Result.h"
#include "geometry/Carve.h"

// The integer grid the carve's geometry is computed on: the union, the
// offsets and the Voronoi diagram all need integer coordinates, and the
// Voronoi builder needs them within 32 bits. One step is kCarveGridStep
// drawing units; the grid is centred on the drawing.
inline constexpr double kCarveGridStep = 1e-4;
// Grid coordinates stay within this many steps of the centre, leaving the
// Voronoi builder's 32-bit range a margin.
inline constexpr std::int64_t kCarveGridReach = std::int64_t{1} << 30;

struct CarveGrid {
    double CentreX = 0.0;
    double CentreY = 0.0;
};

struct GridPoint {
    std::int64_t X = 0;
    std::int64_t Y = 0;
    friend bool operator==(const GridPoint&, const GridPoint&) = default;
};

// The grid for these letters. Fails for a coordinate that is not a number
// and for a drawing wider or taller than the grid reaches, naming its size.
Result<CarveGrid> MakeCarveGrid(const std::vector<CarveShape>& letters);

GridPoint ToGrid(const CarveGrid& grid, double x, double y);
inline double FromGridX(const CarveGrid& grid, double x) {
    return grid.CentreX + x * kCarveGridStep;
}
inline double FromGridY(const CarveGrid& grid, double y) {
    return grid.CentreY + y * kCarveGridStep;
}

// Where a letter is pinned to the grid: one of its own points, so that
// the same outline anywhere in the drawing lands on the grid as the same
// integer shape, moved by whole steps (its points then stray up to one
// step from where they lie, not half of one).
struct GridAnchor {
    double X = 0.0;
    double Y = 0.0;
    GridPoint Point;
};

// Pinned at its first point; any anchor for a letter without points.
GridAnchor AnchorOf(const CarveGrid& grid, const CarveShape& letter);

GridPoint ToGrid(const GridAnchor& anchor, double x, double y);

// The largest drawing the grid holds, in drawing units across.
double CarveGridSpan();
