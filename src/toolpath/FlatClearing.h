#pragma once

#include "geometry/CarveRegion.h"

// The closed passes that clear a flat area at one depth, in grid units:
// its boundary, then insets `step` apart until nothing is left. What lies
// beyond the last inset is a strip less than a step wide around the flat
// area's medial axis, which the carve follows at the same depth: no point
// is left more than half a step from a pass or the axis.
RegionPaths ClearingPasses(const RegionPaths& flat, double step, double arcTolerance);
