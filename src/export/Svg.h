#pragma once

#include <span>
#include <string>
#include <vector>

#include "base/Result.h"
#include "export/ExportOptions.h"
#include "geometry/Point3D.h"

// The drawing as an SVG picture for laser cutters, plotters and vinyl
// cutters. Each chain (its points in cutting order; n + 1 points are n
// strokes) becomes one <path> of M and L commands, stroked and not filled.
// Points are written as (x, -y) so that the picture reads upright; the
// viewBox is the box of the points so flipped, grown on every side by 2 % of
// its larger side, and width and height give the same size in the unit
// (mm or in), so one drawing unit is one unit on paper. A chain of fewer
// than two points has nothing to cut and is left out. Fails, writing
// nothing, when a coordinate is not finite or the stroke width is not a
// finite number above 0.
Result<std::string> DrawingToSvg(std::span<const std::vector<Point3D>> chains,
                                 const ExportOptions& options);

// An area as an SVG picture: the closed contours (the last point joins the
// first) as one <path>, filled black under the nonzero rule and not
// stroked; upright and boxed as DrawingToSvg does. Fails, writing nothing,
// when a coordinate is not finite.
Result<std::string> AreaToSvg(std::span<const std::vector<Point3D>> contours,
                              const ExportOptions& options);
