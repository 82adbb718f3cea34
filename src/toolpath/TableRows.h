#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "base/Result.h"
#include "toolpath/SeriesNumbers.h"

// Rows First to Last of a table, both counted, 1 the first data row.
struct RowRange {
    std::int64_t First = 1;
    std::int64_t Last = 1;
};

// Reads a choice of rows such as "3-10,15": rows and ranges of rows apart
// by commas, each number 1 or more, a range's first no larger than its
// last; spaces around the numbers are allowed. Fails, quoting the part
// that does not read, for anything else, an empty choice included.
Result<std::vector<RowRange>> ParseRowChoice(std::string_view text);

// Where the counter of a table's plates starts and its step: "START" or
// "START:STEP", read as a number series' fields are. A count is refused:
// the table's rows decide how many plates there are.
Result<SeriesNumbers> ParseTableCounter(std::string_view text);
