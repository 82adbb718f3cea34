#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "Failure.h"
#include "GlyphTable.h"
#include "Point3D.h"
#include "SegmentList.h"

// First line of the box that shows a layout failure.
inline constexpr std::string_view kStringToGeometryFailureHeading = "Error in StringToGeometry ";

// Character file.
//
// Loads the character file `name` from `folder` into `glyphs`. Glyph lines
// start with "CHR_", then two hexadecimal digits of the code, then the
// definition. Entries the file does not define keep what they held; after a
// load the space (32) holds "13". Any failure (file missing or unreadable, a
// name that is empty or has a folder part, a code above 128) empties all
// 129 entries. It never reports anything: an empty table draws nothing.
void LoadCharacterFile(std::string_view name, std::string_view folder, GlyphTable& glyphs);

// LoadCharacterFile that also says why a load failed, for callers that must
// fail loudly (the command line). The table ends up the same.
std::optional<Failure> ReadCharacterFile(std::string_view name, std::string_view folder,
                                         GlyphTable& glyphs);

// The characters that make up numbers in a glyph definition.
inline bool IsNumberCharacter(char c) {
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.';
}

// Reads the next number of a glyph definition from the 1-based `position`
// on and moves the position past it. With no number left it returns 0 and
// leaves the position alone. Throws std::overflow_error when the number is
// beyond the range of a double.
double NextNumber(std::string_view definition, std::size_t& position);

// Text layout.
//
// Lays `text` (one byte per character, Latin-1) out in `segments`: glyphs
// scaled so that 21 font units are `height`, the first glyph's origin at
// (anchorX, anchorY). Codes below 32 and above 127 are skipped. On a failure
// the segments completed before it stay, followed by the spare.
std::optional<Failure> StringToGeometry(std::string_view text, double height, double anchorX,
                                        double anchorY, const GlyphTable& glyphs,
                                        SegmentList& segments);

// Rotation about the text anchor.
//
// Polar angle of (dx, dy) in 0 up to 2 pi, with the fixed constants below.
double VectorAngle(double dx, double dy);
double PointAngle(const Point3D& centre, const Point3D& point);
// Turns `point` about `centre` by `angle` degrees, counter-clockwise, through
// polar form. The result's Z is 0. Throws std::overflow_error from Distance.
Point3D RotatePoint(const Point3D& centre, const Point3D& point, double angle);
// Turns every real segment in place; the spare stays as it is.
void RotateGeometry(const Point3D& centre, double angle, SegmentList& segments);

// The constants of the polar angle, kept as the tool has always used them:
// each is the double nearest to its decimal, a few units above the exact value.
inline constexpr double kHalfPi = 1.5707963267948974;
inline constexpr double kPi = 3.141592653589795;
inline constexpr double kThreeHalvesPi = 4.712388980384692;
inline constexpr double kTwoPi = 6.28318530717959;
inline constexpr double kDegreesToRadians = 0.0174532925199433;
