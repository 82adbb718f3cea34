#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "base/Result.h"
#include "gcode/GridProgram.h"
#include "gcode/Preflight.h"
#include "geometry/SegmentList.h"
#include "job/Job.h"
#include "job/JobProgress.h"
#include "job/ProgramOutput.h"
#include "job/StepFailure.h"
#include "toolpath/Toolpath.h"

// The whole program for a drawing along `toolpath`, as a string: header,
// body, footer. The drawing's order in one pass is written as it has always
// been; a failure is the body's.
Result<std::string> ProgramText(const Job& job, const SegmentList& segments,
                                const Toolpath& toolpath);

// Lays the plates out, turns each about its anchor and writes the program as
// it goes: header, body, footer, CR LF. Only the chains being written are
// held. `segmentsCut` takes the number of segments cut and `reach` the
// largest coordinates written.
std::optional<StepFailure> StreamProgram(const Job& job, const std::vector<Plate>& plates,
                                         ProgramOutput& out, DrawingReach& reach,
                                         std::size_t& segmentsCut);

// Header, the body along `toolpath` and footer, chain by chain.
std::optional<StepFailure> WriteProgram(const Job& job, const SegmentList& segments,
                                        const Toolpath& toolpath, ProgramOutput& out,
                                        JobProgress* progress = nullptr);

// The same for a grid: each plate's comment before its chains. Stops, with
// nothing further written, when `progress` is cancelled; Done counts the
// plates written.
std::optional<StepFailure> WriteGridProgram(const Job& job, const SegmentList& segments,
                                            const std::vector<Plate>& plates, const GridPlan& plan,
                                            ProgramOutput& out, JobProgress* progress = nullptr);
