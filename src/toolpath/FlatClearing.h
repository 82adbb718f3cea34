#pragma once

#include "geometry/CarveRegion.h"

// The closed passes that clear a flat area at one depth, in grid units:
// its boundary, then insets `step` apart until nothing is left. Where an
// inset vanishes before the middle is reached (a narrow part, the last
// ring), a pass half a step in covers what would otherwise stand more than
// half a step from every pass.
RegionPaths ClearingPasses(const RegionPaths& flat, double step, double arcTolerance);
