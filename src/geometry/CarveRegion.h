#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_set>
#include <vector>

#include <polyclipping/clipper.hpp>

#include "geometry/Carve.h"
#include "geometry/CarveGrid.h"

// A filled region on the carve's grid: closed polygons whose outer
// contours run counter-clockwise and holes clockwise, so the inside always
// lies to the left. Strictly simple: segments meet only at their end
// points, and no vertex touches another contour, as the Voronoi builder
// requires.
using RegionPaths = ClipperLib::Paths;

// One letter's contours on the grid, pinned at its own first point, not
// yet united.
RegionPaths LetterPaths(const CarveGrid& grid, const CarveShape& letter);

// The union of contours under the nonzero rule: a letter's region.
RegionPaths UnionOf(const RegionPaths& paths);

// The union of regions, so that letters that touch or overlap are one: a
// region for each group of letters whose boxes overlap. No two of them
// meet, so each has a medial axis of its own. `regionOf`, when given,
// receives for each input the index of the united region that holds it
// (kNoRegion for an empty input).
inline constexpr std::size_t kNoRegion = SIZE_MAX;
std::vector<RegionPaths> UnitedRegions(const std::vector<RegionPaths>& regions,
                                       std::vector<std::size_t>* regionOf = nullptr);

// The region moved inward by `inset` grid steps (outward when negative),
// round at corners within `arcTolerance` steps. Its contours may touch at
// a point: it is no input for the Voronoi builder.
RegionPaths InsetRegion(const RegionPaths& region, double inset, double arcTolerance);

// In square grid steps.
double AreaOf(const RegionPaths& region);

// Whether the point lies inside the region or on its boundary.
bool InsideRegion(const RegionPaths& region, const ClipperLib::IntPoint& point);

// The letters' own corners, known by their grid points: the union keeps
// its input points exactly, so a vertex of the region is found again here.
class CornerSet {
  public:
    CornerSet(const CarveGrid& grid, const std::vector<CarveShape>& letters);
    bool Contains(std::int64_t x, std::int64_t y) const;

  private:
    std::unordered_set<std::uint64_t> keys_;
};

// The region back in drawing units, each vertex marked when it is a corner.
std::vector<CarveContour> ContoursOf(const CarveGrid& grid, const RegionPaths& region,
                                     const CornerSet& corners);
