#pragma once

#include <array>
#include <string>

#include "font/GlyphDefinition.h"

// Glyph definitions by Latin-1 code 0 to 255; an empty string is a glyph
// with neither strokes nor advance. Layout draws codes 32 to 127 and 160 to
// 255.
struct GlyphTable {
    static constexpr int kSize = 256;
    std::array<std::string, kSize> Glyphs;

    // Each definition read into numbers, together with the text it was read
    // from: an entry is read the first time layout uses it after a load, and
    // never again until its definition changes, so a keystroke parses
    // nothing. (Reading all 256 at the load would cost a one-letter command
    // line run most of its time.)
    struct ReadEntry {
        bool Valid = false;
        std::string Source;
        GlyphStrokes Strokes;
    };
    mutable std::array<ReadEntry, kSize> Read;
};

// The strokes of `code`, read from its definition unless already read.
// Reading writes the table's cache: a table shared between threads must
// have every glyph read (ReadEveryGlyph) before it is shared and its
// definitions left alone; StrokesOf then only reads it.
const GlyphStrokes& StrokesOf(const GlyphTable& glyphs, unsigned char code);

// Reads every definition into the cache now.
void ReadEveryGlyph(const GlyphTable& glyphs);
