#include "font/SvgFont.h"

#include <pugixml.hpp>

#include <cmath>
#include <cstring>

#include "base/Latin1.h"
#include "base/Numbers.h"
#include "font/SvgPath.h"

namespace {

std::optional<double> NumberAttribute(const pugi::xml_node& node, const char* name) {
    const pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute)
        return std::nullopt;
    const Result<double> value = ParseNumber(attribute.value());
    if (!value || !std::isfinite(value.Value()))
        return std::nullopt;
    return value.Value();
}

bool Named(const pugi::xml_node& node, const char* name) {
    // Namespace prefixes ("svg:font") are allowed.
    const char* full = node.name();
    const char* colon = std::strrchr(full, ':');
    return std::strcmp(colon != nullptr ? colon + 1 : full, name) == 0;
}

// The characters of a kerning list: single characters and U+ ranges,
// separated by commas.
std::vector<char32_t> KerningCharacters(std::string_view list) {
    std::vector<char32_t> characters;
    while (!list.empty()) {
        std::size_t comma = list.find(',');
        // A comma standing alone is the character itself.
        if (comma == 0 && (list.size() == 1 || list[1] == ','))
            comma = 1;
        std::string_view item = list.substr(0, comma);
        list.remove_prefix(comma == std::string_view::npos ? list.size()
                                                           : std::min(list.size(), comma + 1));
        while (item.size() > 1 && item.front() == ' ')
            item.remove_prefix(1);
        while (item.size() > 1 && item.back() == ' ')
            item.remove_suffix(1);
        if (item.size() > 2 && (item[0] == 'U' || item[0] == 'u') && item[1] == '+') {
            char32_t first = 0;
            char32_t last = 0;
            std::size_t i = 2;
            for (; i < item.size() && HexDigitValue(item[i]) >= 0 && first < 0x110000; ++i)
                first = first * 16 + static_cast<char32_t>(HexDigitValue(item[i]));
            last = first;
            if (i < item.size() && item[i] == '-') {
                last = 0;
                for (++i; i < item.size() && HexDigitValue(item[i]) >= 0 && last < 0x110000; ++i)
                    last = last * 16 + static_cast<char32_t>(HexDigitValue(item[i]));
            }
            for (char32_t c = first; c <= last && c < 0x110000 && c - first < 0x10000; ++c)
                characters.push_back(c);
            continue;
        }
        const std::u32string decoded = DecodeUtf8(item);
        if (decoded.size() == 1)
            characters.push_back(decoded[0]);
    }
    return characters;
}

std::vector<std::string_view> Names(std::string_view list) {
    std::vector<std::string_view> names;
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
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
    pugi::xml_node face;
    for (const pugi::xml_node child : font.children()) {
        if (Named(child, "font-face")) {
            face = child;
            break;
        }
    }
    const double unitsPerEm = NumberAttribute(face, "units-per-em").value_or(1000.0);
    std::string family = face.attribute("font-family").value();
    if (family.empty())
        family = font.attribute("id").value();
    std::shared_ptr<SvgFont> svg(new SvgFont(family.empty() ? name : family, unitsPerEm));
    svg->capHeight_ = NumberAttribute(face, "cap-height");
    const double defaultAdvance = NumberAttribute(font, "horiz-adv-x").value_or(0.0);

    std::unordered_map<std::string, std::uint32_t> byName;
    std::vector<pugi::xml_node> kerns;
    for (const pugi::xml_node child : font.children()) {
        if (Named(child, "hkern")) {
            kerns.push_back(child);
            continue;
        }
        const bool missing = Named(child, "missing-glyph");
        if (!Named(child, "glyph") && !missing)
            continue;
        // Glyphs for several characters (ligatures) are not used.
        const std::u32string unicode = DecodeUtf8(child.attribute("unicode").value());
        if (!missing && unicode.size() != 1)
            continue;
        Glyph glyph{child.attribute("d").value(),
                    NumberAttribute(child, "horiz-adv-x").value_or(defaultAdvance)};
        const auto id = static_cast<std::uint32_t>(svg->glyphs_.size());
        svg->glyphs_.push_back(std::move(glyph));
        if (!missing)
            svg->byCharacter_.emplace(unicode[0], id);  // the first glyph of a character counts
        if (const char* glyphName = child.attribute("glyph-name").value(); *glyphName != '\0')
            byName.emplace(glyphName, id);
    }
    for (const pugi::xml_node& kern : kerns) {
        const std::optional<double> k = NumberAttribute(kern, "k");
        if (!k)
            continue;
        auto glyphsOf = [&](const char* u, const char* g) {
            std::vector<std::uint32_t> ids;
            for (const char32_t c : KerningCharacters(kern.attribute(u).value())) {
                if (const auto found = svg->byCharacter_.find(c); found != svg->byCharacter_.end())
                    ids.push_back(found->second);
            }
            for (const std::string_view n : Names(kern.attribute(g).value())) {
                if (const auto found = byName.find(std::string(n)); found != byName.end())
                    ids.push_back(found->second);
            }
            return ids;
        };
        for (const std::uint32_t left : glyphsOf("u1", "g1")) {
            for (const std::uint32_t right : glyphsOf("u2", "g2"))
                svg->kerning_.emplace(std::make_pair(left, right), *k);
        }
    }
    svg->Prepare();
    return std::shared_ptr<const SvgFont>(std::move(svg));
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
        if (!id)
            continue;
        if (!shaped.empty() && !kerning_.empty()) {
            const auto kern = kerning_.find({shaped.back().Glyph, *id});
            if (kern != kerning_.end())
                shaped.back().Advance -= kern->second;
        }
        shaped.push_back({*id, c, glyphs_[*id].Advance, 0.0, 0.0, true});
    }
    return shaped;
}

GlyphOutline SvgFont::ReadOutline(std::uint32_t glyph) const {
    if (glyph >= glyphs_.size())
        return {};
    return ReadSvgPath(glyphs_[glyph].Path);
}
