#pragma once

#include <memory>
#include <string>

#include "base/Result.h"
#include "font/OutlineFont.h"

// A TrueType or OpenType face (of a collection, or a web font, too), its
// outlines read with FreeType and its lines shaped with HarfBuzz, left to
// right.
class TrueTypeFont final : public OutlineFont {
  public:
    // The face `index` of a font file read through its descriptor, which the
    // font then owns: FreeType reads only the parts it needs, so a large
    // collection is not copied whole. `name` stands when the face names no
    // family.
    static Result<std::shared_ptr<const TrueTypeFont>> FromDescriptor(int fd, unsigned index,
                                                                      const std::string& name);
    // The same from the file's bytes held in memory.
    static Result<std::shared_ptr<const TrueTypeFont>> FromBytes(std::string bytes, unsigned index,
                                                                 const std::string& name);
    ~TrueTypeFont() override;

    // How many faces a font file (a collection, or a single font) holds; 0
    // when it is no font FreeType reads.
    static unsigned CountFaces(const std::string& path);

    // FreeType's and HarfBuzz's handles on the face.
    struct Handles;

    bool HasCharacter(char32_t c) const override;
    std::vector<ShapedGlyph> Shape(std::u32string_view line) const override;
    std::vector<char32_t> Undrawn(std::u32string_view line) const override;

  private:
    TrueTypeFont(std::string name, double unitsPerEm, std::unique_ptr<Handles> handles);
    static Result<std::shared_ptr<const TrueTypeFont>> Finish(std::unique_ptr<Handles> handles,
                                                              unsigned index,
                                                              const std::string& name);

    std::optional<std::uint32_t> GlyphOf(char32_t c) const override;
    std::optional<double> DeclaredCapHeight() const override { return capHeight_; }
    GlyphOutline ReadOutline(std::uint32_t glyph) const override;
    bool ClassifySingleLine() const override;
    GlyphOutline Decompose(std::uint32_t glyph, bool openContours) const;
    // Shapes with HarfBuzz; `missing` gets the characters only the font's
    // missing glyph would draw.
    std::vector<ShapedGlyph> ShapeLine(std::u32string_view line,
                                       std::vector<char32_t>* missing) const;

    std::unique_ptr<Handles> handles_;
    std::optional<double> capHeight_;
};
