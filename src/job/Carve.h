#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/Result.h"
#include "gcode/Preflight.h"
#include "geometry/Carve.h"
#include "job/Job.h"
#include "job/ProgramOutput.h"
#include "job/StepFailure.h"
#include "toolpath/Statistics.h"
#include "toolpath/VCarve.h"

// The steps of a V-carve job: the letters as closed outlines, the carve
// itself, the program and its statistics.

// Lays one plate's letters out as closed outlines (LayOutClosedOutlines)
// and turns every vertex about the plate's anchor by the job's angle, as
// the strokes are turned. Appends the plate's shapes to `shapes`.
std::optional<StepFailure> LayOutCarvePlate(const Job& job, const Plate& plate,
                                            std::vector<CarveShape>& shapes);

// What carves the letters; CarveLetters in the program.
using Carver =
    std::function<Result<VCarveResult>(const std::vector<CarveShape>&, const VCarveOptions&)>;

// The bit of the job for a carve whose deepest cut is `zDepth` (a Z below
// the surface; 0 or more: no limit but the bit's), in drawing units, its
// tolerance the layout's curve tolerance.
VCarveOptions CarveOptionsAt(const Job& job, double zDepth);

// The Z depth of each carve: one at the job's Z depth, or with a depth per
// pass one at each pass's depth (PassDepths).
Result<std::vector<double>> CarveDepths(const Job& job);

// Lays the plates out and carves their letters once per depth
// (CarveDepths), each pass a complete carve at its own limit, the paths of
// one pass after those of the one before. A failure of the carve is the
// body's.
std::optional<StepFailure> CarvePlates(const Job& job, const std::vector<Plate>& plates,
                                       const Carver& carve, std::vector<CarvePath>& paths);

// Header, the body cutting `paths` (BuildCarveBody), footer, CR LF.
std::optional<StepFailure> WriteCarveProgram(const Job& job, const std::vector<CarvePath>& paths,
                                             ProgramOutput& out);

// What the carve's moves add up to, as lines in the program's unit (as
// JobStatisticsLines words them).
Result<std::vector<std::string>> CarveStatisticsLines(const Job& job,
                                                      const std::vector<CarvePath>& paths);

// What the checks before writing read of a carve: its moves, their reach
// in X and Y, and its deepest point as the depth.
PreflightInput CarvePreflightInput(const Job& job, const std::vector<CarvePath>& paths);
