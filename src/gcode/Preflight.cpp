#include "gcode/Preflight.h"

#include <algorithm>
#include <cstdio>

#include "base/Latin1.h"
#include "base/Numbers.h"
#include "font/Layout.h"

namespace {

std::string Formatted(double value) {
    const Result<std::string> text = FormatNumber(value);
    return text ? text.Value() : std::string("(beyond the range of numbers)");
}

// A rate as the 32-bit value the program will hold; one beyond that range
// is the body writer's failure, not a finding here.
bool RateNotAboveZero(double rate) {
    const Result<float> single = RoundToSingle(rate);
    return single && !(single.Value() > 0.0f);
}

std::string Quoted(char32_t codePoint) {
    std::string utf8;
    if (codePoint < 0x80) {
        utf8 += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        utf8 += static_cast<char>(0xC0 | (codePoint >> 6));
        utf8 += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        utf8 += static_cast<char>(0xE0 | (codePoint >> 12));
        utf8 += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        utf8 += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        utf8 += static_cast<char>(0xF0 | (codePoint >> 18));
        utf8 += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        utf8 += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        utf8 += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(codePoint));
    // Control characters are named by their code alone.
    if (codePoint < 32 || (codePoint >= 127 && codePoint < 160))
        return code;
    return "\"" + utf8 + "\" (" + code + ")";
}

// The characters of the text that layout drops: outside Latin-1, control
// codes (line breaks apart), and those the font does not define.
template <class Drawn>
std::vector<char32_t> UndrawnCharacters(std::string_view text, Drawn drawnBy) {
    std::vector<char32_t> undrawn;
    for (const char32_t c : DecodeUtf8(text)) {
        if (c == '\r' || c == '\n')
            continue;
        const bool drawn = drawnBy(c);
        if (!drawn && std::find(undrawn.begin(), undrawn.end(), c) == undrawn.end())
            undrawn.push_back(c);
    }
    return undrawn;
}

}  // namespace

std::vector<PreflightFinding> PreflightFindings(const PreflightInput& input) {
    std::vector<PreflightFinding> findings;
    if (!input.FontLoaded)
        findings.push_back({"The character file is not loaded."});
    if (input.Strokes == 0)
        findings.push_back({"The drawing has no strokes: the program would cut nothing."});
    const GCodeParams& p = input.Params;
    if (!(p.ZRetract > p.ZDepth)) {
        findings.push_back({"Z Retract " + Formatted(p.ZRetract) + " is not above Z Depth " +
                                Formatted(p.ZDepth) +
                                ": rapid moves would run at the cutting depth.",
                            true});
    }
    if (RateNotAboveZero(p.Feedrate))
        findings.push_back({"Feedrate " + Formatted(p.Feedrate) + " is not above 0.", true});
    if (RateNotAboveZero(p.PlungeRate)) {
        findings.push_back(
            {"Plunge Feedrate " + Formatted(p.PlungeRate) + " is not above 0.", true});
    }
    if (input.Height == 0.0)
        findings.push_back({"The text height is 0: every stroke collapses onto the anchor."});
    if ((input.Glyphs != nullptr || input.Source != nullptr) && input.FontLoaded) {
        const std::vector<char32_t> undrawn =
            input.Source != nullptr
                ? UndrawnCharacters(input.Text, [&](char32_t c) { return input.Source->Draws(c); })
                : UndrawnCharacters(input.Text, [&](char32_t c) {
                      return c < 256 && IsDrawnCode(static_cast<unsigned char>(c)) &&
                             !input.Glyphs->Glyphs[c].empty();
                  });
        if (!undrawn.empty()) {
            std::string line = "The font does not draw these characters, which are left out: ";
            for (std::size_t i = 0; i < undrawn.size(); ++i) {
                if (i > 0)
                    line += ", ";
                line += Quoted(undrawn[i]);
            }
            line += '.';
            findings.push_back({line});
        }
    }
    return findings;
}
