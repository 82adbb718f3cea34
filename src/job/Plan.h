#pragma once

#include "base/Result.h"
#include "gcode/GridProgram.h"
#include "geometry/SegmentList.h"
#include "job/Job.h"
#include "job/JobProgress.h"
#include "toolpath/Toolpath.h"

// The chains in the order the program cuts them for a Z depth of `zDepth`
// (shortest travel plans for where the passes leave the tool): what the
// preview's travel moves and the exported drawings follow.
Result<Toolpath> CuttingOrder(const SegmentList& segments, const ToolpathOptions& options,
                              double zDepth);

// The whole toolpath of a program: the cutting order and the depth of each
// pass for the parameters' Z depth.
Result<Toolpath> PlanToolpath(const SegmentList& segments, const GCodeParams& params,
                              const ToolpathOptions& options);

// The same for a job's drawing.
inline Result<Toolpath> PlanToolpath(const Job& job, const SegmentList& segments) {
    return PlanToolpath(segments, job.Params, job.Toolpath);
}

// The plan of a grid (PlanGrid) for the job's toolpath options, reading
// Cancelled between plates: with shortest travel each plate is planned on
// its own, so a cancel takes effect within one plate. Done counts the
// plates planned. A cancelled plan is empty.
Result<GridPlan> PlanGridPlates(const Job& job, const SegmentList& segments,
                                const std::vector<PlateSpan>& plates, std::int64_t columns,
                                JobProgress* progress = nullptr);
