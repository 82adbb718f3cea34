/*
 * Places numbered plates on a grid, and reads the grid's column count and pitch from text.
 */
#include "toolpath/SeriesGrid.h"

#include <string>

#include "base/Numbers.h"
#include "toolpath/WholeNumber.h"

namespace {

bool IsBlank(std::string_view text) {
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

}  // namespace

Point3D PlateAnchor(const SeriesGrid& grid, double anchorX, double anchorY, std::int64_t index) {
    // Fewer than 1 column is taken as 1, so the division is never by 0.
    const std::int64_t columns = grid.Columns < 1 ? 1 : grid.Columns;
    // Plates fill rows left to right, each row PitchY below the one before. With 3 columns, index
    // 7 is column 1, row 2, at anchor X + PitchX and anchor Y - 2 PitchY.
    const std::int64_t column = index % columns;
    const std::int64_t row = index / columns;
    return {anchorX + static_cast<double>(column) * grid.PitchX,
            anchorY - static_cast<double>(row) * grid.PitchY, 0.0};
}

Result<SeriesGrid> ParseGridPitch(std::string_view columns, std::string_view pitch) {
    const Result<std::int64_t> count = ParseWholeNumber(columns);
    if (!count)
        return Failure{"the columns of the grid: " + count.Error().Description};
    if (count.Value() < 1)
        return Failure{"the columns of the grid: \"" + std::string(columns) +
                       "\" must be 1 or more"};

    const std::size_t comma = pitch.find(',');
    const std::string_view x = pitch.substr(0, comma);
    const std::string_view y =
        comma == std::string_view::npos ? std::string_view{} : pitch.substr(comma + 1);
    // The pitch must hold exactly one comma, with something other than blanks on each side. "2",
    // "1,2,3" and ", 2" all fail here.
    if (comma == std::string_view::npos || y.find(',') != std::string_view::npos || IsBlank(x) ||
        IsBlank(y))
        return Failure{"the pitch \"" + std::string(pitch) + "\" must be two numbers DX,DY"};
    const Result<double> pitchX = ParseNumber(x);
    if (!pitchX)
        return Failure{"the pitch DX \"" + std::string(x) + "\": " + pitchX.Error().Description};
    const Result<double> pitchY = ParseNumber(y);
    if (!pitchY)
        return Failure{"the pitch DY \"" + std::string(y) + "\": " + pitchY.Error().Description};
    return SeriesGrid{.Columns = count.Value(), .PitchX = pitchX.Value(), .PitchY = pitchY.Value()};
}
