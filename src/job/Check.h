#pragma once

#include <cstddef>
#include <string_view>

#include "gcode/Preflight.h"
#include "job/Job.h"

// What the pre-flight check reads of a job, for the text `utf8Text` whose
// drawing has `strokes` segments reaching `reach`; `plate` is one plate's
// own box (the whole drawing's for a single text).
PreflightInput JobPreflight(const Job& job, std::string_view utf8Text, std::size_t strokes,
                            const DrawingReach& reach, const DrawingReach& plate);

inline PreflightInput JobPreflight(const Job& job, std::string_view utf8Text, std::size_t strokes,
                                   const DrawingReach& reach) {
    return JobPreflight(job, utf8Text, strokes, reach, reach);
}
