#pragma once

#include "font/GlyphTable.h"
#include "geometry/Extents.h"
#include "geometry/SegmentList.h"

// The program-wide glyph table, drawing and extents, owned in one place
// (main) for the whole run; the window works on them by reference.
struct Drawing {
    GlyphTable Glyphs;
    SegmentList Segments;
    Extents Bounds;
};
