#pragma once

#include <cstdint>
#include <string_view>

#include "base/Result.h"

// The numbers of a series: plate i (0-based, below Count) has the number
// Start + i * Step.
struct SeriesNumbers {
    std::int64_t Start = 0;
    std::int64_t Count = 1;
    std::int64_t Step = 1;
};

// The most plates a series may have: enough for any run of plates, and
// few enough that their texts and file names are held at once.
inline constexpr std::int64_t kMaxPlates = 1000000;

// Reads "START:COUNT" or "START:COUNT:STEP" (the step 1 when left out).
// Each field is a whole 64-bit number written as digits, START and STEP
// with an optional "-" in front; anything else ("+5", " 5", "1e3", "1.5",
// an empty field) fails, and so does a COUNT below 1. Whether the numbers
// stay within 64 bits is CheckSeries' business.
Result<SeriesNumbers> ParseSeriesOption(std::string_view text);

// The number of plate `index` (0-based). Fails for an index outside the
// series, and when the number is beyond the range of 64-bit numbers.
Result<std::int64_t> PlateNumber(const SeriesNumbers& numbers, std::int64_t index);

// Fails when some plate's number is beyond the range of 64-bit numbers,
// naming the first such plate and the number it would have; with that
// checked, PlateNumber succeeds for every plate. Also fails for a Count
// below 1.
Status CheckSeries(const SeriesNumbers& numbers);
