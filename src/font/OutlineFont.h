#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "font/ClosedOutline.h"
#include "font/Outline.h"

// One glyph of a shaped line, in font units.
struct ShapedGlyph {
    std::uint32_t Glyph = 0;
    char32_t Character = 0;  // the character it draws, or the first of them
    double Advance = 0.0;    // the pen's move after it, kerning included
    double OffsetX = 0.0;
    double OffsetY = 0.0;
    bool StartsCharacter = true;  // false for a mark on the glyph before
};

// A font whose glyphs are outlines or paths (SVG, TrueType, OpenType). It
// never changes once made, so threads may share it: glyphs are read on
// first use into a cache under a lock.
class OutlineFont {
  public:
    virtual ~OutlineFont() = default;
    OutlineFont(const OutlineFont&) = delete;
    OutlineFont& operator=(const OutlineFont&) = delete;

    // A name for captions and messages.
    const std::string& Name() const { return name_; }
    double UnitsPerEm() const { return unitsPerEm_; }
    // The text height in font units: the top of the H, else the declared
    // cap height, else 0.7 em.
    double TextHeight() const { return textHeight_; }

    virtual bool HasCharacter(char32_t c) const = 0;

    // Lays a line out left to right. What the font cannot draw, even
    // composed with its neighbours, is left out.
    virtual std::vector<ShapedGlyph> Shape(std::u32string_view line) const = 0;

    // The characters of a line that shaping leaves out, each once.
    virtual std::vector<char32_t> Undrawn(std::u32string_view line) const;

    // The strokes of a glyph, curves within `tolerance` font units.
    std::shared_ptr<const FlatGlyph> Strokes(std::uint32_t glyph, double tolerance) const;

    // The contours of a glyph as closed polygons, curves within `tolerance`
    // font units, for carving its filled shape.
    std::shared_ptr<const ClosedGlyph> Contours(std::uint32_t glyph, double tolerance) const;

    // Whether the font draws its letters as strokes rather than as filled
    // shapes: told once, as the font is read.
    bool IsSingleLine() const { return singleLine_; }

    // What is wrong with the glyph of `c` as the file holds it, for a
    // warning (its outline cut short by an error, say); empty if nothing.
    virtual std::string FaultOf(char32_t) const { return {}; }

  protected:
    OutlineFont(std::string name, double unitsPerEm)
        : name_(std::move(name)), unitsPerEm_(unitsPerEm > 0 ? unitsPerEm : 1000.0) {}

    // Called once the font can read glyphs, before it is handed out: tells
    // a single-line font from an outline font and measures the text height.
    void Prepare();

    virtual std::optional<std::uint32_t> GlyphOf(char32_t c) const = 0;
    virtual std::optional<double> DeclaredCapHeight() const = 0;
    // Called under the cache's lock, so that a source need not be
    // thread-safe itself.
    virtual GlyphOutline ReadOutline(std::uint32_t glyph) const = 0;
    // Whether the font is single-line; by default, whether H, I, l and 1
    // (those it has) are drawn without a closed contour enclosing area.
    virtual bool ClassifySingleLine() const;

  private:
    double SameWithin() const { return 1e-6 * unitsPerEm_; }
    const GlyphOutline& OutlineLocked(std::uint32_t glyph) const;

    std::string name_;
    double unitsPerEm_;
    double textHeight_ = 0.0;
    bool singleLine_ = false;

    mutable std::mutex lock_;
    mutable std::map<std::uint32_t, GlyphOutline> outlines_;
    mutable std::map<std::pair<std::uint32_t, double>, std::shared_ptr<const FlatGlyph>> flat_;
    mutable std::map<std::pair<std::uint32_t, double>, std::shared_ptr<const ClosedGlyph>> closed_;
};
