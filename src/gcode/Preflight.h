#pragma once

#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/LengthUnit.h"
#include "font/Font.h"
#include "font/GlyphTable.h"
#include "font/TextLayout.h"
#include "gcode/GCodeParams.h"
#include "geometry/SegmentList.h"

// What a conversion is about to use: checked before a program is written so
// that a first run never sends rapid moves at the cutting depth or F0 feeds
// to a machine without a word.
struct PreflightInput {
    bool FontLoaded = false;
    std::size_t Strokes = 0;  // real segments of the drawing
    GCodeParams Params;
    double Height = 0.0;
    std::string_view Text;  // UTF-8, as typed
    const GlyphTable* Glyphs = nullptr;
    const Font* Source = nullptr;  // when set, the font instead of Glyphs
    // The header and footer as the program holds them.
    std::string_view Header;
    std::string_view Footer;
    // The largest magnitude of X and of Y the drawing writes (DrawingReach).
    double ReachX = 0.0;
    double ReachY = 0.0;
    // The width and height of one plate (of each plate of a grid, never the
    // whole grid); 0 when not known.
    double PlateWidth = 0.0;
    double PlateHeight = 0.0;
    // The program's unit; the header's (ProgramUnitOf) when unset.
    std::optional<LengthUnit> Unit;
    // For the checks of text on an arc; a straight layout has none.
    TextLayout Layout;
    // One finding for each character left out, so that a series can name
    // the plates of each; otherwise one finding lists them all.
    bool CharacterByCharacter = false;
};

// One thing that is wrong, in one line. Machine findings are about the
// rates, retract and depth, which a machine preset sets right.
struct PreflightFinding {
    std::string Text;
    bool Machine = false;
};

// Every finding, in a fixed order; none when all is well.
std::vector<PreflightFinding> PreflightFindings(const PreflightInput& input);

// A character for a finding: "é" (U+00E9); a control character by its
// code alone.
std::string QuotedCharacter(char32_t codePoint);

// From this magnitude on a coordinate is taken for a mistake: no engraving
// machine travels 10 m (or 10,000 inches), and a controller's 32-bit
// numbers no longer hold the fraction.
inline constexpr double kCoordinateLimit = 10000.0;

// A plate wider or taller than this many millimetres is taken for lengths
// typed in the wrong unit: 10 typed as millimetres under an inch header
// makes a plate of 250 mm per letter.
inline constexpr double kPlateLimitMm = 1000.0;

// The largest magnitudes of X and Y among the real segments' end points,
// and the box they lie in.
struct DrawingReach {
    double X = 0.0;
    double Y = 0.0;
    double MinX = std::numeric_limits<double>::infinity();
    double MinY = std::numeric_limits<double>::infinity();
    double MaxX = -std::numeric_limits<double>::infinity();
    double MaxY = -std::numeric_limits<double>::infinity();
    // The box's size; 0 without a segment.
    double Width() const { return MaxX >= MinX ? MaxX - MinX : 0.0; }
    double Height() const { return MaxY >= MinY ? MaxY - MinY : 0.0; }
};
DrawingReach ReachOf(const SegmentList& segments);
// Widens `reach` by one segment's points.
void Widen(DrawingReach& reach, const Segment& segment);

// Bytes a controller acts on the moment it receives them, comments or not:
// "?" (status), "!" (feed hold), "~" (resume), 0x18 (reset) and every byte
// from 0x80 up (its extended real-time commands).
bool IsRealTimeByte(unsigned char byte);
