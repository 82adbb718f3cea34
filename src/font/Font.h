#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "font/GlyphTable.h"
#include "font/OutlineFont.h"

// The font layout draws with: a character file's glyph table, laid out as
// it always was, or an outline source (SVG, TrueType, OpenType). Either
// way it is shared and never changed, so copies are cheap and threads may
// hold the same font.
class Font {
  public:
    Font() = default;  // no font: draws nothing
    static Font FromTable(std::shared_ptr<const GlyphTable> table);
    static Font FromOutlines(std::shared_ptr<const OutlineFont> outlines);

    // Exactly one of these is set for a loaded font.
    const GlyphTable* Table() const { return table_.get(); }
    const OutlineFont* Outlines() const { return outlines_.get(); }
    bool Loaded() const { return table_ || outlines_; }

    // Whether layout draws `c` (a Latin-1 code for a table, a Unicode code
    // point otherwise).
    bool Draws(char32_t c) const;

    // The text as this font reads it: Latin-1 for a table, UTF-8 otherwise.
    std::string TextFor(std::string_view utf8) const;

  private:
    std::shared_ptr<const GlyphTable> table_;
    std::shared_ptr<const OutlineFont> outlines_;
};
