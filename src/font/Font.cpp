/*
 * Font wraps either a shared glyph table or shared outlines. A table, when set, decides both Draws
 * and TextFor; otherwise the outlines do, and a font with neither draws nothing.
 */
#include "font/Font.h"

#include "base/Latin1.h"
#include "font/DrawnCodes.h"

Font Font::FromTable(std::shared_ptr<const GlyphTable> table) {
    Font font;
    font.table_ = std::move(table);
    return font;
}

Font Font::FromOutlines(std::shared_ptr<const OutlineFont> outlines) {
    Font font;
    font.outlines_ = std::move(outlines);
    return font;
}

bool Font::Draws(char32_t c) const {
    if (table_) {
        // Codes of 256 and up are refused before the table is indexed.
        return c < 256 && IsDrawnCode(static_cast<unsigned char>(c)) && !table_->Glyphs[c].empty();
    }
    return outlines_ && IsDrawnCodePoint(c) && outlines_->HasCharacter(c);
}

std::string Font::TextFor(std::string_view utf8) const {
    if (table_)
        return Utf8ToLatin1(utf8);
    return std::string(utf8);
}
