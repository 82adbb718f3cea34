/*
 * Checks a program's inputs before it is built and returns the problems as findings.
 * PreflightFindings runs the checks in a fixed order: font and stroke state, Z and rate settings,
 * characters the font leaves out, glyphs it holds with a fault, the surface, coordinate reach,
 * plate size, text on an arc, and real-time bytes in the header and footer. Only the Z and rate
 * findings are built with a second value of true. ReachOf and Widen measure the drawing's extent.
 */
#include "gcode/Preflight.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <unordered_set>

#include "base/Latin1.h"
#include "base/Numbers.h"
#include "font/Font.h"
#include "font/Layout.h"
#include "gcode/ProgramUnit.h"

namespace {

std::string Formatted(double value) {
    // A failed format still yields a readable phrase, so the message can be built.
    const Result<std::string> text = FormatNumber(value);
    return text ? text.Value() : std::string("(beyond the range of numbers)");
}

// A rate as the 32-bit value the program will hold; one beyond that range
// is the body writer's failure, not a finding here.
bool RateNotAboveZero(double rate) {
    const Result<float> single = RoundToSingle(rate);
    // Written as !(x > 0), so a nan value also counts as not above zero.
    return single && !(single.Value() > 0.0f);
}

// The characters of the text that layout drops: outside Latin-1, control
// codes (line breaks apart), and those the font does not define.
template <class Drawn>
std::vector<char32_t> UndrawnCharacters(std::string_view text, Drawn drawnBy) {
    std::vector<char32_t> undrawn;
    for (const char32_t c : DecodeUtf8(text)) {
        // Line breaks are not characters to draw and are never reported.
        if (c == '\r' || c == '\n')
            continue;
        const bool drawn = drawnBy(c);
        // The linear search keeps each character once, in first-seen order.
        if (!drawn && std::find(undrawn.begin(), undrawn.end(), c) == undrawn.end())
            undrawn.push_back(c);
    }
    return undrawn;
}

// The same for an outline font, which shapes each line as a whole: a
// character it lacks may still be drawn composed with its neighbours.
std::vector<char32_t> UnshapedCharacters(std::string_view text, const OutlineFont& font) {
    std::vector<char32_t> undrawn;
    auto add = [&](char32_t c) {
        if (std::find(undrawn.begin(), undrawn.end(), c) == undrawn.end())
            undrawn.push_back(c);
    };
    std::u32string line;
    auto shapeLine = [&] {
        for (const char32_t c : font.Undrawn(line))
            add(c);
        line.clear();
    };
    // The text is cut into lines at CR and LF, and each line is shaped whole by font.Undrawn. A
    // code point that IsDrawnCodePoint rejects is reported at once and kept out of the line, so it
    // can come before undrawn characters that precede it in its line.
    for (const char32_t c : DecodeUtf8(text)) {
        if (c == '\r' || c == '\n') {
            shapeLine();
        } else if (!IsDrawnCodePoint(c)) {
            add(c);
        } else {
            line += c;
        }
    }
    // The last line has no break after it; empty text shapes one empty line.
    shapeLine();
    return undrawn;
}

std::string UndrawnList(const std::vector<char32_t>& undrawn) {
    std::string line;
    for (std::size_t i = 0; i < undrawn.size(); ++i) {
        if (i > 0)
            line += ", ";
        line += QuotedCharacter(undrawn[i]);
    }
    return line;
}

// Glyphs of the text the font holds with a fault (path data broken off,
// say): drawn, but not as the font meant them. Each once, in the text's
// order.
void CheckGlyphs(const PreflightInput& input, std::vector<PreflightFinding>& findings) {
    // Only an outline source has glyph faults to report.
    const OutlineFont* outlines = input.Source != nullptr ? input.Source->Outlines() : nullptr;
    if (outlines == nullptr)
        return;
    std::unordered_set<char32_t> checked;
    for (const char32_t c : DecodeUtf8(input.Text)) {
        // insert fails for a repeat, so each character is looked at once; characters the source
        // does not draw are skipped.
        if (!checked.insert(c).second || !input.Source->Draws(c))
            continue;
        // An empty string means the glyph has no fault.
        if (const std::string fault = outlines->FaultOf(c); !fault.empty())
            findings.push_back({QuotedCharacter(c) + ": " + fault + "."});
    }
}

// Rapids at or under the surface run along the work; a depth at or above
// it cuts air.
void CheckSurface(const GCodeParams& p, std::vector<PreflightFinding>& findings) {
    // The tests are negated, so a nan setting is reported too.
    if (!(p.ZRetract > 0.0)) {
        findings.push_back({"Z Retract " + Formatted(p.ZRetract) +
                                " is at or below the surface (Z 0): rapid moves would run "
                                "along the work.",
                            true});
    }
    if (!(p.ZDepth < 0.0)) {
        findings.push_back({"Z Depth " + Formatted(p.ZDepth) +
                                " is at or above the surface (Z 0): the tool would cut nothing.",
                            true});
    }
}

void CheckCoordinates(const PreflightInput& input, std::vector<PreflightFinding>& findings) {
    const GCodeParams& p = input.Params;
    // The approach counts only when it lies strictly between depth and retract, the case in which
    // the body writes an approach line.
    const bool approachWritten = p.ZApproach < p.ZRetract && p.ZApproach > p.ZDepth;
    double z = std::max(std::fabs(p.ZRetract), std::fabs(p.ZDepth));
    if (approachWritten)
        z = std::max(z, std::fabs(p.ZApproach));
    const std::pair<const char*, double> axes[] = {
        {"X", input.ReachX}, {"Y", input.ReachY}, {"Z", z}};
    for (const auto& [axis, reach] : axes) {
        // The negated test also flags nan and infinite reaches.
        if (!(reach < kCoordinateLimit)) {
            findings.push_back({std::string("The program writes ") + axis + " " + Formatted(reach) +
                                " (in magnitude): no engraving machine travels 10,000 units, "
                                "and a controller cannot hold such a number exactly."});
        }
    }
}

// A plate beyond the limit is most often a height typed for the other
// unit; the limit is exact in inches too.
void CheckPlateSize(const PreflightInput& input, std::vector<PreflightFinding>& findings) {
    // An explicit Unit wins over the one read from the header.
    const LengthUnit unit = input.Unit ? *input.Unit : ProgramUnitOf(input.Header);
    const bool inches = unit == LengthUnit::Inches;
    // At 25.4 mm per inch, a limit of 1000 mm would be about 39.37 in.
    const double limit = inches ? kPlateLimitMm / 25.4 : kPlateLimitMm;
    // A nan size fails both tests and is not reported.
    if (!(input.PlateWidth > limit) && !(input.PlateHeight > limit))
        return;
    const char* name = inches ? " in" : " mm";
    std::string size = Formatted(input.PlateWidth) + " x " + Formatted(input.PlateHeight) + name;
    // Inch sizes are repeated in mm; 40 in is 1016 mm.
    if (inches)
        size += " (" + Formatted(input.PlateWidth * 25.4) + " x " +
                Formatted(input.PlateHeight * 25.4) + " mm)";
    findings.push_back({"The plate is " + size +
                        ", larger than 1,000 mm: are the lengths in the program's unit?"});
}

std::string ByteName(unsigned char byte) {
    if (byte >= 0x20 && byte < 0x7F)
        return std::string("\"") + static_cast<char>(byte) + "\"";
    // Printable ASCII is quoted; any other byte is shown in hex, e.g. 0xC3 as "byte 0xC3".
    char code[16];
    std::snprintf(code, sizeof code, "byte 0x%02X", static_cast<unsigned>(byte));
    return code;
}

// Each line of a header or footer that holds a real-time byte, once.
void CheckRealTimeBytes(std::string_view text, const char* part,
                        std::vector<PreflightFinding>& findings) {
    // Lines count from 1; CR LF is one break, and a lone CR or LF is another.
    std::size_t line = 1;
    std::string named;
    std::vector<unsigned char> seen;
    auto finishLine = [&] {
        if (!named.empty()) {
            findings.push_back({std::string(part) + " line " + std::to_string(line) + " holds " +
                                named +
                                ", which a controller acts on the moment it arrives (status, "
                                "feed hold, resume, reset or a state change), comment or not."});
        }
        named.clear();
        seen.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '\r' || byte == '\n') {
            finishLine();
            if (byte == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            ++line;
            continue;
        }
        // Each distinct real-time byte is named once per line, in first-seen order, and each line
        // gives at most one finding.
        if (IsRealTimeByte(byte) && std::find(seen.begin(), seen.end(), byte) == seen.end()) {
            seen.push_back(byte);
            named += named.empty() ? "" : ", ";
            named += ByteName(byte);
        }
    }
    // This reports a last line that has no trailing break; after a trailing break, the empty last
    // line adds nothing.
    finishLine();
}

// Text on an arc: a line whose inner side reaches the centre turns inside
// out; one longer than its circle wraps round over itself.
void CheckArc(const PreflightInput& input, std::vector<PreflightFinding>& findings) {
    const double radius = input.Layout.ArcRadius;
    // A zero or non-finite radius, or no glyph source, skips the check.
    if (radius == 0.0 || (input.Glyphs == nullptr && input.Source == nullptr) ||
        !std::isfinite(radius))
        return;
    // The source's text is used when there is one; otherwise the text is converted to Latin-1 and
    // measured with Glyphs.
    const std::vector<LineMeasure> lines =
        input.Source != nullptr
            ? MeasureLines(input.Source->TextFor(input.Text), input.Height, input.Layout,
                           *input.Source)
            : MeasureLines(Utf8ToLatin1(input.Text), input.Height, input.Layout, *input.Glyphs);
    const double height = std::fabs(input.Height);
    for (std::size_t k = 0; k < lines.size(); ++k) {
        // Outward letters (radius > 0) stand on their baseline; inward ones
        // hang from it towards the centre.
        const double baseline =
            radius > 0.0 ? radius + lines[k].BaselineOffset : -radius - lines[k].BaselineOffset;
        // Example: radius -20, offset 0 and height 25 give baseline 20 and an inner side of 20 -
        // 25 = -5, so the line reaches the centre.
        const double inner = radius > 0.0 ? baseline : baseline - height;
        const std::string name = lines.size() == 1 ? "The text" : "Line " + std::to_string(k + 1);
        if (!(inner > 0.0)) {
            findings.push_back({name + " reaches the centre of the arc (its inner side at radius " +
                                Formatted(inner) + "): its letters would turn inside out."});
            // A line that turns inside out is not also checked for wrapping.
            continue;
        }
        // This is the circumference at the baseline; e.g. baseline 10 gives about 62.83, and a
        // wider line overlaps itself.
        const double round = 2.0 * std::numbers::pi * baseline;
        if (lines[k].Width > round) {
            findings.push_back({name + " is " + Formatted(lines[k].Width) +
                                " wide, more than once round its arc (" + Formatted(round) +
                                "): it would run over itself."});
        }
    }
}

}  // namespace

std::string QuotedCharacter(char32_t codePoint) {
    const std::string utf8 = EncodeUtf8(codePoint);
    char code[16];
    // %04X gives at least four digits: "A" is shown as "A" (U+0041), and 0x10000 as U+10000.
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(codePoint));
    // Control characters are named by their code alone.
    if (codePoint < 32 || (codePoint >= 127 && codePoint < 160))
        return code;
    return "\"" + utf8 + "\" (" + code + ")";
}

bool IsRealTimeByte(unsigned char byte) {
    // Every byte from 0x80 up counts, so any non-ASCII UTF-8 text in a header or footer is
    // reported.
    return byte == '?' || byte == '!' || byte == '~' || byte == 0x18 || byte >= 0x80;
}

void Widen(DrawingReach& reach, const Segment& s) {
    // X and Y keep the largest magnitude; the Min and Max fields keep the bounding box.
    reach.X = std::max({reach.X, std::fabs(s.Start.X), std::fabs(s.End.X)});
    reach.Y = std::max({reach.Y, std::fabs(s.Start.Y), std::fabs(s.End.Y)});
    reach.MinX = std::min({reach.MinX, s.Start.X, s.End.X});
    reach.MaxX = std::max({reach.MaxX, s.Start.X, s.End.X});
    reach.MinY = std::min({reach.MinY, s.Start.Y, s.End.Y});
    reach.MaxY = std::max({reach.MaxY, s.Start.Y, s.End.Y});
}

DrawingReach ReachOf(const SegmentList& segments) {
    DrawingReach reach;
    // Only the first RealSegmentCount elements are measured.
    const std::size_t count = RealSegmentCount(segments);
    for (std::size_t i = 0; i < count; ++i)
        Widen(reach, segments.Elements[i]);
    return reach;
}

std::vector<PreflightFinding> PreflightFindings(const PreflightInput& input) {
    std::vector<PreflightFinding> findings;
    if (!input.FontLoaded)
        findings.push_back({"The character file is not loaded."});
    if (input.Strokes == 0)
        findings.push_back({"The drawing has no strokes: the program would cut nothing."});
    const GCodeParams& p = input.Params;
    // The negated test also reports equal heights and nan settings.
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
    // Only an exact zero is reported; a tiny height passes.
    if (input.Height == 0.0)
        findings.push_back({"The text height is 0: every stroke collapses onto the anchor."});
    if ((input.Glyphs != nullptr || input.Source != nullptr) && input.FontLoaded) {
        // There are three cases. An outline font shapes whole lines, another source answers per
        // character, and a bare glyph table needs a code below 256 that IsDrawnCode accepts and a
        // non-empty glyph.
        const std::vector<char32_t> undrawn =
            input.Source != nullptr && input.Source->Outlines() != nullptr
                ? UnshapedCharacters(input.Text, *input.Source->Outlines())
            : input.Source != nullptr
                ? UndrawnCharacters(input.Text, [&](char32_t c) { return input.Source->Draws(c); })
                : UndrawnCharacters(input.Text, [&](char32_t c) {
                      return c < 256 && IsDrawnCode(static_cast<unsigned char>(c)) &&
                             !input.Glyphs->Glyphs[c].empty();
                  });
        // Character by character gives one finding per character; otherwise a single finding lists
        // them all.
        if (input.CharacterByCharacter) {
            for (const char32_t c : undrawn)
                findings.push_back({QuotedCharacter(c) + " is not in the font and is left out."});
        } else if (!undrawn.empty()) {
            findings.push_back({"The font does not draw these characters, which are left out: " +
                                UndrawnList(undrawn) + "."});
        }
    }
    if (input.FontLoaded)
        CheckGlyphs(input, findings);
    // These checks run whatever the font state.
    CheckSurface(p, findings);
    CheckCoordinates(input, findings);
    CheckPlateSize(input, findings);
    CheckArc(input, findings);
    CheckRealTimeBytes(input.Header, "Header", findings);
    CheckRealTimeBytes(input.Footer, "Footer", findings);
    return findings;
}
