// The letters as closed outlines for V-carving: their contours and corners
// against fontTools' own reading of the font, placed, bent, mirrored and
// turned as the strokes are; and the fonts that have no closed outlines.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "RunProgram.h"
#include "font/FontFiles.h"
#include "font/Layout.h"
#include "job/Carve.h"
#include "job/LayOut.h"

namespace {

// These are fixed system paths: the tests expect python3 and DejaVu Sans at these locations.
const std::string kPython = "/usr/bin/python3";
const std::string kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::string kReadCorners = TRACELYNE_SOURCE_DIR "/tests/read_glyph_corners.py";

bool HaveFontTools() {
    // This is checked once per run. An interpreter that cannot start gives status -1, which counts
    // as no fontTools and skips the test.
    static const bool have = RunProgram({kPython, "-c", "import fontTools"}).Status == 0;
    return have;
}

// Records a test failure but still returns a default Font, so the caller goes on with a font that
// has not loaded.
Font OpenOrFail(const std::string& path) {
    Result<Font> font = OpenFontFile(path);
    EXPECT_TRUE(font) << (font ? "" : font.Error().Description);
    return font ? font.Value() : Font();
}

const Font& DejaVu() {
    static const Font font = OpenOrFail(kDejaVuSans);
    return font;
}

// One placement case: the character, the turn in degrees, mirroring and the arc radius; name
// labels the test and its trace.
struct PlacedRow {
    const char* name;
    const char* character;
    double angle;
    bool mirror;
    double arcRadius;
};
// gtest shows only the row's name in test names and messages.
void PrintTo(const PlacedRow& row, std::ostream* os) {
    *os << row.name;
}

// The same height and anchor go to both the layout and the fontTools reader, so both place the
// glyph alike.
constexpr double kHeight = 10.0;
const Point3D kAnchor{3.0, -2.0, 0.0};

// Both text fields get the character, and the job asks for a V-carve cut.
Job CarveJob(const Font& font, const PlacedRow& row) {
    Job job;
    job.TextFont = font;
    job.Text = row.character;
    job.Utf8Text = row.character;
    job.Placement = {kHeight, row.angle, kAnchor};
    job.Layout.Mirror = row.mirror;
    job.Layout.ArcRadius = row.arcRadius;
    job.Cut.Kind = CutKind::VCarve;
    return job;
}

struct FontToolsGlyph {
    std::size_t Contours = 0;
    std::vector<Point3D> Corners;
};

FontToolsGlyph ReadWithFontTools(const PlacedRow& row) {
    // Seventeen significant digits make each double reach the script unchanged, which the 1e-9
    // corner match depends on.
    auto number = [](double v) {
        std::ostringstream text;
        text.precision(17);
        text << v;
        return text.str();
    };
    const ProgramRun run = RunProgram(
        {kPython, kReadCorners, kDejaVuSans, row.character, number(kHeight), number(kAnchor.X),
         number(kAnchor.Y), number(row.angle), row.mirror ? "1" : "0", number(row.arcRadius)});
    EXPECT_EQ(run.Status, 0) << run.Output;
    FontToolsGlyph glyph;
    std::istringstream in(run.Output);
    // Reads a "contours" count and "corner" X Y pairs from the script's words and skips every
    // other word.
    for (std::string word; in >> word;) {
        if (word == "contours") {
            in >> glyph.Contours;
        } else if (word == "corner") {
            Point3D p;
            in >> p.X >> p.Y;
            glyph.Corners.push_back(p);
        }
    }
    return glyph;
}

class PlacedCornersTest : public ::testing::TestWithParam<PlacedRow> {};

TEST_P(PlacedCornersTest, MatchFontToolsReading) {
    if (!HaveFontTools())
        GTEST_SKIP() << "fontTools is not installed (Debian package python3-fonttools)";
    const PlacedRow& row = GetParam();
    const FontToolsGlyph expected = ReadWithFontTools(row);
    ASSERT_GT(expected.Contours, 0u);

    const Job job = CarveJob(DejaVu(), row);
    std::vector<CarveShape> shapes;
    const std::optional<StepFailure> failure = LayOutCarvePlate(job, SinglePlate(job), shapes);
    ASSERT_FALSE(failure) << failure->Description;
    ASSERT_EQ(shapes.size(), 1u);
    // Needs one contour per contour that fontTools reads.
    EXPECT_EQ(shapes[0].size(), expected.Contours);

    std::vector<Point3D> corners;
    for (const CarveContour& contour : shapes[0]) {
        ASSERT_GE(contour.size(), 3u);
        // Closed without repeating the first point.
        EXPECT_FALSE(contour.front().X == contour.back().X &&
                     contour.front().Y == contour.back().Y);
        for (const CarveVertex& v : contour) {
            if (v.Corner)
                corners.push_back({v.X, v.Y, 0.0});
        }
    }
    // Every corner fontTools finds is marked, and nothing else is.
    ASSERT_EQ(corners.size(), expected.Corners.size());
    // Each expected corner claims one unused marked corner within 1e-9, so repeated points are
    // matched one to one; together with the equal counts, the two sets are then the same.
    std::vector<bool> taken(corners.size(), false);
    for (const Point3D& want : expected.Corners) {
        bool found = false;
        for (std::size_t i = 0; i < corners.size() && !found; ++i) {
            if (!taken[i] && std::hypot(corners[i].X - want.X, corners[i].Y - want.Y) < 1e-9) {
                taken[i] = true;
                found = true;
            }
        }
        EXPECT_TRUE(found) << "no corner marked at " << want.X << ", " << want.Y;
    }
}

// Covers straight edges, smooth contours, a counter, mixed curves and corners, a shallow turn,
// turning, mirroring, both together and an arc; each row's name becomes the test name.
INSTANTIATE_TEST_SUITE_P(DejaVuSans, PlacedCornersTest,
                         ::testing::Values(PlacedRow{"H_StraightOnly", "H", 0.0, false, 0.0},
                                           PlacedRow{"O_TwoSmoothContours", "O", 0.0, false, 0.0},
                                           PlacedRow{"A_Counter", "A", 0.0, false, 0.0},
                                           PlacedRow{"e_CurvesAndCorners", "e", 0.0, false, 0.0},
                                           PlacedRow{"one_ShallowTurn", "1", 0.0, false, 0.0},
                                           PlacedRow{"g_Turned", "g", 37.0, false, 0.0},
                                           PlacedRow{"R_Mirrored", "R", 0.0, true, 0.0},
                                           PlacedRow{"B_MirroredAndTurned", "B", -120.0, true, 0.0},
                                           PlacedRow{"K_OnAnArc", "K", 15.0, false, 12.0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The outline's every vertex is a point the strokes of the same layout
// pass through, bit for bit: the two paths place a glyph alike.
TEST(ClosedOutlines, LieOnTheStrokesOfTheSameLayout) {
    for (const PlacedRow& row : {PlacedRow{"plain", "&", 0.0, false, 0.0},
                                 PlacedRow{"turned and mirrored", "S", 23.0, true, 0.0},
                                 PlacedRow{"on an arc", "Q", 0.0, false, -9.0}}) {
        SCOPED_TRACE(row.name);
        const Job job = CarveJob(DejaVu(), row);
        std::vector<CarveShape> shapes;
        ASSERT_FALSE(LayOutCarvePlate(job, SinglePlate(job), shapes));
        SegmentList strokes;
        ASSERT_FALSE(LayOutJob(job, strokes));
        // Exact coordinate pairs: a vertex counts only if it equals a stroke end bit for bit.
        std::set<std::pair<double, double>> ends;
        for (std::size_t i = 0; i < RealSegmentCount(strokes); ++i) {
            ends.insert({strokes.Elements[i].Start.X, strokes.Elements[i].Start.Y});
            ends.insert({strokes.Elements[i].End.X, strokes.Elements[i].End.Y});
        }
        std::size_t vertices = 0;
        for (const CarveShape& shape : shapes) {
            for (const CarveContour& contour : shape) {
                for (const CarveVertex& v : contour) {
                    EXPECT_TRUE(ends.count({v.X, v.Y})) << v.X << ", " << v.Y;
                    ++vertices;
                }
            }
        }
        // The number of vertices, duplicates included, must equal the number of distinct stroke
        // ends.
        EXPECT_EQ(vertices, ends.size());
    }
}

// A text gives one shape per glyph that has an outline: a space has none.
TEST(ClosedOutlines, OneShapePerDrawnGlyph) {
    // The text is two lines with a space: a, b and c draw, the space and the line break do not, so
    // there are three shapes.
    Result<std::vector<CarveShape>> shapes =
        LayOutClosedOutlines("a b\nc", kHeight, 0.0, 0.0, TextLayout{}, DejaVu());
    ASSERT_TRUE(shapes) << shapes.Error().Description;
    EXPECT_EQ(shapes.Value().size(), 3u);
}

struct RefusedRow {
    const char* name;
    std::string path;
};
void PrintTo(const RefusedRow& row, std::ostream* os) {
    *os << row.name;
}

class RefusedFontTest : public ::testing::TestWithParam<RefusedRow> {};

// A font drawn in strokes has no region to carve: refused, naming it.
TEST_P(RefusedFontTest, NamesTheFontAndWhy) {
    // A stroke font must still open and load: it is refused only by the carvability check, whose
    // message names it by the label passed in.
    const Font font = OpenOrFail(GetParam().path);
    ASSERT_TRUE(font.Loaded());
    const Status named = CheckCarvable(font, "the-font-given");
    ASSERT_FALSE(named);
    EXPECT_NE(named.Error().Description.find("the-font-given"), std::string::npos);
    EXPECT_NE(named.Error().Description.find("V-carving needs closed outlines"), std::string::npos);

    // Laying out text in the same font fails for the same reason.
    const Result<std::vector<CarveShape>> laid =
        LayOutClosedOutlines("HI", kHeight, 0.0, 0.0, TextLayout{}, font);
    ASSERT_FALSE(laid);
    EXPECT_NE(laid.Error().Description.find("V-carving needs closed outlines"), std::string::npos);
}

// Stroke fonts in a character file, an SVG file and two TrueType files.
INSTANTIATE_TEST_SUITE_P(SingleLine, RefusedFontTest,
                         ::testing::Values(RefusedRow{"CharacterFile",
                                                      TRACELYNE_FONTS_DIR "/default.chr"},
                                           RefusedRow{"SvgStrokes", TRACELYNE_SOURCE_DIR
                                                      "/tests/fonts/test-strokes.svg"},
                                           RefusedRow{"TrueTypeStrokes", TRACELYNE_SOURCE_DIR
                                                      "/tests/fonts/test-strokes.ttf"},
                                           RefusedRow{"TrueTypeOpenStrokes", TRACELYNE_SOURCE_DIR
                                                      "/tests/fonts/test-open-strokes.ttf"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The outline font passes the same check that the stroke fonts fail.
TEST(ClosedOutlines, OutlineFontIsCarvable) {
    EXPECT_TRUE(CheckCarvable(DejaVu(), "DejaVuSans.ttf"));
}

}  // namespace
