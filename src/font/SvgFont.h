#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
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
    // Path data with an error: the glyph is drawn up to it, as SVG renders.
    std::string FaultOf(char32_t c) const override;

  private:
    struct Glyph {
        std::string Path;
        double Advance = 0.0;
        std::string Name;
    };
    // Runs of characters, first and last, in code order.
    using Runs = std::vector<std::pair<char32_t, char32_t>>;
    // An <hkern> over more pairs than are worth listing one by one.
    struct WideKerning {
        std::uint32_t Rule = 0;  // its place among the <hkern>s
        Runs Left;
        Runs Right;
        double K = 0.0;
    };
    // A pair's kerning from the first rule that holds it.
    struct PairKerning {
        std::uint64_t Pair = 0;  // left character above, right below
        std::uint32_t Rule = 0;
        double K = 0.0;
    };
    SvgFont(std::string name, double unitsPerEm) : OutlineFont(std::move(name), unitsPerEm) {}

    std::optional<std::uint32_t> GlyphOf(char32_t c) const override;
    std::optional<double> DeclaredCapHeight() const override { return capHeight_; }
    GlyphOutline ReadOutline(std::uint32_t glyph) const override;

    std::optional<double> KerningOf(char32_t left, char32_t right) const;

    // Read's kerning: a rule's pairs over the font's `characters` (sorted),
    // listed one by one while `listed` stays within bounds, else kept whole.
    void AddKerningRule(std::uint32_t rule, Runs left, Runs right, double k,
                        const std::vector<char32_t>& characters, std::size_t& listed);
    // Sorts the listed pairs, keeping the first rule of each.
    void KeepFirstRuleOfEachPair();

    std::vector<Glyph> glyphs_;
    std::unordered_map<char32_t, std::uint32_t> byCharacter_;
    // Kerning is kept as the rules hold it, each pair listed only for rules
    // of few pairs: one rule over every glyph of a large font would
    // otherwise be millions of pairs.
    std::vector<PairKerning> pairs_;  // by pair, then rule
    std::vector<WideKerning> wide_;   // in the rules' order
    std::optional<double> capHeight_;
};
