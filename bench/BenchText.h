#pragma once

#include <cstddef>
#include <string>

#include "font/CharacterFile.h"
#include "font/Layout.h"
#include "font/Rotation.h"
#include "geometry/Geometry.h"

// A text of the given length, typical of what users engrave.
inline std::string TextOf(std::size_t length) {
    static const std::string pangram = "The quick brown fox jumps over the lazy dog 0123456789. ";
    std::string text;
    while (text.size() < length)
        text += pangram;
    text.resize(length);
    return text;
}

// The shipped default font, loaded once.
inline const GlyphTable& DefaultFont() {
    static const GlyphTable glyphs = [] {
        GlyphTable table;
        LoadCharacterFile("default.chr", TRACELYNE_FONTS_DIR, table);
        return table;
    }();
    return glyphs;
}

// The keystroke chain: layout at height 5 from (10, 20), a turn of 12.5
// degrees about it, extents.
inline void LayOut(const std::string& text, SegmentList& segments, Extents& extents) {
    if (!StringToGeometry(text, 5.0, 10.0, 20.0, DefaultFont(), segments) ||
        !RotateGeometry({10.0, 20.0, 0.0}, 12.5, segments) || !ComputeExtents(segments, extents))
        std::abort();
}
