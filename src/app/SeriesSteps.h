#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/SeriesChoice.h"
#include "gcode/GridProgram.h"
#include "gcode/Preflight.h"
#include "geometry/SegmentList.h"
#include "job/Job.h"
#include "job/JobProgress.h"
#include "toolpath/SeriesTemplate.h"

// The steps of Convert Series, safe on a worker: plate by plate, each
// reading JobProgress::Cancelled between plates.

// The number of the plate at `index`. The dialog refuses a series whose
// numbers leave 64-bit numbers, so every plate has one.
std::int64_t NumberOf(const SeriesNumbers& numbers, std::int64_t index);

// Lays the plate of text `utf8` out at `anchor` as the window lays out its
// text (whole, then turned about the anchor): the warning text of a
// failure, if any.
std::optional<QString> LayOutSeriesPlate(const Job& job, const std::string& utf8,
                                         const Point3D& anchor, SegmentList& plate);

// The first `plates` plates of a grid one after the other in `grid`, each at
// its grid anchor and turned about it, and in `spans` where each lies. The
// warning text of a failure, naming the plate. Stops early, with what it
// has, when cancelled; Done counts the plates laid out.
std::optional<QString> LayOutSeriesGrid(const Job& job, const SeriesTemplate& text,
                                        const SeriesChoice& choice, std::int64_t plates,
                                        SegmentList& grid, std::vector<PlateSpan>& spans,
                                        JobProgress* progress = nullptr);

// The findings of a grid's one program: the characters of every plate, the
// reach of the whole grid (measured once), each plate's own box, the arc on
// the first plate and the last. Nothing when cancelled.
std::vector<PreflightFinding> GridFindings(const Job& job, const SeriesTemplate& text,
                                           const SegmentList& grid,
                                           const std::vector<PlateSpan>& spans,
                                           JobProgress* progress = nullptr);

// One plate's findings for a series of a file per plate: the reach and the
// arc only on the first plate and the last.
std::vector<PreflightFinding> PlateFindings(const Job& job, const std::string& utf8,
                                            const SegmentList& plate, bool firstOrLast);
