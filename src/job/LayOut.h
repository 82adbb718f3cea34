#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "font/SegmentSink.h"
#include "gcode/GridProgram.h"
#include "geometry/SegmentList.h"
#include "job/Job.h"
#include "job/JobProgress.h"
#include "job/StepFailure.h"

// Lays one plate out at the job's height, layout and font and turns it about
// its anchor by the job's angle, into `sink`. When the sink itself fails,
// `sinkFailed` (when given) says so and the failure is an Output one.
std::optional<StepFailure> LayOutPlate(const Job& job, const Plate& plate, SegmentSink& sink,
                                       const bool* sinkFailed = nullptr);

// The plates one after the other in `segments` (cleared first), each turned
// about its own anchor; `spans`, when given, takes where each lies, numbered
// by `numbers` (by index when `numbers` is empty). Stops early, with what it
// has, when `progress` is cancelled; counts the plates laid out in Done.
std::optional<StepFailure> LayOutPlates(const Job& job, const std::vector<Plate>& plates,
                                        SegmentList& segments,
                                        std::vector<PlateSpan>* spans = nullptr,
                                        const std::vector<std::int64_t>& numbers = {},
                                        JobProgress* progress = nullptr);

// The job's own text alone.
std::optional<StepFailure> LayOutJob(const Job& job, SegmentList& segments);

// Before a program is streamed: whether every plate's text can be read in a
// character file's glyphs, so that a broken glyph fails a stream before its
// first byte rather than part way through. Outline fonts need no such
// check: the SVG reader refuses numbers out of range and TrueType outlines
// hold whole numbers.
std::optional<StepFailure> CheckGlyphs(const Job& job, const std::vector<Plate>& plates);
