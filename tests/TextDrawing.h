#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "font/CharacterFile.h"
#include "font/Layout.h"
#include "font/Rotation.h"

// The shipped default font, loaded once.
inline const GlyphTable& DefaultGlyphs() {
    static const GlyphTable glyphs = [] {
        GlyphTable table;
        EXPECT_TRUE(ReadCharacterFile("default.chr", TRACELYNE_FONTS_DIR, table));
        return table;
    }();
    return glyphs;
}

// `text` laid out in the default font at height 5 from (10, 20), turned by
// `angle` degrees about that point.
inline SegmentList TextDrawing(std::string_view text, double angle = 0.0) {
    SegmentList segments;
    EXPECT_TRUE(StringToGeometry(text, 5.0, 10.0, 20.0, DefaultGlyphs(), segments));
    EXPECT_TRUE(RotateGeometry({10.0, 20.0, 0.0}, angle, segments));
    return segments;
}
