#pragma once

#include <string_view>
#include <vector>

#include "base/Result.h"
#include "font/DrawnCodes.h"
#include "font/GlyphDefinition.h"
#include "font/GlyphTable.h"
#include "font/SegmentSink.h"
#include "font/TextLayout.h"
#include "geometry/Carve.h"
#include "geometry/SegmentList.h"

class Font;

// First line of the box that shows a layout failure.
inline constexpr std::string_view kStringToGeometryFailureHeading = "Error in StringToGeometry ";

// Lays `text` (one byte per character, Latin-1) out in `segments` as one
// line: glyphs scaled so that 21 font units are `height`, the first glyph's
// origin at (anchorX, anchorY). Codes below 32 (line breaks included) and
// 128 to 159 are skipped, and so are codes without a definition. On a
// failure the segments completed before it stay, followed by the spare.
Status StringToGeometry(std::string_view text, double height, double anchorX, double anchorY,
                        const GlyphTable& glyphs, SegmentList& segments);

// The same with line breaks (CR LF, LF or CR) starting new lines, and the
// alignment, spacing, mirror and arc of `layout`. With the default layout
// a text without line breaks gives exactly StringToGeometry's drawing.
Status LayOutText(std::string_view text, double height, double anchorX, double anchorY,
                  const TextLayout& layout, const GlyphTable& glyphs, SegmentList& segments);

// The same, passing each segment on as it is made: nothing is kept.
Status LayOutText(std::string_view text, double height, double anchorX, double anchorY,
                  const TextLayout& layout, const GlyphTable& glyphs, SegmentSink& sink);

// Where each line of a laid-out text stands: its width (from the pen's
// start to the end of the last character's advance, the letter spacing
// after it left out) and its baseline's offset from the anchor's Y, before
// any arc bends it.
struct LineMeasure {
    double Width = 0.0;
    double BaselineOffset = 0.0;
};
std::vector<LineMeasure> MeasureLines(std::string_view text, double height,
                                      const TextLayout& layout, const GlyphTable& glyphs);

// The same for a font of any kind. A character file's table reads `text` as
// Latin-1 and lays it out exactly as above; an outline font reads it as
// UTF-8, draws every character it has, and scales its text height (the top
// of its H) to `height`.
Status LayOutText(std::string_view text, double height, double anchorX, double anchorY,
                  const TextLayout& layout, const Font& font, SegmentSink& sink);
Status LayOutText(std::string_view text, double height, double anchorX, double anchorY,
                  const TextLayout& layout, const Font& font, SegmentList& segments);

// The lines of `text` (as the font reads it, see above) measured in the
// font of any kind.
std::vector<LineMeasure> MeasureLines(std::string_view text, double height,
                                      const TextLayout& layout, const Font& font);

// Whether the font's letters are filled shapes that can be carved: a
// character file or a single-line font fails, naming the font (`fontName`,
// or the font's own name when that is empty).
Status CheckCarvable(const Font& font, std::string_view fontName);

// The text as LayOutText lays it out, each glyph drawn as its outline's
// closed contours (one shape per glyph that has any, filled under the
// nonzero rule) instead of strokes: the same placement, arc and mirror,
// curves within the chord tolerance. Vertices at the font's own corners
// are marked (see FlattenClosed); points made by flattening a curve or
// bending an edge onto the arc are not. Fails as CheckCarvable does for a
// font without closed outlines, and as LayOutText does otherwise. With
// `characters`, appends for each shape the character it draws.
Result<std::vector<CarveShape>> LayOutClosedOutlines(std::string_view text, double height,
                                                     double anchorX, double anchorY,
                                                     const TextLayout& layout, const Font& font,
                                                     std::vector<char32_t>* characters = nullptr);

// Reads the glyph of every character `text` draws and fails, as layout
// would, at the first whose definition holds a number out of range: a
// program streamed as it is made checks its font before its first byte.
Status CheckGlyphsOf(std::string_view text, const GlyphTable& glyphs);
