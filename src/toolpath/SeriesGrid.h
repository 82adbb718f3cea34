#pragma once

#include <cstdint>
#include <string_view>

#include "base/Result.h"
#include "geometry/Point3D.h"

// Plates side by side in one program: rows of Columns plates, PitchX apart
// from left to right, the rows PitchY apart from the top row downward.
struct SeriesGrid {
    std::int64_t Columns = 1;
    double PitchX = 0.0;
    double PitchY = 0.0;
};

// The anchor of plate `index` (0-based) when plate 0's is (anchorX,
// anchorY): column index mod Columns, row index div Columns, at
// (anchorX + column * PitchX, anchorY - row * PitchY). Columns below 1 are
// taken as 1; the index is 0 or more.
Point3D PlateAnchor(const SeriesGrid& grid, double anchorX, double anchorY, std::int64_t index);

// The grid of the options "--grid COLUMNS" and "--pitch DX,DY": COLUMNS a
// whole number (digits only) of 1 or more; DX and DY on either side of the
// one comma, each read as a field value is (ParseNumber), neither left out
// or blank.
Result<SeriesGrid> ParseGridPitch(std::string_view columns, std::string_view pitch);
