/*
 * Caches each glyph's outline, and its flattened strokes and closed contours keyed by glyph and
 * exact tolerance, all under one lock. Strokes and Contours take the lock, then read the outline
 * through OutlineLocked on first use. Prepare must run after the font can read glyphs: it
 * classifies the font first, so that the H it then measures is flattened with the matching Doubled
 * mode.
 */
#include "font/OutlineFont.h"

#include <algorithm>

namespace {

// Flattened glyphs kept before the cache starts afresh (a window trying
// many heights would otherwise keep every one).
constexpr std::size_t kMostFlatGlyphs = 8192;

}  // namespace

// The caller must hold lock_. The returned reference stays valid as other glyphs are added,
// because std::map does not move its nodes.
const GlyphOutline& OutlineFont::OutlineLocked(std::uint32_t glyph) const {
    auto found = outlines_.find(glyph);
    if (found == outlines_.end())
        found = outlines_.emplace(glyph, ReadOutline(glyph)).first;
    return found->second;
}

std::shared_ptr<const FlatGlyph> OutlineFont::Strokes(std::uint32_t glyph, double tolerance) const {
    const std::lock_guard<std::mutex> guard(lock_);
    const auto key = std::make_pair(glyph, tolerance);
    // The tolerance is matched exactly, so 0.1 and 0.1000001 are flattened and cached separately.
    if (const auto found = flat_.find(key); found != flat_.end())
        return found->second;
    // The whole cache is dropped at once. Glyphs already handed out stay alive through their
    // shared_ptr.
    if (flat_.size() >= kMostFlatGlyphs)
        flat_.clear();
    auto flat = std::make_shared<const FlatGlyph>(
        FlattenOutline(OutlineLocked(glyph), tolerance, SameWithin(),
                       // An outline font's contours are shapes: none lies
                       // along another to be cut once.
                       singleLine_ ? Doubled::CutOnce : Doubled::KeepContoursWhole));
    flat_.emplace(key, flat);
    return flat;
}

std::shared_ptr<const ClosedGlyph> OutlineFont::Contours(std::uint32_t glyph,
                                                         double tolerance) const {
    const std::lock_guard<std::mutex> guard(lock_);
    const auto key = std::make_pair(glyph, tolerance);
    if (const auto found = closed_.find(key); found != closed_.end())
        return found->second;
    if (closed_.size() >= kMostFlatGlyphs)
        closed_.clear();
    auto closed =
        std::make_shared<const ClosedGlyph>(FlattenClosed(OutlineLocked(glyph), tolerance));
    closed_.emplace(key, closed);
    return closed;
}

void OutlineFont::Prepare() {
    singleLine_ = ClassifySingleLine();
    if (const std::optional<std::uint32_t> h = GlyphOf(U'H')) {
        // The tolerance is a thousandth of an em, for example 2.048 units at 2048 units per em.
        const std::shared_ptr<const FlatGlyph> flat = Strokes(*h, 1e-3 * unitsPerEm_);
        if (!flat->Pieces.empty()) {
            // Starting from a real piece rather than zero lets a glyph lying wholly below the
            // baseline give top ≤ 0 and fall back.
            double top = flat->Pieces.front().StartY;
            for (const GlyphStrokes::Piece& p : flat->Pieces)
                top = std::max({top, p.StartY, p.EndY});
            if (top > 0.0) {
                textHeight_ = top;
                return;
            }
        }
    }
    const std::optional<double> cap = DeclaredCapHeight();
    // With 2048 units per em and no usable cap height, the text height is 1433.6.
    textHeight_ = cap && *cap > 0.0 ? *cap : 0.7 * unitsPerEm_;
}

bool OutlineFont::ClassifySingleLine() const {
    bool any = false;
    for (const char32_t c : {U'H', U'I', U'l', U'1'}) {
        const std::optional<std::uint32_t> glyph = GlyphOf(c);
        if (!glyph)
            continue;
        any = true;
        GlyphOutline outline;
        {
            const std::lock_guard<std::mutex> guard(lock_);
            // The outline is copied out under the lock so that flattening runs without holding it.
            // The result is not cached, and it always uses CutOnce.
            outline = OutlineLocked(*glyph);
        }
        if (FlattenOutline(outline, 1e-3 * unitsPerEm_, SameWithin()).EnclosesArea)
            return false;
    }
    // False when the font has none of the four characters.
    return any;
}

std::vector<char32_t> OutlineFont::Undrawn(std::u32string_view line) const {
    std::vector<char32_t> undrawn;
    for (const char32_t c : line) {
        // The linear search keeps the characters in the order they first appear.
        if (!HasCharacter(c) && std::find(undrawn.begin(), undrawn.end(), c) == undrawn.end())
            undrawn.push_back(c);
    }
    return undrawn;
}
