#pragma once

#include "base/LengthUnit.h"

// How a drawing is exported: the unit its coordinates are in and, for
// pictures, how wide the pen line is drawn (in the same unit).
using DrawingUnit = LengthUnit;

struct ExportOptions {
    double StrokeWidth = 0.1;
    DrawingUnit Unit = DrawingUnit::Millimetres;
};
