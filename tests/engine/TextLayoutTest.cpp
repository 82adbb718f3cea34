// Layout with line breaks, alignment, spacing, mirror and the arc.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "Printers.h"
#include "font/Arc.h"
#include "font/Geometry.h"
#include "font/Layout.h"
#include "font/Rotation.h"

namespace {

// The made-up glyphs of the worked example, and a few for the arc.
GlyphTable MadeUpFont() {
    GlyphTable glyphs;
    glyphs.Glyphs['T'] = " 14 1,21 13,21;7,21 7,0";
    glyphs.Glyphs['L'] = " 12 2,21 2,0 10,0";
    glyphs.Glyphs[' '] = "13";
    glyphs.Glyphs['I'] = "0 10,0 10,21";   // a vertical stroke at x 10
    glyphs.Glyphs['_'] = "0 0,0 10,0";     // a horizontal stroke from the pen
    glyphs.Glyphs[0xD8] = "10 0,0 10,21";  // a Latin-1 letter
    glyphs.Glyphs[0x85] = "10 0,0 10,21";  // a control code, never drawn
    return glyphs;
}

std::vector<Segment> Real(const SegmentList& list) {
    return {list.Elements.begin(), list.Elements.end() - 1};
}

std::vector<Segment> Laid(std::string_view text, double height, double x, double y,
                          const TextLayout& layout = {}) {
    SegmentList list;
    EXPECT_TRUE(LayOutText(text, height, x, y, layout, MadeUpFont(), list));
    return Real(list);
}

std::vector<Segment> OneLine(std::string_view text, double height, double x, double y) {
    SegmentList list;
    EXPECT_TRUE(StringToGeometry(text, height, x, y, MadeUpFont(), list));
    return Real(list);
}

std::vector<Segment> Moved(std::vector<Segment> segments, double dx, double dy) {
    for (Segment& s : segments) {
        s.Start.X += dx;
        s.End.X += dx;
        s.Start.Y += dy;
        s.End.Y += dy;
    }
    return segments;
}

std::vector<Segment> Joined(std::vector<Segment> a, const std::vector<Segment>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(LayOutText, DefaultLayoutIsTheOneLineDrawingBitForBit) {
    for (const char* text : {"T L", "", "LLT T", "  T", "T\tL", "\xD8T\x85L", "\xFF\xA0"}) {
        EXPECT_EQ(Laid(text, 42, 100, 50), OneLine(text, 42, 100, 50)) << text;
        EXPECT_EQ(Laid(text, 3.3, -0.0, -7.25), OneLine(text, 3.3, -0.0, -7.25)) << text;
    }
}

TEST(LayOutText, LatinOneLettersAreDrawnAndControlCodesDropped) {
    // Ø is defined: drawn with its advance; 0x85 is a control code, and
    // 0xE9 has no entry: both dropped without advance.
    EXPECT_EQ(Laid("\xD8\x85\xE9T", 21, 0, 0),
              Joined({{{0, 0, 0}, {10, 21, 0}}}, OneLine("T", 21, 10, 0)));
}

// Line k stands on the baseline anchor Y - k * pitch, pitch = 1.6 * height.
struct BreakRow {
    const char* name;
    const char* text;
    std::vector<std::pair<const char*, int>> lines;  // the text of each line and its index
};

class LineBreakTest : public ::testing::TestWithParam<BreakRow> {};

TEST_P(LineBreakTest, EachLineOnItsOwnBaseline) {
    std::vector<Segment> expected;
    for (const auto& [line, k] : GetParam().lines)
        expected = Joined(expected, OneLine(line, 42, 100, 50 - k * (1.6 * 42)));
    EXPECT_EQ(Laid(GetParam().text, 42, 100, 50), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, LineBreakTest,
    ::testing::Values(BreakRow{"CrLf", "T\r\nL", {{"T", 0}, {"L", 1}}},
                      BreakRow{"Lf", "T\nL", {{"T", 0}, {"L", 1}}},
                      BreakRow{"Cr", "T\rL", {{"T", 0}, {"L", 1}}},
                      BreakRow{"LfCrIsTwoBreaks", "T\n\rL", {{"T", 0}, {"L", 2}}},
                      BreakRow{"EmptyLine", "T\n\nL T", {{"T", 0}, {"L T", 2}}},
                      BreakRow{"TrailingBreak", "T L\r\n", {{"T L", 0}}},
                      BreakRow{"LeadingBreak", "\nT", {{"T", 1}}}),
    [](const auto& info) { return std::string(info.param.name); });

// "T L" at height 42 is 78 wide: (14 + 13 + 12) * 2.
struct PlacementRow {
    const char* name;
    TextLayout layout;
    double dx;
    double dy;
};

class PlacementTest : public ::testing::TestWithParam<PlacementRow> {};

TEST_P(PlacementTest, ShiftsTheWorkedExample) {
    const PlacementRow& row = GetParam();
    EXPECT_EQ(Laid("T L", 42, 100, 50, row.layout),
              Moved(OneLine("T L", 42, 100, 50), row.dx, row.dy));
}

TextLayout With(HorizontalAlign align, VerticalAlign valign) {
    TextLayout layout;
    layout.Align = align;
    layout.VAlign = valign;
    return layout;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PlacementTest,
    ::testing::Values(
        PlacementRow{"Left", With(HorizontalAlign::Left, VerticalAlign::Baseline), 0, 0},
        PlacementRow{"Centre", With(HorizontalAlign::Centre, VerticalAlign::Baseline), -39, 0},
        PlacementRow{"Right", With(HorizontalAlign::Right, VerticalAlign::Baseline), -78, 0},
        PlacementRow{"Top", With(HorizontalAlign::Left, VerticalAlign::Top), 0, -42},
        PlacementRow{"MiddleOfOneLine", With(HorizontalAlign::Left, VerticalAlign::Middle), 0, -21},
        PlacementRow{"CentreTop", With(HorizontalAlign::Centre, VerticalAlign::Top), -39, -42}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LayOutText, MiddleCentresTheBlockOfLines) {
    TextLayout layout = With(HorizontalAlign::Left, VerticalAlign::Middle);
    layout.LineSpacing = 2.0;
    // Three lines at height 10, pitch 20: v = (2 * 20 - 10) / 2 = 15, so the
    // first cap top stands at 25 and the last baseline at -25.
    const std::vector<Segment> segments = Laid("L\nL\nL", 10, 0, 0, layout);
    Extents extents;
    SegmentList list;
    ResetToSpare(list);
    for (const Segment& s : segments)
        AppendSegment(list, s);
    ASSERT_TRUE(ComputeExtents(list, extents));
    EXPECT_DOUBLE_EQ(extents.Max.Y, 25.0);
    EXPECT_DOUBLE_EQ(extents.Min.Y, -25.0);
}

TEST(LayOutText, CentreAlignsEachLineOnItsOwnWidth) {
    TextLayout layout = With(HorizontalAlign::Centre, VerticalAlign::Baseline);
    const double pitch = 1.6 * 42;
    EXPECT_EQ(Laid("T L\nL", 42, 100, 50, layout),
              Joined(OneLine("T L", 42, 61, 50), OneLine("L", 42, 88, 50 - pitch)));
}

TEST(LayOutText, LetterSpacingWidensDrawnCharactersOnly) {
    TextLayout layout;
    layout.LetterSpacing = 0.5;  // 21 units at height 42
    // T advances 28 + 21, the blank 26 + 21: L starts at 100 + 96.
    EXPECT_EQ(Laid("T L", 42, 100, 50, layout),
              Joined(OneLine("T", 42, 100, 50), OneLine("L", 42, 196, 50)));
    // Dropped characters and empty entries add nothing, not even spacing.
    EXPECT_EQ(Laid("T\x85\xE9L", 42, 100, 50, layout),
              Joined(OneLine("T", 42, 100, 50), OneLine("L", 42, 149, 50)));
    // Right alignment ends the line at L's own advance: the spacing after
    // the last character is no part of the width, 78 + 2 * 21.
    layout.Align = HorizontalAlign::Right;
    EXPECT_EQ(Laid("T L", 42, 100, 50, layout),
              Joined(OneLine("T", 42, 100 - 120, 50), OneLine("L", 42, 196 - 120, 50)));
}

TEST(LayOutText, MirrorReflectsAboutTheAnchorAndKeepsTheOrder) {
    TextLayout layout;
    layout.Mirror = true;
    std::vector<Segment> expected = OneLine("T L", 42, 100, 50);
    for (Segment& s : expected) {
        s.Start.X = 200 - s.Start.X;
        s.End.X = 200 - s.End.X;
    }
    EXPECT_EQ(Laid("T L", 42, 100, 50, layout), expected);
}

// R = 20 / pi puts x 10 a quarter turn round: theta = 90 degrees.
constexpr double kQuarterRadius = 20 / std::numbers::pi;

void ExpectNear(const Point3D& actual, double x, double y) {
    EXPECT_NEAR(actual.X, x, 1e-12);
    EXPECT_NEAR(actual.Y, y, 1e-12);
}

TEST(LayOutText, ArcPutsAQuarterTurnAtTheCirclesSide) {
    TextLayout layout;
    layout.ArcRadius = kQuarterRadius;
    const std::vector<Segment> up = Laid("I", 21, 0, 0, layout);
    ASSERT_EQ(up.size(), 1u);  // no X extent: one piece
    // Centre (0, -R); the baseline point at radius R, the cap at R + 21.
    ExpectNear(up[0].Start, kQuarterRadius, -kQuarterRadius);
    ExpectNear(up[0].End, kQuarterRadius + 21, -kQuarterRadius);

    layout.ArcRadius = -kQuarterRadius;
    const std::vector<Segment> down = Laid("I", 21, 0, 0, layout);
    ASSERT_EQ(down.size(), 1u);
    // Centre (0, R) above the anchor; x 10 goes a quarter turn the other way.
    ExpectNear(down[0].Start, kQuarterRadius, kQuarterRadius);
    ExpectNear(down[0].End, kQuarterRadius - 21, kQuarterRadius);
}

TEST(LayOutText, ArcCutsAStrokeIntoConnectedPiecesAndKeepsTheAnchor) {
    TextLayout layout;
    layout.ArcRadius = kQuarterRadius;
    // 10 units of X at 2 degrees a piece of radius 20 / pi: 45 pieces.
    const std::vector<Segment> bent = Laid("_", 21, 0, 0, layout);
    ASSERT_EQ(bent.size(), 45u);
    EXPECT_EQ(bent.front().Start, (Point3D{0, 0, 0}));
    ExpectNear(bent.back().End, kQuarterRadius, -kQuarterRadius);
    for (std::size_t i = 1; i < bent.size(); ++i)
        EXPECT_EQ(bent[i].Start, bent[i - 1].End) << i;
    for (const Segment& s : bent)
        EXPECT_NEAR(Distance(s.End, {0, -kQuarterRadius, 0}), kQuarterRadius, 1e-12);
}

TEST(LayOutText, ArcWithTwoLinesGivesConcentricArcs) {
    TextLayout layout;
    layout.ArcRadius = 50;
    layout.LineSpacing = 2;
    const std::vector<Segment> bent = Laid("_\n_", 5, 0, 0, layout);
    const Point3D centre{0, -50, 0};
    const std::size_t half = bent.size() / 2;
    ASSERT_EQ(bent.size(), 2 * half);
    for (std::size_t i = 0; i < bent.size(); ++i) {
        // The second line's baseline is 10 below: radius 40.
        EXPECT_NEAR(Distance(bent[i].End, centre), i < half ? 50.0 : 40.0, 1e-9) << i;
    }
}

TEST(LayOutText, RotationTurnsTheBentDrawingAboutTheAnchor) {
    TextLayout layout;
    layout.ArcRadius = kQuarterRadius;
    SegmentList list;
    ASSERT_TRUE(LayOutText("I", 21, 0, 0, layout, MadeUpFont(), list));
    ASSERT_TRUE(RotateGeometry({0, 0, 0}, 90, list));
    ExpectNear(list.Elements[0].Start, kQuarterRadius, kQuarterRadius);
    ExpectNear(list.Elements[0].End, kQuarterRadius, kQuarterRadius + 21);
}

struct PiecesRow {
    double dx;
    double radius;
    int pieces;
};

class ArcPiecesTest : public ::testing::TestWithParam<PiecesRow> {};

TEST_P(ArcPiecesTest, AtMostTwoDegreesAndAtMost180) {
    EXPECT_EQ(ArcPieces(GetParam().dx, GetParam().radius), GetParam().pieces)
        << GetParam().dx << " at " << GetParam().radius;
}

INSTANTIATE_TEST_SUITE_P(Rows, ArcPiecesTest,
                         ::testing::Values(PiecesRow{0, 10, 1}, PiecesRow{1, 10, 3},
                                           PiecesRow{-1, 10, 3}, PiecesRow{1, -10, 3},
                                           PiecesRow{10, kQuarterRadius, 45},
                                           PiecesRow{1e6, 10, 180}, PiecesRow{1, 1e-300, 180},
                                           PiecesRow{1e-9, 1e9, 1}));

TEST(LayOutText, ArcTooTightIsAnOverflowNotInfinity) {
    TextLayout layout;
    layout.ArcRadius = 1e-320;
    SegmentList list;
    const Status laid = LayOutText("T", 21, 0, 0, layout, MadeUpFont(), list);
    ASSERT_FALSE(laid);
    EXPECT_NE(laid.Error().Description.find("Overflow"), std::string::npos);
    for (const Segment& s : list.Elements) {
        EXPECT_TRUE(std::isfinite(s.Start.X) && std::isfinite(s.Start.Y));
        EXPECT_TRUE(std::isfinite(s.End.X) && std::isfinite(s.End.Y));
    }
}

}  // namespace
