#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Result.h"
#include "geometry/Carve.h"
#include "geometry/SegmentList.h"
#include "toolpath/GCodeParams.h"
#include "toolpath/Toolpath.h"

// Units per minute the rapid moves are taken to make, unless told otherwise.
inline constexpr double kDefaultRapidRate = 1000.0;

// What a program does, from the moves the body writer writes.
struct ToolpathStatistics {
    std::size_t Plunges = 0;  // pen-up blocks: retract, travel, plunge
    std::size_t Passes = 0;   // plunges between the passes over a chain
    // Feed moves in X and Y, plus the Z of every plunge: from the approach
    // height (or the retract height without one) and between passes.
    double Cutting = 0.0;
    // Rapid moves in X and Y plus Z; a move from wherever the machine stands
    // before the program (its first retract and travel) is not counted.
    double Rapid = 0.0;
    // Feed, plunge and rapid moves each at its rate, without acceleration.
    // Nothing when a rate is 0 or less (or the total is not a number).
    std::optional<double> Seconds;
};

// Fails as the body writer does for the same toolpath, except on numbers
// that only the writing could not show.
Result<ToolpathStatistics> ComputeStatistics(const GCodeParams& params, const SegmentList& segments,
                                             const Toolpath& toolpath,
                                             double rapidRate = kDefaultRapidRate);

// The same for the paths of a V-carve, moved along as CarvePlanner plans
// them: the feed moves' lengths in X, Y and Z together, a plunge for each
// path the tool is lifted to reach. Fails as the planner does.
Result<ToolpathStatistics> ComputeCarveStatistics(const GCodeParams& params,
                                                  const std::vector<CarvePath>& paths,
                                                  double rapidRate = kDefaultRapidRate);

// h:mm:ss, rounded to the second: 6127.4 gives "1:42:07". "unknown" for a
// time below 0 or not a number.
std::string FormatDuration(double seconds);

// One line each: "plunges 2935", "passes 0", "cutting 31285.0492",
// "rapid 23769.2", "time 1:42:07" ("time unknown" without an estimate).
// Lengths in the fields' number format, followed by " " and `lengthUnit`
// when one is given ("cutting 31285.0492 mm"); fails for a length that
// cannot be written (infinite).
Result<std::vector<std::string>> StatisticsLines(const ToolpathStatistics& statistics,
                                                 std::string_view lengthUnit = {});
