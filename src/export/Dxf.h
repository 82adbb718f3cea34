#pragma once

#include <span>
#include <string>
#include <vector>

#include "base/Result.h"
#include "export/ExportOptions.h"
#include "geometry/Point3D.h"

// The drawing as a DXF file (version AC1015, 2000) for CAD and CAM
// programs: each chain (its points in cutting order) becomes one open
// LWPOLYLINE on the layer "ENGRAVE"; a chain that returns to its start stays
// an open polyline whose last point is its first. The header's $INSUNITS
// names the unit (4 mm, 1 in). Around the entities stand the tables,
// blocks and objects a 2000 reader needs, with their handles and owners.
// Numbers in their shortest round-trip form. A chain of fewer than two
// points has nothing to cut and is left out. Fails, writing nothing, when a
// coordinate is not finite.
Result<std::string> DrawingToDxf(std::span<const std::vector<Point3D>> chains,
                                 const ExportOptions& options);

// The same with each chain as a 3D POLYLINE (its VERTEX entities and
// SEQEND), so that Z, a V-carve's depth, is kept.
Result<std::string> DrawingToDxf3D(std::span<const std::vector<Point3D>> chains,
                                   const ExportOptions& options);
