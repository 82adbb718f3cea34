// Layout with line breaks, alignment, spacing, mirror and the arc.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "Printers.h"
#include "font/Arc.h"
#include "font/CharacterFile.h"
#include "font/Font.h"
#include "font/FontFiles.h"
#include "font/Layout.h"
#include "font/Rotation.h"
#include "geometry/Geometry.h"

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
    // A quarter turn of radius 20 / pi in n pieces: each chord's sagitta is
    // R (1 - cos(pi / 4n)), 0.01001 at 14 pieces and 0.00872 at 15.
    const std::vector<Segment> bent = Laid("_", 21, 0, 0, layout);
    ASSERT_EQ(bent.size(), 15u);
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

// The arc written out again from its definition: the point s of the way
// along a straight segment goes to polar radius R + y - anchor Y and angle
// (x - anchor X) / R about (anchor X, anchor Y - R).
Point3D ExactlyBent(const Segment& straight, double s, double ax, double ay, double radius) {
    const double x = straight.Start.X + s * (straight.End.X - straight.Start.X);
    const double y = straight.Start.Y + s * (straight.End.Y - straight.Start.Y);
    const double r = radius + (y - ay);
    const double t = (x - ax) / radius;
    return {ax + r * std::sin(t), ay - radius + r * std::cos(t), 0};
}

// The straight point a bent one came from, for text on its own side of the
// centre and within half a turn either way of the anchor.
Point3D Unbent(const Point3D& p, double ax, double ay, double radius) {
    double vx = p.X - ax;
    double vy = p.Y - (ay - radius);
    double r = std::hypot(vx, vy);
    if (radius < 0) {
        vx = -vx;
        vy = -vy;
        r = -r;
    }
    return {ax + radius * std::atan2(vx, vy), ay + r - radius, 0};
}

double DistanceToChord(const Point3D& p, const Segment& chord) {
    const double dx = chord.End.X - chord.Start.X;
    const double dy = chord.End.Y - chord.Start.Y;
    const double length2 = dx * dx + dy * dy;
    double u =
        length2 > 0 ? ((p.X - chord.Start.X) * dx + (p.Y - chord.Start.Y) * dy) / length2 : 0;
    u = std::clamp(u, 0.0, 1.0);
    return std::hypot(p.X - chord.Start.X - u * dx, p.Y - chord.Start.Y - u * dy);
}

// How far along a straight segment a point on it lies, 0 to 1.
double Along(const Point3D& p, const Segment& straight) {
    const double dx = straight.End.X - straight.Start.X;
    const double dy = straight.End.Y - straight.Start.Y;
    const double length2 = dx * dx + dy * dy;
    return length2 > 0 ? ((p.X - straight.Start.X) * dx + (p.Y - straight.Start.Y) * dy) / length2
                       : 0.0;
}

// The worst distance of the exact bent strokes from the pieces standing for
// them, sampled densely: each straight stroke must come back as one
// connected run of pieces whose ends, unbent, lie on it in order.
double WorstStray(const std::vector<Segment>& straight, const std::vector<Segment>& bent, double ax,
                  double ay, double radius) {
    constexpr double kOn = 1e-8;
    double worst = 0.0;
    std::size_t next = 0;
    for (const Segment& stroke : straight) {
        const Point3D end = ExactlyBent(stroke, 1, ax, ay, radius);
        if (next >= bent.size() ||
            Distance(bent[next].Start, ExactlyBent(stroke, 0, ax, ay, radius)) > kOn) {
            ADD_FAILURE() << "no run starts at the bent start of stroke "
                          << (&stroke - &straight[0]);
            return worst;
        }
        double reached = 0.0;
        for (bool last = false; !last; ++next) {
            if (next >= bent.size()) {
                ADD_FAILURE() << "the pieces end inside a stroke";
                return worst;
            }
            const Segment& piece = bent[next];
            const Point3D from = Unbent(piece.Start, ax, ay, radius);
            const Point3D to = Unbent(piece.End, ax, ay, radius);
            EXPECT_LE(DistanceToChord(from, stroke), kOn) << next;
            EXPECT_LE(DistanceToChord(to, stroke), kOn) << next;
            const double s0 = Along(from, stroke);
            const double s1 = Along(to, stroke);
            EXPECT_NEAR(s0, reached, 1e-9) << next;
            reached = s1;
            for (int k = 0; k <= 256; ++k) {
                const double s = s0 + (s1 - s0) * k / 256.0;
                worst =
                    std::max(worst, DistanceToChord(ExactlyBent(stroke, s, ax, ay, radius), piece));
            }
            last = Distance(piece.End, end) <= kOn;
        }
    }
    EXPECT_EQ(next, bent.size()) << "pieces left over";
    return worst;
}

const Font& DejaVuSans() {
    static const Font font = [] {
        const Result<Font> opened = OpenFontFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
        EXPECT_TRUE(opened) << (opened ? "" : opened.Error().Description);
        return opened ? opened.Value() : Font();
    }();
    return font;
}

const Font& DefaultChr() {
    static const Font font = [] {
        auto table = std::make_shared<GlyphTable>();
        EXPECT_TRUE(ReadCharacterFile("default.chr", TRACELYNE_FONTS_DIR, *table));
        return Font::FromTable(table);
    }();
    return font;
}

struct StrayRow {
    const char* name;
    const Font& (*font)();
    const char* text;
    double height;
    double x;
    double y;
    TextLayout layout;
};

TextLayout OnArc(double radius, double tolerance, bool mirror = false) {
    TextLayout layout;
    layout.Align = HorizontalAlign::Centre;
    layout.ArcRadius = radius;
    layout.ChordTolerance = tolerance;
    layout.Mirror = mirror;
    return layout;
}

void PrintTo(const StrayRow& row, std::ostream* os) {
    *os << row.name;
}

class ArcStrayTest : public ::testing::TestWithParam<StrayRow> {};

// Every stroke, slanted or not, follows its bent shape within the tolerance,
// and no more finely than it needs: at worst a quarter of the tolerance off.
TEST_P(ArcStrayTest, PiecesFollowTheBentStrokesWithinTheTolerance) {
    const StrayRow& row = GetParam();
    TextLayout straightLayout = row.layout;
    straightLayout.ArcRadius = 0;
    SegmentList straight;
    SegmentList bent;
    ASSERT_TRUE(
        LayOutText(row.text, row.height, row.x, row.y, straightLayout, row.font(), straight));
    ASSERT_TRUE(LayOutText(row.text, row.height, row.x, row.y, row.layout, row.font(), bent));
    const double worst = WorstStray(Real(straight), Real(bent), row.x, row.y, row.layout.ArcRadius);
    EXPECT_LE(worst, row.layout.ChordTolerance * (1 + 1e-9));
    EXPECT_GT(worst, row.layout.ChordTolerance / 4);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ArcStrayTest,
    ::testing::Values(
        StrayRow{"SlantedOutlineStrokes", DejaVuSans, "W", 30, 0, 0, OnArc(250, 0.01)},
        StrayRow{"OutlinePlate", DejaVuSans, "WAVE MIX 42", 10, 0, 0, OnArc(80, 0.01)},
        StrayRow{"FineTolerance", DejaVuSans, "AVW", 10, 3, -4, OnArc(-60, 0.001)},
        StrayRow{"CharacterFilePlate", DefaultChr, "WAVE MIX 42", 10, 0, 0, OnArc(80, 0.01)},
        StrayRow{"CoarseAlongTheBottom", DefaultChr, "XVZ\nKW", 6, -5, 7, OnArc(-30, 0.2)},
        StrayRow{"Mirrored", DefaultChr, "NAVY", 8, 1, 2, OnArc(40, 0.005, true)}),
    [](const auto& info) { return std::string(info.param.name); });

// The worst distance of n equal chords from the bent segment, sampled.
double StrayOfPieces(const Segment& straight, int n, double anchorY, double radius) {
    double worst = 0.0;
    for (int j = 0; j < n; ++j) {
        const Segment chord{
            ExactlyBent(straight, static_cast<double>(j) / n, 0, anchorY, radius),
            ExactlyBent(straight, static_cast<double>(j + 1) / n, 0, anchorY, radius)};
        for (int k = 1; k < 64; ++k) {
            const double s = (j + k / 64.0) / n;
            worst = std::max(worst,
                             DistanceToChord(ExactlyBent(straight, s, 0, anchorY, radius), chord));
        }
    }
    return worst;
}

struct PiecesRow {
    const char* name;
    Segment segment;
    double anchorY;
    double radius;
    double tolerance;
    bool capped;  // more pieces needed than a stroke is ever cut into
};

void PrintTo(const PiecesRow& row, std::ostream* os) {
    *os << row.name;
}

class ArcPiecesTest : public ::testing::TestWithParam<PiecesRow> {};

// Enough pieces for the tolerance, and not many more: one fewer strays
// beyond half of it.
TEST_P(ArcPiecesTest, FewestWithinTheTolerance) {
    const PiecesRow& row = GetParam();
    const int n = ArcPieces(row.segment, row.anchorY, row.radius, row.tolerance);
    if (row.capped) {
        EXPECT_EQ(n, kMaxArcPieces);
        return;
    }
    ASSERT_GE(n, 1);
    ASSERT_LT(n, kMaxArcPieces);
    EXPECT_LE(StrayOfPieces(row.segment, n, row.anchorY, row.radius), row.tolerance);
    if (n > 1) {
        EXPECT_GT(StrayOfPieces(row.segment, n - 1, row.anchorY, row.radius), row.tolerance / 2);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ArcPiecesTest,
    ::testing::Values(
        PiecesRow{"Radial", {{5, 0, 0}, {5, 20, 0}}, 0, 10, 0.01, false},
        PiecesRow{"QuarterTurn", {{0, 0, 0}, {10, 0, 0}}, 0, kQuarterRadius, 0.01, false},
        PiecesRow{"QuarterTurnCoarse", {{0, 0, 0}, {10, 0, 0}}, 0, kQuarterRadius, 0.5, false},
        PiecesRow{"QuarterTurnFine", {{0, 0, 0}, {10, 0, 0}}, 0, kQuarterRadius, 1e-5, false},
        PiecesRow{"Backwards", {{10, 3, 0}, {-4, 3, 0}}, 0, 25, 0.01, false},
        PiecesRow{"SteepSlant", {{0, 30, 0}, {8, 0, 0}}, 0, 250, 0.01, false},
        PiecesRow{"SteepSlantBelow", {{0, 30, 0}, {8, 0, 0}}, 0, -80, 0.01, false},
        PiecesRow{"AboveTheAnchor", {{-3, 104, 0}, {6, 109, 0}}, 100, 20, 0.002, false},
        PiecesRow{"ThroughTheCentre", {{0, 0, 0}, {3, -10, 0}}, 0, 5, 0.01, false},
        PiecesRow{"ManyTurns", {{0, 0, 0}, {1e6, 0, 0}}, 0, 10, 0.01, true},
        PiecesRow{"RadiusAlmostNothing", {{0, 0, 0}, {1, 1, 0}}, 0, 1e-300, 0.01, true},
        PiecesRow{"FlatOnAHugeRadius", {{0, 0, 0}, {1e-9, 0, 0}}, 0, 1e9, 0.01, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ArcPieces, TolerancesThatCannotBeMetGiveTheLimitNotNonsense) {
    const Segment stroke{{0, 0, 0}, {10, 5, 0}};
    EXPECT_EQ(ArcPieces(stroke, 0, 30, 0.0), kMaxArcPieces);
    EXPECT_EQ(ArcPieces(stroke, 0, 30, 1e-300), kMaxArcPieces);
    EXPECT_EQ(ArcPieces(stroke, 0, 30, std::nan("")), 1);
    EXPECT_EQ(ArcPieces({{0, 0, 0}, {0, 5, 0}}, 0, 30, 0.0), 1);  // radial: no bend to follow
}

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
