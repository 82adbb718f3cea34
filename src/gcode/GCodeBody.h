#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "../font/Failure.h"
#include "../font/SegmentList.h"
#include "GCodeParams.h"

// First line of the box that shows a body writer failure.
inline constexpr std::string_view kGeometryToGCodeFailureHeading = "Error in GeometryToGCode!";

// The engraving moves of the real segments, every line ending in CR LF:
// for each stroke that does not start within 0.003 of the previous end a
// retract, a rapid to its start, an optional approach and a plunge, then a
// feed move along it; a final retract. Numbers in "###0.0###", rates as
// 32-bit floats. Throws std::overflow_error when a number is out of range.
std::string BuildGCodeBody(const GCodeParams& params, const SegmentList& segments);

// BuildGCodeBody passed through a fresh temporary file, which stays behind
// in the temporary folder. On failure `body` is empty and the failure is
// returned.
std::optional<Failure> GeometryToGCode(const GCodeParams& params, const SegmentList& segments,
                                       std::string& body);

// Creates a new, empty file whose name starts with "ncp" in the user's
// temporary folder ($TMPDIR, else /tmp), exclusively and readable by its
// owner alone, and returns its full path. Throws std::system_error.
std::string TempFileName();
