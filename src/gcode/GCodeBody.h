#pragma once

#include <string>
#include <string_view>

#include "base/Result.h"
#include "gcode/GCodeParams.h"
#include "geometry/SegmentList.h"
#include "toolpath/Toolpath.h"

// First line of the box that shows a body writer failure.
inline constexpr std::string_view kGeometryToGCodeFailureHeading = "Error in GeometryToGCode!";

// The engraving moves of the real segments, every line ending in CR LF:
// for each stroke that does not start within 0.003 of the previous end a
// retract, a rapid to its start, an optional approach and a plunge, then a
// feed move along it; a final retract. Numbers in "###0.0###", rates as
// 32-bit floats. Fails when a number is out of range.
Result<std::string> BuildGCodeBody(const GCodeParams& params, const SegmentList& segments);

// The body that cuts the drawing along `toolpath` (BodyWriter). With the
// drawing's toolpath (DrawnToolpath) it is the body above, byte for byte.
Result<std::string> BuildGCodeBody(const GCodeParams& params, const SegmentList& segments,
                                   const Toolpath& toolpath);

// The window's Convert: BuildGCodeBody over the drawing's toolpath, failing
// under kGeometryToGCodeFailureHeading.
Result<std::string> GeometryToGCode(const GCodeParams& params, const SegmentList& segments);
