#pragma once

#include <array>
#include <string>

// Glyph definitions by character code 0 to 128; an empty string is a glyph
// with neither strokes nor advance. Layout only uses codes 32 to 127.
struct GlyphTable {
    static constexpr int kSize = 129;
    std::array<std::string, kSize> Glyphs;
};
