#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "font/Font.h"
#include "font/GlyphTable.h"
#include "gcode/GCodeParams.h"

// What a conversion is about to use: checked before a program is written so
// that a first run never sends rapid moves at the cutting depth or F0 feeds
// to a machine without a word.
struct PreflightInput {
    bool FontLoaded = false;
    std::size_t Strokes = 0;  // real segments of the drawing
    GCodeParams Params;
    double Height = 0.0;
    std::string_view Text;  // UTF-8, as typed
    const GlyphTable* Glyphs = nullptr;
    const Font* Source = nullptr;  // when set, the font instead of Glyphs
};

// One thing that is wrong, in one line. Machine findings are about the
// rates, retract and depth, which a machine preset sets right.
struct PreflightFinding {
    std::string Text;
    bool Machine = false;
};

// Every finding, in a fixed order; none when all is well.
std::vector<PreflightFinding> PreflightFindings(const PreflightInput& input);
