#pragma once

#include "geometry/AxisGraph.h"
#include "geometry/CarveRegion.h"

// Drops the axis's noise: every branch from a junction to a boundary vertex
// that is not one of the letters' corners (each vertex of a flattened curve
// spawns one). Where no junction is left to end at, as in a round shape, the
// branch is cut back to its widest point, so a circle keeps its centre.
void DropFlatteningBranches(MedialAxis& axis, const CornerSet& corners);
