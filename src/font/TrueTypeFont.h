#pragma once

#include <memory>
#include <string>

#include "base/Result.h"
#include "font/OutlineFont.h"

// A TrueType or OpenType face (of a collection too), its outlines read with
// FreeType and its lines shaped with HarfBuzz, left to right.
class TrueTypeFont final : public OutlineFont {
  public:
    // The face `index` of the font file's bytes; `name` stands when the face
    // names no family.
    static Result<std::shared_ptr<const TrueTypeFont>> FromBytes(std::string bytes, unsigned index,
                                                                 const std::string& name);
    ~TrueTypeFont() override;

    bool HasCharacter(char32_t c) const override;
    std::vector<ShapedGlyph> Shape(std::u32string_view line) const override;

  private:
    struct Handles;
    TrueTypeFont(std::string name, double unitsPerEm, std::unique_ptr<Handles> handles);

    std::optional<std::uint32_t> GlyphOf(char32_t c) const override;
    std::optional<double> DeclaredCapHeight() const override { return capHeight_; }
    GlyphOutline ReadOutline(std::uint32_t glyph) const override;

    std::unique_ptr<Handles> handles_;
    std::optional<double> capHeight_;
};
