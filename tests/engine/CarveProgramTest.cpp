// A V-carve's program and statistics from hand-made paths, and the command
// line's V-carve options: what they are read into and what is refused.
#include <gtest/gtest.h>

#include <CLI/CLI.hpp>

#include <cmath>
#include <string>
#include <vector>

#include "CliFixture.h"
#include "GCodeReader.h"
#include "cli/Conversion.h"
#include "cli/Job.h"
#include "cli/Options.h"
#include "gcode/CarveBody.h"
#include "toolpath/Statistics.h"

namespace {

// Retract 2, approach 0.5, the Z depth unused, plunge 100, feed 300.
const GCodeParams kParams{2.0, 0.5, -1.0, 100.0, 300.0};

// Wraps bare points in a CarvePath, so each row below can write a path as a list of {X, Y, Z}
// points.
CarvePath Path(std::vector<Point3D> points) {
    return {std::move(points)};
}

// One exact-text case: the params and paths given to BuildCarveBody, the whole body it must
// return, and a name that titles the test and its failure output.
struct BodyRow {
    const char* name;
    GCodeParams params;
    std::vector<CarvePath> paths;
    const char* body;
};
// GoogleTest calls this to print a parameter, so a failing row is shown by its name rather than by
// the struct's bytes.
void PrintTo(const BodyRow& row, std::ostream* os) {
    *os << row.name;
}

class CarveBodyTest : public ::testing::TestWithParam<BodyRow> {};

// The body is compared as one string, so any change to the CR LF line ends, the number format, the
// modal feed words or the order of moves fails here.
TEST_P(CarveBodyTest, ExactText) {
    const BodyRow& row = GetParam();
    const Result<std::string> body = BuildCarveBody(row.params, row.paths);
    // ASSERT rather than EXPECT, so Value() is never read from a failed Result.
    ASSERT_TRUE(body) << body.Error().Description;
    EXPECT_EQ(body.Value(), row.body);
}

// Copies kParams and changes only the approach height: WithApproach(0.0) keeps retract 2, plunge
// 100 and feed 300 with an approach of 0.
GCodeParams WithApproach(double approach) {
    GCodeParams params = kParams;
    params.ZApproach = approach;
    return params;
}

// In OnePath: rapid to Z2, then to X1Y2, then down to the approach 0.5, then a plunge at F100 to
// the first point's Z0. The feed moves follow, and F300 is named only on the first of them. In
// ApartPathsLift the approach is 0, so the first path, which starts at Z0, gets no Z0.0 rapid,
// while the second, at -0.2, does. The last argument names each test after its row.
INSTANTIATE_TEST_SUITE_P(
    HandMade, CarveBodyTest,
    ::testing::Values(
        BodyRow{"OnePath",
                kParams,
                {Path({{1, 2, 0}, {1.5, 2, -0.25}, {2, 2, 0}})},
                "G00Z2.0\r\nX1.0Y2.0\r\nZ0.5\r\nG01Z0.0F100.0\r\n"
                "G01X1.5Y2.0Z-0.25F300.0\r\nG01X2.0Y2.0Z0.0\r\nG00Z2.0\r\n"},
        // The second path goes on from where the first ends: no lift.
        BodyRow{"JoinedPathsGoOn",
                kParams,
                {Path({{0, 0, -0.1}, {1, 0, -0.2}}), Path({{1, 0, -0.2}, {1, 1, 0}})},
                "G00Z2.0\r\nX0.0Y0.0\r\nZ0.5\r\nG01Z-0.1F100.0\r\n"
                "G01X1.0Y0.0Z-0.2F300.0\r\nG01X1.0Y1.0Z0.0\r\nG00Z2.0\r\n"},
        // Apart, it is reached from above; the approach only where it lies
        // above the start, and the feed rate named again after the plunge.
        BodyRow{"ApartPathsLift",
                WithApproach(0.0),
                {Path({{0, 0, 0}, {1, 0, -0.3}}), Path({{5, 5, -0.2}, {6, 5, 0}})},
                "G00Z2.0\r\nX0.0Y0.0\r\nG01Z0.0F100.0\r\nG01X1.0Y0.0Z-0.3F300.0\r\n"
                "G00Z2.0\r\nX5.0Y5.0\r\nZ0.0\r\nG01Z-0.2F100.0\r\nG01X6.0Y5.0Z0.0F300.0\r\n"
                "G00Z2.0\r\n"},
        // Above the same point but deeper is not where the tool stands.
        BodyRow{"SamePointDeeperLifts",
                kParams,
                {Path({{0, 0, 0}, {1, 0, -0.2}}), Path({{1, 0, -0.5}, {2, 0, 0}})},
                "G00Z2.0\r\nX0.0Y0.0\r\nZ0.5\r\nG01Z0.0F100.0\r\nG01X1.0Y0.0Z-0.2F300.0\r\n"
                "G00Z2.0\r\nX1.0Y0.0\r\nZ0.5\r\nG01Z-0.5F100.0\r\nG01X2.0Y0.0Z0.0F300.0\r\n"
                "G00Z2.0\r\n"},
        BodyRow{"RepeatedPointAndLonePoint",
                kParams,
                {Path({{0, 0, 0}, {0, 0, 0}, {1, 0, 0}}), Path({{2, 3, -0.4}}), Path({})},
                "G00Z2.0\r\nX0.0Y0.0\r\nZ0.5\r\nG01Z0.0F100.0\r\nG01X1.0Y0.0Z0.0F300.0\r\n"
                "G00Z2.0\r\nX2.0Y3.0\r\nZ0.5\r\nG01Z-0.4F100.0\r\nG00Z2.0\r\n"},
        // Numbers as the body writer rounds them, to four decimals.
        BodyRow{"FourDecimals",
                kParams,
                {Path({{0.123456, -7.00004, -0.333349}, {10.99995, 1e-6, -0.00004}})},
                "G00Z2.0\r\nX0.1235Y-7.0\r\nZ0.5\r\nG01Z-0.3333F100.0\r\n"
                "G01X11.0Y0.0Z0.0F300.0\r\nG00Z2.0\r\n"},
        BodyRow{"NoPaths", kParams, {}, "G00Z2.0\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// A case BuildCarveBody must refuse. It has no expected text, because only the failure and its
// reason are checked.
struct RefusedBodyRow {
    const char* name;
    GCodeParams params;
    std::vector<CarvePath> paths;
};
void PrintTo(const RefusedBodyRow& row, std::ostream* os) {
    *os << row.name;
}

class CarveBodyRefusedTest : public ::testing::TestWithParam<RefusedBodyRow> {};

// Never inf or nan in a program: the body fails instead, and the
// statistics with it where the moves themselves cannot be planned.
TEST_P(CarveBodyRefusedTest, FailsWithAReason) {
    // Each row holds one value that cannot be written as a finite number: a NaN, an infinity, or a
    // feed too large for the program.
    const RefusedBodyRow& row = GetParam();
    const Result<std::string> body = BuildCarveBody(row.params, row.paths);
    ASSERT_FALSE(body);
    // Only that a reason is given is checked; its wording is left free.
    EXPECT_FALSE(body.Error().Description.empty());
}

// Copies kParams with only the feed rate changed.
GCodeParams WithFeed(double feed) {
    GCodeParams params = kParams;
    params.Feedrate = feed;
    return params;
}

// The rows are a NaN depth, an infinite X, a feed of 1e39 and an infinite retract. 1e39 is larger
// than the largest single-precision float, which is about 3.4e38.
INSTANTIATE_TEST_SUITE_P(
    Unwritable, CarveBodyRefusedTest,
    ::testing::Values(
        RefusedBodyRow{"NanDepth", kParams, {Path({{0, 0, 0}, {1, 0, std::nan("")}})}},
        RefusedBodyRow{"InfiniteX", kParams, {Path({{HUGE_VAL, 0, 0}, {1, 0, 0}})}},
        RefusedBodyRow{"FeedBeyondSingle", WithFeed(1e39), {Path({{0, 0, 0}, {1, 0, -1}})}},
        RefusedBodyRow{"InfiniteRetract",
                       GCodeParams{HUGE_VAL, 0.5, -1.0, 100.0, 300.0},
                       {Path({{0, 0, 0}, {1, 0, -1}})}}),
    [](const auto& info) { return std::string(info.param.name); });

// The OnePath program costed by hand, with 1000 as the rapid rate: only the seconds use it.
TEST(CarveStatistics, ByHand) {
    const std::vector<CarvePath> paths{Path({{1, 2, 0}, {1.5, 2, -0.25}, {2, 2, 0}})};
    const Result<ToolpathStatistics> statistics = ComputeCarveStatistics(kParams, paths, 1000.0);
    ASSERT_TRUE(statistics) << statistics.Error().Description;
    // Plunge 0.5 (from the approach), two slopes of hypot(0.5, 0.25).
    const double slope = std::hypot(0.5, 0.25);
    // One plunge, at the plunge rate from the approach 0.5 down to the start Z0. No pass is
    // counted for these paths.
    EXPECT_EQ(statistics.Value().Plunges, 1u);
    EXPECT_EQ(statistics.Value().Passes, 0u);
    EXPECT_DOUBLE_EQ(statistics.Value().Cutting, 0.5 + 2 * slope);
    // Down to the approach, and the last retract.
    EXPECT_DOUBLE_EQ(statistics.Value().Rapid, 1.5 + 2.0);
    // Seconds is optional; the assert keeps the dereference below from reading an empty value.
    ASSERT_TRUE(statistics.Value().Seconds);
    // Each distance is divided by its own rate in units per minute and the sum is turned into
    // seconds. That gives 1.118/300 + 0.5/100 + 3.5/1000 minutes, or about 0.734 s.
    EXPECT_DOUBLE_EQ(*statistics.Value().Seconds,
                     (2 * slope / 300.0 + 0.5 / 100.0 + 3.5 / 1000.0) * 60.0);
}

// The statistics add up what the written program does, read back
// independently: every feed move's length in X, Y and Z, every rapid's, and
// one plunge per lift.
TEST(CarveStatistics, AddUpTheWrittenProgram) {
    // Three path sets: a single path; joined paths followed by a lift; and a lift to the same XY
    // but deeper, plus a lone point.
    const std::vector<std::vector<CarvePath>> cases{
        {Path({{1, 2, 0}, {1.5, 2, -0.25}, {2, 2, 0}})},
        {Path({{0, 0, -0.1}, {1, 0, -0.2}}), Path({{1, 0, -0.2}, {1, 1, 0}}),
         Path({{4, 4, -0.7}, {4.5, 3, -1.1}, {7, 1, 0}})},
        {Path({{0, 0, 0}, {1, 0, -0.2}}), Path({{1, 0, -0.5}, {2, 0, 0}}), Path({{9, 9, -0.3}})},
    };
    // The approaches are 0.5, -0.4 (below some starts, so those starts get no rapid to the
    // approach) and 5.0 (above the retract 2).
    for (const GCodeParams& params : {kParams, WithApproach(-0.4), WithApproach(5.0)}) {
        for (const std::vector<CarvePath>& paths : cases) {
            const Result<std::string> body = BuildCarveBody(params, paths);
            ASSERT_TRUE(body);
            // Reads the written text back as moves with their from and to points, without using
            // the statistics code.
            const ReadProgram program = ReadGCode(body.Value());
            ASSERT_TRUE(program.Problem.empty()) << program.Problem;
            double feed = 0.0;
            double rapid = 0.0;
            std::size_t plunges = 0;
            for (const ReadMove& move : program.Moves) {
                // The three-argument std::hypot (C++17) gives the straight-line length in 3D.
                const double length =
                    std::hypot(move.ToX - move.FromX, move.ToY - move.FromY, move.ToZ - move.FromZ);
                if (std::isnan(length)) {
                    // From where the machine stood before the program:
                    // neither counted nor a plunge.
                    continue;
                }
                if (move.Rapid) {
                    rapid += length;
                } else {
                    feed += length;
                    // A feed move that changes only Z counts as a plunge.
                    if (!move.MovesXY)
                        ++plunges;
                }
            }
            const Result<ToolpathStatistics> statistics =
                ComputeCarveStatistics(params, paths, 1000.0);
            ASSERT_TRUE(statistics);
            // The written program rounds to four decimals, so its lengths can differ slightly from
            // those of the unrounded paths; hence the 1e-3 tolerance.
            EXPECT_NEAR(statistics.Value().Cutting, feed, 1e-3) << body.Value();
            EXPECT_NEAR(statistics.Value().Rapid, rapid, 1e-3) << body.Value();
            EXPECT_EQ(statistics.Value().Plunges, plunges) << body.Value();
        }
    }
}

// An absolute path that every --font below uses, so these tests need this font installed at this
// path.
const std::string kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class CarveOptionsTest : public CommandLineTest {
  protected:
    // Builds fresh Options and a fresh App for each call, so no parse sees state left by an
    // earlier row.
    CommandJob Resolve(const std::vector<std::string>& arguments) {
        Options options;
        CLI::App app;
        AddOptions(app, options);
        // CLI11's App::parse on a vector takes the arguments in reverse order and pops them from
        // the back, so the list is reversed first.
        std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
        app.parse(reversed);
        return ResolveJob(app, options, tool_.Name());
    }
};

// The defaults are angle 60, diameter 0, ridge 0.05 and tip 0. A G20 header makes the default
// ridge 0.05/25.4, that is 0.05 mm in inches, while a ridge that is given is taken as written.
// Angles of 10 and 170 are the accepted ends.
TEST_F(CarveOptionsTest, ReadIntoTheJob) {
    // A header file holding only G20, so the job's unit is inches.
    const std::string inches = tool_.Write("inch.nc", "G20\n").string();
    const struct {
        std::vector<std::string> arguments;
        double angle, diameter, ridge, tip;
    } rows[] = {
        {{"--vcarve"}, 60.0, 0.0, 0.05, 0.0},
        {{"--vcarve", "--header", inches}, 60.0, 0.0, 0.05 / 25.4, 0.0},
        {{"--vcarve", "--header", inches, "--ridge", "0.002"}, 60.0, 0.0, 0.002, 0.0},
        {{"--vcarve", "--bit-angle", "90", "--bit-diameter", "6.35", "--tip-diameter", "0.2"},
         90.0,
         6.35,
         0.05,
         0.2},
        {{"--vcarve", "--bit-angle", "10"}, 10.0, 0.0, 0.05, 0.0},
        {{"--vcarve", "--bit-angle", "170"}, 170.0, 0.0, 0.05, 0.0},
    };
    for (const auto& row : rows) {
        std::vector<std::string> arguments = row.arguments;
        // Every row gets the same font, depth and text, placed after the options being tested.
        arguments.insert(arguments.end(), {"--font", kDejaVuSans, "--z-depth", "-0.5", "--", "A"});
        const CommandJob job = Resolve(arguments);
        EXPECT_EQ(job.Work.Cut.Kind, CutKind::VCarve);
        EXPECT_EQ(job.Work.Cut.Bit.BitAngleDegrees, row.angle);
        EXPECT_EQ(job.Work.Cut.Bit.BitDiameter, row.diameter);
        EXPECT_EQ(job.Work.Cut.Bit.Ridge, row.ridge);
        EXPECT_EQ(job.Work.Cut.Bit.TipDiameter, row.tip);
        EXPECT_EQ(job.Work.Params.ZDepth, -0.5);
    }
    // Without --vcarve the strokes are cut, as always.
    EXPECT_EQ(Resolve({"--font", kDejaVuSans, "--", "A"}).Work.Cut.Kind, CutKind::Strokes);
}

// A Z depth of 0 is no limit for a carve: the check reads the carve's own
// deepest point, its moves and its reach instead of warning that nothing
// would be cut.
TEST_F(CarveOptionsTest, PreflightReadsTheCarve) {
    const CommandJob job =
        Resolve({"--vcarve", "--font", kDejaVuSans, "--z-retract", "2", "--z-depth", "0",
                 "--plunge-rate", "100", "--feedrate", "300", "--", "A"});
    const std::vector<CarvePath> paths{Path({{1, 2, 0}, {-4, 2, -0.7}, {2, 3, 0}}),
                                       Path({{6, -5, -0.2}})};
    // The Z depth of 0 becomes the deepest point, -0.7. Strokes counts the two paths. The reach is
    // the largest absolute coordinate: X from 1, -4, 2 and 6 gives 6, and Y from 2, 2, 3 and -5
    // gives 5.
    const PreflightInput input = CarvePreflight(job, paths);
    EXPECT_EQ(input.Params.ZDepth, -0.7);
    EXPECT_EQ(input.Strokes, 2u);
    EXPECT_EQ(input.ReachX, 6.0);
    EXPECT_EQ(input.ReachY, 5.0);
    // Any finding at all fails the test, so this carve must pass the check cleanly.
    for (const PreflightFinding& finding : PreflightFindings(input))
        ADD_FAILURE() << finding.Text;
}

// Each row must exit with status 2, put its message on stderr and leave stdout empty.
TEST_F(CarveOptionsTest, RefusedWithStatusTwo) {
    const std::string dejavu = kDejaVuSans;
    // The string literals are joined at compile time into the source tree's test font folder.
    const std::string tests = TRACELYNE_SOURCE_DIR "/tests/fonts/";
    const struct {
        std::vector<std::string> arguments;
        std::string message;
    } rows[] = {
        {{"--vcarve", "--bit-angle", "9.9", "--font", dejavu}, "--bit-angle: 9.9 is not from 10"},
        {{"--vcarve", "--bit-angle", "170.5", "--font", dejavu}, "--bit-angle: 170.5 is not"},
        {{"--vcarve", "--bit-angle", "sixty", "--font", dejavu}, "--bit-angle"},
        {{"--vcarve", "--bit-diameter", "0", "--font", dejavu}, "--bit-diameter: 0 is not above 0"},
        {{"--vcarve", "--ridge", "-0.01", "--font", dejavu}, "--ridge: -0.01 is not above 0"},
        {{"--vcarve", "--tip-diameter", "-1", "--font", dejavu}, "--tip-diameter: -1 is below 0"},
        {{"--vcarve", "--bit-diameter", "3", "--tip-diameter", "3", "--font", dejavu},
         "--tip-diameter: 3 is not less than the bit's diameter 3"},
        {{"--vcarve", "--z-depth", "0.5", "--font", dejavu}, "--z-depth: 0.5 is above the surface"},
        {{"--bit-angle", "90", "--font", dejavu}, "--bit-angle needs --vcarve"},
        {{"--ridge", "0.01", "--font", dejavu}, "--ridge needs --vcarve"},
        {{"--vcarve", "--segments", "--font", dejavu},
         "--vcarve and --segments cannot go together"},
        // A carve's series is checked as any series.
        {{"--vcarve", "--series", "1:2", "-o", "p{n}.nc", "--svg", "a.svg", "--font", dejavu},
         "a file per plate takes no --svg or --dxf"},
        {{"--vcarve", "--series", "1:2", "--font", dejavu},
         "a series needs -o with {n} (a file per plate) or --grid"},
        {{"--vcarve", "--series", "1:2", "--grid", "2", "--font", dejavu},
         "--grid and --pitch go together"},
        // Fonts without closed outlines, named as given.
        {{"--vcarve"},
         "--vcarve: default.chr is a character file of strokes: V-carving needs "
         "closed outlines"},
        {{"--vcarve", "--font", tests + "test-strokes.svg"},
         tests + "test-strokes.svg is a single-line font: V-carving needs closed outlines"},
        {{"--vcarve", "--font", tests + "test-strokes.ttf"},
         tests + "test-strokes.ttf is a single-line font: V-carving needs closed outlines"},
        {{"--vcarve", "--font", tests + "test-open-strokes.ttf"},
         tests + "test-open-strokes.ttf is a single-line font: V-carving needs closed outlines"},
    };
    for (const auto& row : rows) {
        std::vector<std::string> arguments = row.arguments;
        arguments.insert(arguments.end(), {"--", "A"});
        // The expected message is shown with stderr, so a failing row can be told apart.
        EXPECT_EQ(Run(arguments), 2) << row.message << "\n" << err_.str();
        EXPECT_NE(err_.str().find(row.message), std::string::npos) << err_.str();
        EXPECT_TRUE(out_.str().empty()) << out_.str();
    }
}

}  // namespace
