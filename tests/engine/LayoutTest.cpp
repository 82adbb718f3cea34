/*
 * Tests the layout of character-file fonts. NextNumber reads numbers out of a glyph definition.
 * StringToGeometry lays text out as segments: it scales each glyph by height over 21 from an
 * anchor and moves a pen along by each glyph's advance. As the tables show, a definition gives the
 * advance first, then x,y points joined into strokes, with ';' starting a new stroke. Every result
 * list ends with a default Segment after the real strokes.
 */
#include <gtest/gtest.h>

#include "Printers.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "font/CharacterFile.h"
#include "font/Layout.h"
#include "font/Rotation.h"
#include "geometry/Geometry.h"

namespace {

struct NextNumberCase {
    const char* definition;
    std::size_t from;
    double value;
    std::size_t after;
};
void PrintTo(const NextNumberCase& c, std::ostream* os) {
    *os << '"' << c.definition << "\" from " << c.from;
}

class NextNumberTest : public ::testing::TestWithParam<NextNumberCase> {};

TEST_P(NextNumberTest, ReadsOneRunOfNumberCharacters) {
    const NextNumberCase& c = GetParam();
    std::size_t position = c.from;
    EXPECT_EQ(NextNumber(c.definition, position).Value(), c.value) << c.definition;
    EXPECT_EQ(position, c.after) << c.definition;
}

// Positions count from 1 and are left on the character after the run read. From 1 in " 14 1,21"
// the blank is passed, "14" is read and the position is left on the blank at 4. From 6 the comma
// is passed and "21" is read, leaving 9, one past the eight characters. A run such as "1.2.3" or
// "3-4" is consumed whole, though only its leading number is the value. "12 ;;  " from 3 gives 0
// and leaves the position at 3.
INSTANTIATE_TEST_SUITE_P(
    Table, NextNumberTest,
    ::testing::Values(NextNumberCase{" 14 1,21", 1, 14, 4}, NextNumberCase{" 14 1,21", 4, 1, 6},
                      NextNumberCase{" 14 1,21", 6, 21, 9}, NextNumberCase{"1.2.3;", 1, 1.2, 6},
                      NextNumberCase{"x3-4y", 1, 3, 5}, NextNumberCase{"a - b", 1, 0, 4},
                      NextNumberCase{"-1.5", 1, -1.5, 5}, NextNumberCase{"+2", 1, 2, 3},
                      NextNumberCase{".5", 1, 0.5, 3}, NextNumberCase{"1e5", 1, 1, 2},
                      NextNumberCase{"12 ;;  ", 3, 0, 3}, NextNumberCase{"", 1, 0, 1}));

TEST(NextNumber, OverflowIsReported) {
    std::size_t position = 1;
    // Four hundred nines exceed any double, so the read fails instead of giving infinity.
    EXPECT_FALSE(NextNumber(std::string(400, '9'), position));
}

// A small font of the made-up glyphs: T, L and the loader's space.
GlyphTable MadeUpFont() {
    GlyphTable glyphs;
    glyphs.Glyphs['T'] = " 14 1,21 13,21;7,21 7,0";
    glyphs.Glyphs['L'] = " 12 2,21 2,0 10,0";
    glyphs.Glyphs[' '] = "13";
    return glyphs;
}

std::vector<Segment> RealSegments(const SegmentList& list) {
    // Drops the terminating default Segment, which the tests check on its own; the list must hold
    // at least one element.
    return {list.Elements.begin(), list.Elements.end() - 1};
}

TEST(StringToGeometry, WorkedExample) {
    SegmentList list;
    ASSERT_TRUE(StringToGeometry("T L", 42, 100, 50, MadeUpFont(), list));
    // Height 42 over 21 gives scale 2 about the anchor (100, 50), so T's 1,21 lands at (102, 92).
    // T advances 14, so 28, and the space 13, so 26 more; L starts at pen 54, its 2,21 at (158,
    // 92) and its 10,0 at (174, 50). The ';' keeps T's two strokes unjoined: four real segments
    // plus the terminator.
    const std::vector<Segment> expected{{{102, 92, 0}, {126, 92, 0}},
                                        {{114, 92, 0}, {114, 50, 0}},
                                        {{158, 92, 0}, {158, 50, 0}},
                                        {{158, 50, 0}, {174, 50, 0}}};
    ASSERT_EQ(list.Elements.size(), 5u);
    EXPECT_EQ(RealSegments(list), expected);
    EXPECT_EQ(list.Elements.back(), Segment{});
    Extents extents;
    ASSERT_TRUE(ComputeExtents(list, extents));
    EXPECT_EQ(extents.Min, (Point3D{102, 50, 0}));
    EXPECT_EQ(extents.Max, (Point3D{174, 92, 0}));
}

// One glyph "A" with the given definition, laid out at height 21 (scale 1)
// from the origin, followed by "B" (a single stroke at x 0, advance 0) to
// show where the pen stands after A.
struct DefinitionCase {
    const char* name;
    const char* definition;
    const char* text;
    std::vector<Segment> expected;
};
void PrintTo(const DefinitionCase& c, std::ostream* os) {
    *os << c.name;
}

class DefinitionTest : public ::testing::TestWithParam<DefinitionCase> {};

TEST_P(DefinitionTest, StrokesAndAdvance) {
    const DefinitionCase& c = GetParam();
    GlyphTable glyphs;
    glyphs.Glyphs['A'] = c.definition;
    // B's stroke at x 0 with advance 0 marks where the pen stands; the space is defined so blanks
    // in the text advance.
    glyphs.Glyphs['B'] = "0 0,0 0,1";
    glyphs.Glyphs[' '] = "13";
    SegmentList list;
    ASSERT_TRUE(StringToGeometry(c.text, 21, 0, 0, glyphs, list));
    EXPECT_EQ(RealSegments(list), c.expected);
    EXPECT_EQ(list.Elements.back(), Segment{});
}

const Segment kMarkAt0{{0, 0, 0}, {0, 1, 0}};
const Segment kMarkAt10{{10, 0, 0}, {10, 1, 0}};

// Traced from the rows: an empty A draws and advances nothing, so B stays at 0, while two blanks
// of 13 put B at 26. An unpaired number or a lone '-' reads 0, so "1 2 3" gives (1, 2) to (3, 0).
// A blank before ';' keeps the pen down and adds the stroke (1,1) to (2,2). Control characters and
// bytes from 0x7f up are dropped, so B follows A at 10.
INSTANTIATE_TEST_SUITE_P(
    Table, DefinitionTest,
    ::testing::Values(
        DefinitionCase{"EmptyText", "10 1,2 3,4", "", {}},
        DefinitionCase{"BlanksOnlyAdvance", "", "  B", {{{26, 0, 0}, {26, 1, 0}}}},
        DefinitionCase{"UndefinedGlyphHasNoAdvance", "", "AB", {kMarkAt0}},
        DefinitionCase{"ControlAndNonAsciiDropped",
                       "10",
                       "A\r\n\t\x80\xff\x7f"
                       "B",
                       {kMarkAt10}},
        DefinitionCase{"NoNumbersNoAdvance", " ;;,, x", "AB", {kMarkAt0}},
        DefinitionCase{"MissingNumbersReadZero", "10 1 2 3", "A", {{{1, 2, 0}, {3, 0, 0}}}},
        DefinitionCase{"LoneMinusReadsZero", "10 1 2 - 4", "A", {{{1, 2, 0}, {0, 4, 0}}}},
        DefinitionCase{
            "SignedAndFractional", "10 -1.5 +2 .5 -0.25", "A", {{{-1.5, 2, 0}, {0.5, -0.25, 0}}}},
        DefinitionCase{"SemicolonLiftsPen",
                       "10 0,0 1,1;2,2 3,3",
                       "A",
                       {{{0, 0, 0}, {1, 1, 0}}, {{2, 2, 0}, {3, 3, 0}}}},
        DefinitionCase{"BlankBeforeSemicolonJoins",
                       "10 0,0 1,1 ;2,2 3,3",
                       "A",
                       {{{0, 0, 0}, {1, 1, 0}}, {{1, 1, 0}, {2, 2, 0}}, {{2, 2, 0}, {3, 3, 0}}}},
        DefinitionCase{"PolylineContinues",
                       "10 0,0 1,0 1,1",
                       "AB",
                       {{{0, 0, 0}, {1, 0, 0}}, {{1, 0, 0}, {1, 1, 0}}, kMarkAt10}},
        DefinitionCase{
            "TrailingBlanksEndCleanly", "10 0,0 1,1   ", "AB", {{{0, 0, 0}, {1, 1, 0}}, kMarkAt10}},
        DefinitionCase{"TrailingSemicolonAndBlanksEndCleanly",
                       "10 0,0 1,1;  ",
                       "AB",
                       {{{0, 0, 0}, {1, 1, 0}}, kMarkAt10}},
        DefinitionCase{"LinesLaidOutOnOneBaseline", "10", "A\r\nB", {kMarkAt10}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StringToGeometry, HeightZeroCollapsesOntoTheAnchor) {
    SegmentList list;
    ASSERT_TRUE(StringToGeometry("TL", 0, 5, 6, MadeUpFont(), list));
    // Scale 0 puts every point on the anchor (5, 6), yet all four strokes are kept as zero-length
    // segments.
    ASSERT_EQ(list.Elements.size(), 5u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(list.Elements[i], (Segment{{5, 6, 0}, {5, 6, 0}}));
    }
}

TEST(StringToGeometry, NegativeHeightIsAHalfTurnAboutTheAnchor) {
    SegmentList up;
    SegmentList down;
    ASSERT_TRUE(StringToGeometry("T L", 42, 100, 50, MadeUpFont(), up));
    ASSERT_TRUE(StringToGeometry("T L", -42, 100, 50, MadeUpFont(), down));
    ASSERT_EQ(up.Elements.size(), down.Elements.size());
    // Scale -2 mirrors both axes about the anchor: a point at 100 + 2a lands at 100 - 2a, so the x
    // values sum to 200 and the y values to 2 × 50. The bound stops before the terminator.
    for (std::size_t i = 0; i + 1 < up.Elements.size(); ++i) {
        EXPECT_EQ(down.Elements[i].Start.X, 200 - up.Elements[i].Start.X);
        EXPECT_EQ(down.Elements[i].Start.Y, 100 - up.Elements[i].Start.Y);
        EXPECT_EQ(down.Elements[i].End.X, 200 - up.Elements[i].End.X);
        EXPECT_EQ(down.Elements[i].End.Y, 100 - up.Elements[i].End.Y);
    }
}

TEST(StringToGeometry, LongTextsAndLongDefinitionsAreLaidOut) {
    // Beyond the old 16-bit limits: 40,000 characters, a number past
    // character 32,767 of its definition.
    GlyphTable glyphs;
    glyphs.Glyphs['A'] = "1" + std::string(40000, ' ') + "0,0 0,1";
    SegmentList list;
    ASSERT_TRUE(StringToGeometry(std::string(40000, 'A'), 21, 0, 0, glyphs, list));
    ASSERT_EQ(RealSegmentCount(list), 40000u);
    // At scale 1 with advance 1, the n-th A (counting from 0) draws 0,0 to 0,1 at pen x n, so the
    // last stands at 39999; each A yields one segment.
    EXPECT_EQ(list.Elements[39999], (Segment{{39999, 0, 0}, {39999, 1, 0}}));
}

const std::string kHuge = "1" + std::string(400, '0');  // beyond any double

struct FailureCase {
    const char* name;
    std::string definition;
    const char* text;
    double height;
    std::size_t segmentsKept;
};
void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class LayoutFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(LayoutFailureTest, KeepsCompletedSegmentsAndNeverWritesInfinity) {
    const FailureCase& c = GetParam();
    GlyphTable glyphs;
    glyphs.Glyphs['A'] = "10 0,0 1,1";
    glyphs.Glyphs['Z'] = c.definition;
    SegmentList list;
    const Status laid = StringToGeometry(c.text, c.height, 0, 0, glyphs, list);
    ASSERT_FALSE(laid);
    const std::string& description = laid.Error().Description;
    EXPECT_NE(description.find("Overflow"), std::string::npos) << description;
    EXPECT_EQ(description.find('\n'), std::string::npos);
    EXPECT_EQ(RealSegmentCount(list), c.segmentsKept);
    EXPECT_EQ(list.Elements.back(), Segment{});
    for (const Segment& s : list.Elements) {
        for (double v : {s.Start.X, s.Start.Y, s.End.X, s.End.Y})
            EXPECT_TRUE(std::isfinite(v));
    }
}

// Kept counts follow where the failure strikes. In HugeSecondStroke, Z's first stroke is kept
// along with A's. ProductOverflows reads its coordinate, but the product with the scale 1e300/21
// does not fit. In PenRunsOutOfRange, ten Z advances of 10 at a scale near 8.1e306 pass the
// largest double before any A is drawn.
INSTANTIATE_TEST_SUITE_P(
    Table, LayoutFailureTest,
    ::testing::Values(
        FailureCase{"HugeAdvance", kHuge, "AZ", 21, 1},
        FailureCase{"HugeCoordinate", "10 0,0 " + kHuge + ",1", "AAZ", 21, 2},
        FailureCase{"HugeSecondStroke", "10 0,0 1,1;2,2 " + kHuge + ",3", "AZ", 21, 2},
        FailureCase{"ProductOverflows", "10 0,0 1" + std::string(300, '0') + ",1", "AZ", 1e300, 1},
        FailureCase{"PenRunsOutOfRange", "10", "ZZZZZZZZZZAAZ", 1.7e308, 0},
        FailureCase{"InfiniteHeight", "10", "AZ", std::numeric_limits<double>::infinity(), 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
