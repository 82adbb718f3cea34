/*
 * Reads an SVG font with pugixml and shapes lines of text with it. Read takes the first <font>
 * element and records its glyphs, keyed by their single character, where the first glyph of a
 * character wins. It also maps glyph names to characters and gathers the <hkern> rules. A rule
 * over few character pairs is expanded into sorted pair entries; a larger rule keeps its character
 * runs. KerningOf looks through both kinds, and the rule that comes first in the file decides.
 * Shape turns characters into glyphs and takes the kerning off the previous glyph's advance.
 * FaultOf and ReadOutline read a glyph's path data only when asked.
 */
#include "font/SvgFont.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "base/Latin1.h"
#include "base/Numbers.h"
#include "font/SvgPath.h"

namespace {

// Gives nullopt when the attribute is absent, cannot be parsed or is not finite, so the caller's
// value_or default applies instead, for example 1000 for units-per-em.
std::optional<double> NumberAttribute(const pugi::xml_node& node, const char* name) {
    const pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute)
        return std::nullopt;
    const Result<double> value = ParseNumber(attribute.value());
    if (!value || !std::isfinite(value.Value()))
        return std::nullopt;
    return value.Value();
}

// Not a Unicode character: a glyph that is not the first of its character.
constexpr char32_t kNoCharacter = 0xFFFFFFFF;

bool Named(const pugi::xml_node& node, const char* name) {
    // Namespace prefixes ("svg:font") are allowed.
    const char* full = node.name();
    const char* colon = std::strrchr(full, ':');
    // Only the part after the last colon is compared, so "svg:font" and "font" both match "font".
    return std::strcmp(colon != nullptr ? colon + 1 : full, name) == 0;
}

using Runs = std::vector<std::pair<char32_t, char32_t>>;

// The characters of a kerning list: single characters and U+ ranges (each
// of at most 65,536 characters), separated by commas, as runs.
Runs KerningCharacters(std::string_view list) {
    Runs characters;
    // Each pass takes one item, up to the next comma.
    while (!list.empty()) {
        std::size_t comma = list.find(',');
        // A comma standing alone is the character itself.
        if (comma == 0 && (list.size() == 1 || list[1] == ','))
            comma = 1;
        std::string_view item = list.substr(0, comma);
        // Drops the item together with its comma, or the whole rest when no comma is left. For
        // "a,,,b": "a" is taken and ",,b" remains; then "," is taken (the standalone-comma case)
        // and "b" remains.
        list.remove_prefix(comma == std::string_view::npos ? list.size()
                                                           : std::min(list.size(), comma + 1));
        // Trimming stops at one character, so an item that is a single space stays as the space
        // character.
        while (item.size() > 1 && item.front() == ' ')
            item.remove_prefix(1);
        while (item.size() > 1 && item.back() == ' ')
            item.remove_suffix(1);
        if (item.size() > 2 && (item[0] == 'U' || item[0] == 'u') && item[1] == '+') {
            char32_t first = 0;
            char32_t last = 0;
            std::size_t i = 2;
            // Hex digits are read until the first character that is not one. The bound on `first`
            // ends the loop before the value can outgrow char32_t; such a value then fails the
            // first <= last test below and is dropped.
            for (; i < item.size() && HexDigitValue(item[i]) >= 0 && first < 0x110000; ++i)
                first = first * 16 + static_cast<char32_t>(HexDigitValue(item[i]));
            last = first;
            if (i < item.size() && item[i] == '-') {
                last = 0;
                for (++i; i < item.size() && HexDigitValue(item[i]) >= 0 && last < 0x110000; ++i)
                    last = last * 16 + static_cast<char32_t>(HexDigitValue(item[i]));
            }
            // Clamps to the last Unicode character and to 65,536 characters from `first`:
            // "U+0-10FFFF" becomes 0 to 0xFFFF. A reversed range such as "U+5A-41" adds nothing.
            last = std::min({last, char32_t{0x10FFFF}, static_cast<char32_t>(first + 0xFFFF)});
            if (first <= last)
                characters.emplace_back(first, last);
            continue;
        }
        // Any other item counts only when it decodes to exactly one character; empty items and
        // items of several characters are dropped.
        const std::u32string decoded = DecodeUtf8(item);
        if (decoded.size() == 1)
            characters.emplace_back(decoded[0], decoded[0]);
    }
    return characters;
}

// Sorts runs and joins those that overlap or touch.
void Join(Runs& runs) {
    std::sort(runs.begin(), runs.end());
    std::size_t kept = 0;
    for (const auto& run : runs) {
        // Runs are sorted by their first character, so overlap or touch with the last kept run is
        // enough: (0x41,0x45) followed by (0x46,0x50) becomes (0x41,0x50).
        if (kept > 0 && run.first <= runs[kept - 1].second + 1)
            runs[kept - 1].second = std::max(runs[kept - 1].second, run.second);
        else
            runs[kept++] = run;
    }
    runs.resize(kept);
}

bool Holds(const Runs& runs, char32_t c) {
    // The runs are sorted and disjoint after Join, so only the run just before the first run
    // starting above `c` can hold it.
    const auto after = std::upper_bound(runs.begin(), runs.end(), c,
                                        [](char32_t x, const auto& run) { return x < run.first; });
    return after != runs.begin() && c <= std::prev(after)->second;
}

// The font's characters (sorted) that lie in the runs.
template <class Each>
void ForEachIn(const Runs& runs, const std::vector<char32_t>& characters, Each each) {
    for (const auto& [first, last] : runs) {
        // Runs are disjoint, so each font character is passed to `each` at most once per side.
        for (auto c = std::lower_bound(characters.begin(), characters.end(), first);
             c != characters.end() && *c <= last; ++c)
            each(*c);
    }
}

std::size_t CountIn(const Runs& runs, const std::vector<char32_t>& characters) {
    std::size_t count = 0;
    for (const auto& [first, last] : runs) {
        // The difference of the two bounds is the number of sorted font characters within [first,
        // last].
        count +=
            static_cast<std::size_t>(std::upper_bound(characters.begin(), characters.end(), last) -
                                     std::lower_bound(characters.begin(), characters.end(), first));
    }
    return count;
}

// A rule of more pairs than this, or one past the total, is kept as its
// runs and looked through when a pair is kerned; the rest are listed by
// pair, as fonts kerned by pairs and small classes are.
constexpr std::size_t kMostListedPerRule = 65536;
// The bound on pairs listed over all rules together.
constexpr std::size_t kMostListed = std::size_t{1} << 20;

std::uint64_t PairKey(char32_t left, char32_t right) {
    // The left character sits in the high 32 bits, so ordering the keys orders pairs by left
    // character, then right.
    return (static_cast<std::uint64_t>(left) << 32) | right;
}

// A few words of the file from `at` for a message, on one line, whole
// characters only.
std::string Excerpt(std::string_view text, std::size_t at) {
    constexpr std::size_t kLongest = 24;
    // An `at` past the end gives an empty excerpt instead of going out of range.
    text.remove_prefix(std::min(at, text.size()));
    std::string excerpt;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // The cut is made only on a byte that starts a character (not 10xxxxxx), so a multi-byte
        // character is never split at the 24-byte limit.
        if (excerpt.size() >= kLongest && (byte & 0xC0) != 0x80) {
            excerpt += "...";
            break;
        }
        // A run of control bytes becomes one space, and no space is put at the start.
        if (byte < 0x20 || byte == 0x7F) {
            if (!excerpt.empty() && excerpt.back() != ' ')
                excerpt += ' ';
        } else {
            excerpt += text[i];
        }
    }
    // A file's bytes need not be UTF-8; the message must be.
    if (!IsValidUtf8(excerpt)) {
        // An `at` that lands inside a character also makes the text invalid, so every non-ASCII
        // byte becomes '?'.
        for (char& c : excerpt) {
            if (static_cast<unsigned char>(c) >= 0x80)
                c = '?';
        }
    }
    return excerpt;
}

std::vector<std::string_view> Names(std::string_view list) {
    std::vector<std::string_view> names;
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        // Unlike KerningCharacters, a name cannot be a comma, and items left empty after trimming
        // are skipped.
        std::string_view name = list.substr(0, comma);
        while (!name.empty() && name.front() == ' ')
            name.remove_prefix(1);
        while (!name.empty() && name.back() == ' ')
            name.remove_suffix(1);
        if (!name.empty())
            names.push_back(name);
        if (comma == std::string_view::npos)
            break;
        list.remove_prefix(comma + 1);
    }
    return names;
}

// The first child of `node` named `name`; an empty node when there is none.
pugi::xml_node FirstChildNamed(const pugi::xml_node& node, const char* name) {
    for (const pugi::xml_node child : node.children()) {
        if (Named(child, name))
            return child;
    }
    // pugixml answers attribute lookups on an empty node with empty attributes, so a missing
    // <font-face> leaves the defaults in force.
    return {};
}

// Kerning goes by character: a glyph is shaped only as the first of its
// character, so a name stands for that character when it names such a
// glyph, and for nothing otherwise.
struct KerningNames {
    // Holds the first glyph that carries each glyph-name.
    std::unordered_map<std::string, std::uint32_t> GlyphByName;
    std::vector<char32_t> CharacterOf;  // by glyph, kNoCharacter for none
};

// One side of an <hkern>: the characters its `characters` attribute lists
// and those its `glyphs` attribute names, joined.
Runs KerningSide(const pugi::xml_node& kern, const char* characters, const char* glyphs,
                 const KerningNames& names) {
    // A missing attribute reads as an empty string, which gives no runs.
    Runs runs = KerningCharacters(kern.attribute(characters).value());
    for (const std::string_view n : Names(kern.attribute(glyphs).value())) {
        if (const auto found = names.GlyphByName.find(std::string(n));
            found != names.GlyphByName.end()) {
            // A name that names a glyph which is not first for its character, or a missing-glyph,
            // adds nothing.
            if (const char32_t c = names.CharacterOf[found->second]; c != kNoCharacter)
                runs.emplace_back(c, c);
        }
    }
    Join(runs);
    return runs;
}

}  // namespace

Result<std::shared_ptr<const SvgFont>> SvgFont::Read(std::string_view document,
                                                     const std::string& name) {
    pugi::xml_document xml;
    const pugi::xml_parse_result parsed =
        xml.load_buffer(document.data(), document.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!parsed)
        return Failure{std::string("not an SVG document: ") + parsed.description()};
    const pugi::xml_node font =
        xml.find_node([](const pugi::xml_node& node) { return Named(node, "font"); });
    if (!font)
        return Failure{"the SVG document holds no <font>"};
    const pugi::xml_node face = FirstChildNamed(font, "font-face");
    const double unitsPerEm = NumberAttribute(face, "units-per-em").value_or(1000.0);
    std::string family = face.attribute("font-family").value();
    if (family.empty())
        family = font.attribute("id").value();
    // The family falls back from font-face to the font's id, then to `name`. The object is built
    // with new because the constructor is private.
    std::shared_ptr<SvgFont> svg(new SvgFont(family.empty() ? name : family, unitsPerEm));
    svg->capHeight_ = NumberAttribute(face, "cap-height");
    const double defaultAdvance = NumberAttribute(font, "horiz-adv-x").value_or(0.0);

    KerningNames names;
    std::vector<pugi::xml_node> kerns;
    for (const pugi::xml_node child : font.children()) {
        // <hkern>s are only gathered here; they are resolved after every glyph name and character
        // is known, because a rule may come before the glyphs it names.
        if (Named(child, "hkern")) {
            kerns.push_back(child);
            continue;
        }
        // A missing-glyph is stored with its name but never entered in byCharacter_, so Shape
        // never reaches it.
        const bool missing = Named(child, "missing-glyph");
        if (!Named(child, "glyph") && !missing)
            continue;
        // Glyphs for several characters (ligatures) are not used.
        const std::u32string unicode = DecodeUtf8(child.attribute("unicode").value());
        if (!missing && unicode.size() != 1)
            continue;
        Glyph glyph{child.attribute("d").value(),
                    NumberAttribute(child, "horiz-adv-x").value_or(defaultAdvance),
                    child.attribute("glyph-name").value()};
        // A glyph's id is its index in glyphs_.
        const auto id = static_cast<std::uint32_t>(svg->glyphs_.size());
        svg->glyphs_.push_back(std::move(glyph));
        if (!missing)
            svg->byCharacter_.emplace(unicode[0], id);  // the first glyph of a character counts
        if (const char* glyphName = child.attribute("glyph-name").value(); *glyphName != '\0')
            names.GlyphByName.emplace(glyphName, id);
    }
    // Only glyphs that are first for their character get one, which is what KerningSide relies on.
    names.CharacterOf.assign(svg->glyphs_.size(), kNoCharacter);
    std::vector<char32_t> characters;
    characters.reserve(svg->byCharacter_.size());
    for (const auto& [c, id] : svg->byCharacter_) {
        names.CharacterOf[id] = c;
        characters.push_back(c);
    }
    // Sorted for the binary searches of CountIn and ForEachIn.
    std::sort(characters.begin(), characters.end());
    std::size_t listed = 0;
    // A rule's number is its position among all <hkern>s, including those skipped below for
    // lacking a usable k.
    for (std::uint32_t rule = 0; rule < kerns.size(); ++rule) {
        const pugi::xml_node& kern = kerns[rule];
        if (const std::optional<double> k = NumberAttribute(kern, "k")) {
            svg->AddKerningRule(rule, KerningSide(kern, "u1", "g1", names),
                                KerningSide(kern, "u2", "g2", names), *k, characters, listed);
        }
    }
    svg->KeepFirstRuleOfEachPair();
    svg->Prepare();
    return std::shared_ptr<const SvgFont>(std::move(svg));
}

void SvgFont::AddKerningRule(std::uint32_t rule, Runs left, Runs right, double k,
                             const std::vector<char32_t>& characters, std::size_t& listed) {
    // Only characters the font has are counted, so a rule that names none of them on either side
    // is dropped.
    const std::size_t lefts = CountIn(left, characters);
    const std::size_t rights = CountIn(right, characters);
    if (lefts == 0 || rights == 0)
        return;
    // The division compares lefts × rights with 65,536 without overflowing: 300 × 300 gives 300 >
    // 218, so that rule is kept as runs. After this test the product is at most 65,536, so the sum
    // cannot overflow.
    if (lefts > kMostListedPerRule / rights || listed + lefts * rights > kMostListed) {
        wide_.push_back({rule, std::move(left), std::move(right), k});
        return;
    }
    listed += lefts * rights;
    ForEachIn(left, characters, [&](char32_t l) {
        ForEachIn(right, characters, [&](char32_t r) {
            pairs_.push_back({PairKey(l, r), rule, k});
        });
    });
}

void SvgFont::KeepFirstRuleOfEachPair() {
    // Sorting by pair, then by rule, puts the earliest rule of each pair first, and std::unique
    // keeps the first of each equal run.
    std::sort(pairs_.begin(), pairs_.end(), [](const auto& a, const auto& b) {
        return a.Pair != b.Pair ? a.Pair < b.Pair : a.Rule < b.Rule;
    });
    pairs_.erase(std::unique(pairs_.begin(), pairs_.end(),
                             [](const auto& a, const auto& b) { return a.Pair == b.Pair; }),
                 pairs_.end());
    // Frees the spare capacity left by the erase, since the list stays fixed from here on.
    pairs_.shrink_to_fit();
}

bool SvgFont::HasCharacter(char32_t c) const {
    return byCharacter_.contains(c);
}

std::optional<std::uint32_t> SvgFont::GlyphOf(char32_t c) const {
    if (const auto found = byCharacter_.find(c); found != byCharacter_.end())
        return found->second;
    return std::nullopt;
}

std::vector<ShapedGlyph> SvgFont::Shape(std::u32string_view line) const {
    std::vector<ShapedGlyph> shaped;
    shaped.reserve(line.size());
    for (const char32_t c : line) {
        const std::optional<std::uint32_t> id = GlyphOf(c);
        // A character without a glyph is left out, and the glyphs on either side of it are then
        // kerned as neighbours.
        if (!id)
            continue;
        if (!shaped.empty() && (!pairs_.empty() || !wide_.empty())) {
            if (const std::optional<double> k = KerningOf(shaped.back().Character, c))
                shaped.back().Advance -= *k;
        }
        shaped.push_back({*id, c, glyphs_[*id].Advance, 0.0, 0.0, true});
    }
    return shaped;
}

std::optional<double> SvgFont::KerningOf(char32_t left, char32_t right) const {
    std::optional<double> k;
    // With no listed match, `before` is the largest value, so every wide rule is looked through.
    std::uint32_t before = std::numeric_limits<std::uint32_t>::max();
    if (!pairs_.empty()) {
        const std::uint64_t key = PairKey(left, right);
        const auto found =
            std::lower_bound(pairs_.begin(), pairs_.end(), key,
                             [](const auto& p, std::uint64_t x) { return p.Pair < x; });
        if (found != pairs_.end() && found->Pair == key) {
            k = found->K;
            before = found->Rule;
        }
    }
    for (const WideKerning& wide : wide_) {
        // wide_ is in rule order, so rules after the listed match can no longer win. Example: a
        // listed match from rule 5, with wide rules 2 and 7: rule 2 is checked, and rule 7 ends
        // the loop.
        if (wide.Rule > before)
            break;
        if (Holds(wide.Left, left) && Holds(wide.Right, right))
            return wide.K;
    }
    return k;
}

std::string SvgFont::FaultOf(char32_t c) const {
    const std::optional<std::uint32_t> id = GlyphOf(c);
    // A character without a glyph reports no fault, as does path data that reads to its end.
    if (!id)
        return {};
    const Glyph& glyph = glyphs_[*id];
    std::optional<std::size_t> errorAt;
    (void)ReadSvgPath(glyph.Path, &errorAt);
    if (!errorAt)
        return {};
    std::string fault = "the glyph";
    if (!glyph.Name.empty())
        fault += " named \"" + Excerpt(glyph.Name, 0) + "\"";
    return fault + " breaks off where its path data reads \"" + Excerpt(glyph.Path, *errorAt) +
           "\"; only what comes before is drawn";
}

GlyphOutline SvgFont::ReadOutline(std::uint32_t glyph) const {
    // An id out of range gives an empty outline.
    if (glyph >= glyphs_.size())
        return {};
    return ReadSvgPath(glyphs_[glyph].Path);
}
