#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/Job.h"
#include "gcode/GridProgram.h"
#include "gcode/Preflight.h"
#include "geometry/Carve.h"
#include "geometry/Point3D.h"
#include "geometry/SegmentList.h"
#include "job/Carve.h"
#include "job/Job.h"
#include "job/ProgramOutput.h"
#include "toolpath/Toolpath.h"

// The steps of a conversion on the command line. Each throws CommandFailure
// with the line to print; what was already written stays written.

// Lays the plates out, turns each about its anchor and writes the program
// as it goes: header, body, footer, CR LF. Only the chains being written
// are held. Returns the number of segments cut; `reach` takes the largest
// coordinates written.
std::size_t StreamProgram(const CommandJob& job, const std::vector<Plate>& plates,
                          ProgramOutput& out, DrawingReach& reach);

// The same drawing, whole: plate by plate, each turned about its anchor;
// `spans`, when given, takes where each plate lies (numbered by its index).
SegmentList LayOutPlates(const CommandJob& job, const std::vector<Plate>& plates,
                         std::vector<PlateSpan>* spans = nullptr);

// The toolpath the job asks for over a whole drawing.
Toolpath MakeToolpath(const CommandJob& job, const SegmentList& segments);

// Writes header, the body along `toolpath` and footer, chain by chain.
void WriteProgram(const CommandJob& job, const SegmentList& segments, const Toolpath& toolpath,
                  ProgramOutput& out);

// The same for a grid: each plate's comment before its chains.
void WriteGridProgram(const CommandJob& job, const SegmentList& segments,
                      const std::vector<Plate>& plates, const GridPlan& plan, ProgramOutput& out);

// One line "x1 y1 x2 y2" per segment, in shortest round-trip form.
void StreamSegmentLines(const CommandJob& job, const std::vector<Plate>& plates,
                        ProgramOutput& out);

// The drawing as SVG or DXF, in the toolpath's chains.
void WriteExport(const CommandJob& job, const SegmentList& segments, const Toolpath& toolpath,
                 const std::string& path, bool svg);

// "plunges ...", "passes ...", ... on `err`.
void PrintStatistics(const CommandJob& job, const SegmentList& segments, const Toolpath& toolpath,
                     std::ostream& err);

// What the pre-flight check reads of a job, for the text `utf8Text` whose
// drawing has `strokes` segments reaching `reach`.
PreflightInput JobPreflight(const CommandJob& job, std::string_view utf8Text, std::size_t strokes,
                            DrawingReach reach);
// The same for one plate of a grid: `reach` is the whole program's, `plate`
// the plate's own box.
PreflightInput JobPreflight(const CommandJob& job, std::string_view utf8Text, std::size_t strokes,
                            DrawingReach reach, const DrawingReach& plate);

// The findings, one "warning: " line each.
void PrintFindings(const std::vector<PreflightFinding>& findings, std::ostream& err);

// Under --strict, findings end the run before anything is written: they are
// printed and StrictRefusal is thrown.
void RefuseUnderStrict(const CommandJob& job, const std::vector<PreflightFinding>& findings,
                       std::ostream& err);

// A V-carve of the plates' letters (CarvePlates with the program's carver).
std::vector<CarvePath> CarvePlates(const CommandJob& job, const std::vector<Plate>& plates);

// The plates' letters V-carved plate by plate (CarveEachPlate with the
// program's carver).
CarvedPlates CarveEachPlate(const CommandJob& job, const std::vector<Plate>& plates);

// Header, each plate's comment and its paths, footer.
void WriteCarveGridProgram(const CommandJob& job, const std::vector<Plate>& plates,
                           const CarvedPlates& carved, ProgramOutput& out);

// The carve as SVG (its carved area, filled) or DXF (its paths as 3D
// polylines).
void WriteCarveExport(const CommandJob& job, const CarvedPlates& carved, const std::string& path,
                      bool svg);

// Header, the carve's body, footer.
void WriteCarveProgram(const CommandJob& job, const std::vector<CarvePath>& paths,
                       ProgramOutput& out);

// "plunges ...", ... of the carve on `err`.
void PrintCarveStatistics(const CommandJob& job, const std::vector<CarvePath>& paths,
                          std::ostream& err);

// What the pre-flight check reads of a carve: its moves for the strokes,
// the box its paths reach and their deepest point for the Z depth (the Z
// depth of a V-carve is a limit, 0 for none).
PreflightInput CarvePreflight(const CommandJob& job, const std::vector<CarvePath>& paths);
// The same for one plate of several, its paths `first` to `last` of
// `paths` and its text `utf8Text`; the reach is that of all the paths, the
// one program a grid writes.
PreflightInput CarvePreflight(const CommandJob& job, const std::vector<CarvePath>& paths,
                              std::size_t first, std::size_t last, std::string_view utf8Text);
