/*
 * Parses glyph definitions on demand into the table's mutable cache, keyed by each definition's
 * text.
 */
#include "font/GlyphTable.h"

const GlyphStrokes& StrokesOf(const GlyphTable& glyphs, unsigned char code) {
    GlyphTable::ReadEntry& entry = glyphs.Read[code];
    const std::string& definition = glyphs.Glyphs[code];
    // The stored copy of the text is compared, so editing Glyphs[code] makes the entry read again.
    if (!entry.Valid || entry.Source != definition) {
        entry.Strokes = ReadGlyph(definition);
        entry.Source = definition;
        entry.Valid = true;
    }
    return entry.Strokes;
}

void ReadEveryGlyph(const GlyphTable& glyphs) {
    for (int code = 0; code < GlyphTable::kSize; ++code)
        StrokesOf(glyphs, static_cast<unsigned char>(code));
}
