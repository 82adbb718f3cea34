#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/Result.h"
#include "font/OutlineFont.h"

// An SVG font (the <font> element of SVG 1.1): its glyphs' path data is
// read on first use, its <hkern> pairs kern.
class SvgFont final : public OutlineFont {
  public:
    // Reads the first <font> of an SVG document; `name` stands when the
    // font names no family.
    static Result<std::shared_ptr<const SvgFont>> Read(std::string_view document,
                                                       const std::string& name);

    bool HasCharacter(char32_t c) const override;
    std::vector<ShapedGlyph> Shape(std::u32string_view line) const override;

  private:
    struct Glyph {
        std::string Path;
        double Advance = 0.0;
    };
    SvgFont(std::string name, double unitsPerEm) : OutlineFont(std::move(name), unitsPerEm) {}

    std::optional<std::uint32_t> GlyphOf(char32_t c) const override;
    std::optional<double> DeclaredCapHeight() const override { return capHeight_; }
    GlyphOutline ReadOutline(std::uint32_t glyph) const override;

    std::vector<Glyph> glyphs_;
    std::unordered_map<char32_t, std::uint32_t> byCharacter_;
    std::map<std::pair<std::uint32_t, std::uint32_t>, double> kerning_;
    std::optional<double> capHeight_;
};
