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
// the strokes are turned. Appends the plate's shapes to `shapes` and, with
// `characters`, the character each draws.
std::optional<StepFailure> LayOutCarvePlate(const Job& job, const Plate& plate,
                                            std::vector<CarveShape>& shapes,
                                            std::vector<char32_t>* characters = nullptr);

// What the deepest pass of a carve found of its letters, for the pre-flight
// check and the drawings (VCarveResult's figures; a carve of several plates
// has them one plate after another, the areas added up).
struct CarveFigures {
    std::vector<CarveContour> CarvedArea;
    double RegionArea = 0.0;
    double FlatArea = 0.0;
    std::vector<double> LargestInscribed;
    std::vector<double> DeepestCut;
    std::vector<char32_t> Characters;  // per letter, the character it draws
};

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
// `figures`, when given, takes the figures of the deepest pass.
std::optional<StepFailure> CarvePlates(const Job& job, const std::vector<Plate>& plates,
                                       const Carver& carve, std::vector<CarvePath>& paths,
                                       CarveFigures* figures = nullptr);

// The carve of several plates, each carved on its own.
struct CarvedPlates {
    std::vector<CarvePath> Paths;
    // Where each plate's paths start in Paths, and one more entry for the end.
    std::vector<std::size_t> FirstPath;
    // Each plate's figures.
    std::vector<CarveFigures> Figures;
};

// CarvePlates for each plate alone, so that a plate's paths stay together
// (each behind its comment in a grid's program) and its figures are its own.
std::optional<StepFailure> CarveEachPlate(const Job& job, const std::vector<Plate>& plates,
                                          const Carver& carve, CarvedPlates& carved);

// The carve's own findings: letters too small to carve (the largest circle
// inside under four tolerances across, or the deepest cut shallower than
// 0.05 mm in the program's unit), and a flat area over half the letters'
// area, which a flat end mill clears better.
std::vector<PreflightFinding> CarveFindings(const Job& job, const CarveFigures& figures);

// Header, the body cutting `paths` (BuildCarveBody), footer, CR LF.
std::optional<StepFailure> WriteCarveProgram(const Job& job, const std::vector<CarvePath>& paths,
                                             ProgramOutput& out);

// The same for a grid: each plate's comment before its paths (the plates
// in the order given, `carved` holding them in that order).
std::optional<StepFailure> WriteCarveGridProgram(const Job& job, const std::vector<Plate>& plates,
                                                 const CarvedPlates& carved, ProgramOutput& out);

// The carve as a drawing: SVG (`svg`) the carved area of every plate,
// filled; DXF the paths as 3D polylines. The job's export options.
Result<std::string> CarveExportText(const Job& job, const CarvedPlates& carved, bool svg);

// What the carve's moves add up to, as lines in the program's unit (as
// JobStatisticsLines words them).
Result<std::vector<std::string>> CarveStatisticsLines(const Job& job,
                                                      const std::vector<CarvePath>& paths);

// What the checks before writing read of a carve: its moves, their reach
// in X and Y, and its deepest point as the depth.
PreflightInput CarvePreflightInput(const Job& job, const std::vector<CarvePath>& paths);
// The same for the plate whose paths are `first` to `last` (not included)
// of a grid's `paths`, its text `utf8Text`: the grid's reach is the whole
// program's, the plate's size its own.
PreflightInput CarvePreflightInput(const Job& job, const std::vector<CarvePath>& paths,
                                   std::size_t first, std::size_t last, std::string_view utf8Text);
