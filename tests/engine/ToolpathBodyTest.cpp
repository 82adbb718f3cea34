// The body writer along a toolpath: other orders, closed chains entered
// mid-way and depth passes, line by line; and the programs of every option
// read back and held against the drawing.
#include <gtest/gtest.h>

#include "GCodeReader.h"
#include "Printers.h"
#include "SegmentListOf.h"
#include "TextDrawing.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "base/Numbers.h"
#include "gcode/BodyWriter.h"
#include "gcode/GCodeBody.h"
#include "toolpath/PassDepths.h"
#include "toolpath/ShortestTravel.h"

namespace {

// The fields run retract height, approach height, cut depth, plunge rate and feed rate: the
// expected programs write them as G00Z0.1, Z0.02, Z-0.005, F4.0 and F12.5.
const GCodeParams kExampleParams{0.1, 0.02, -0.005, 4, 12.5};
// The first two segments meet at (1, 1.25) and form one chain; the third stands apart, and its
// 2.3333333 is written to four places as X2.3333.
const std::vector<Segment> kExampleSegments{
    {{1, 0.5, 0}, {1, 1.25, 0}}, {{1, 1.25, 0}, {1.5, 1.25, 0}}, {{2, 0.5, 0}, {2.3333333, 1, 0}}};

// A closed loop: the last segment ends where the first starts.
const std::vector<Segment> kSquare{{{0, 0, 0}, {10, 0, 0}},
                                   {{10, 0, 0}, {10, 10, 0}},
                                   {{10, 10, 0}, {0, 10, 0}},
                                   {{0, 10, 0}, {0, 0, 0}}};

// A, then C far away, then B starting 0.002 past A's end.
const std::vector<Segment> kNearlyContinued{
    {{0, 0, 0}, {1, 0, 0}}, {{5, 5, 0}, {6, 5, 0}}, {{1.002, 0, 0}, {2, 0, 0}}};
// Each chain names its first segment, its count, whether it runs reversed, and the segment it is
// entered at; here A, then B, then C, so B starts 0.002 from where A ended.
const std::vector<Chain> kAThenBThenC{{0, 1, false, 0}, {2, 1, false, 0}, {1, 1, false, 0}};

struct BodyRow {
    const char* name;
    GCodeParams params;
    std::vector<Segment> segments;
    // With no depths, the rows cut one pass at the cut depth of the parameters.
    std::vector<Chain> chains;  // empty: the drawing's own
    std::vector<double> depths;
    const char* expected;
};
void PrintTo(const BodyRow& row, std::ostream* os) {
    *os << row.name;
}

class ToolpathBodyTest : public ::testing::TestWithParam<BodyRow> {};

// Each row's expected text is the whole body, rapid retract to final retract, with CRLF line ends.
TEST_P(ToolpathBodyTest, ExactText) {
    const BodyRow& row = GetParam();
    const SegmentList drawing = ListOf(row.segments);
    Toolpath toolpath = DrawnToolpath(drawing).Value();
    // Replacing the chains also clears DrawingOrder, since the row's chains no longer follow the
    // drawing.
    if (!row.chains.empty()) {
        toolpath.Chains = row.chains;
        toolpath.DrawingOrder = false;
    }
    toolpath.Depths = row.depths;
    const Result<std::string> body = BuildGCodeBody(row.params, drawing, toolpath);
    ASSERT_TRUE(body) << body.Error().Description;
    EXPECT_EQ(body.Value(), row.expected);
}

// Open chains cut back the other way on each further pass, as the second pass of the worked
// example shows.
INSTANTIATE_TEST_SUITE_P(
    Table, ToolpathBodyTest,
    ::testing::Values(
        BodyRow{"WorkedExampleInTwoPasses",
                kExampleParams,
                kExampleSegments,
                {},
                PassDepths(-0.005, 0.003).Value(),
                "G00Z0.1\r\nX1.0Y0.5\r\nZ0.02\r\nG01Z-0.0025F4.0\r\nX1.0Y1.25F12.5\r\n"
                "X1.5Y1.25\r\n"
                "G01Z-0.005F4.0\r\nX1.0Y1.25F12.5\r\nX1.0Y0.5\r\n"
                "G00Z0.1\r\nX2.0Y0.5\r\nZ0.02\r\nG01Z-0.0025F4.0\r\nX2.3333Y1.0F12.5\r\n"
                "G01Z-0.005F4.0\r\nX2.0Y0.5F12.5\r\n"
                "G00Z0.1\r\n"},
        BodyRow{"WorkedExampleBackwards",
                kExampleParams,
                kExampleSegments,
                {{2, 1, true, 0}, {0, 2, true, 0}},
                {},
                "G00Z0.1\r\nX2.3333Y1.0\r\nZ0.02\r\nG01Z-0.005F4.0\r\nX2.0Y0.5F12.5\r\n"
                "G00Z0.1\r\nX1.5Y1.25\r\nZ0.02\r\nG01Z-0.005F4.0\r\nX1.0Y1.25F12.5\r\n"
                "X1.0Y0.5\r\n"
                "G00Z0.1\r\n"},
        BodyRow{"ClosedChainEnteredMidWayGoesTheSameWayRoundEachPass",
                {1, 0.5, -1, 10, 100},
                kSquare,
                {{0, 4, false, 1}},
                {-0.5, -1},
                "G00Z1.0\r\nX10.0Y0.0\r\nZ0.5\r\nG01Z-0.5F10.0\r\n"
                "X10.0Y10.0F100.0\r\nX0.0Y10.0\r\nX0.0Y0.0\r\nX10.0Y0.0\r\n"
                "G01Z-1.0F10.0\r\n"
                "X10.0Y10.0F100.0\r\nX0.0Y10.0\r\nX0.0Y0.0\r\nX10.0Y0.0\r\n"
                "G00Z1.0\r\n"},
        BodyRow{"OnePassContinuesWithinTheTolerance",
                {1, 0, -1, 4, 12.5},
                kNearlyContinued,
                kAThenBThenC,
                {},
                "G00Z1.0\r\nX0.0Y0.0\r\nZ0.0\r\nG01Z-1.0F4.0\r\nX1.0Y0.0F12.5\r\n"
                "X2.0Y0.0\r\n"
                "G00Z1.0\r\nX5.0Y5.0\r\nZ0.0\r\nG01Z-1.0F4.0\r\nX6.0Y5.0F12.5\r\n"
                "G00Z1.0\r\n"},
        BodyRow{"PassesLiftBetweenChainsHoweverClose",
                {1, 0, -1, 4, 12.5},
                kNearlyContinued,
                kAThenBThenC,
                {-0.5, -1},
                "G00Z1.0\r\nX0.0Y0.0\r\nZ0.0\r\nG01Z-0.5F4.0\r\nX1.0Y0.0F12.5\r\n"
                "G01Z-1.0F4.0\r\nX0.0Y0.0F12.5\r\n"
                "G00Z1.0\r\nX1.002Y0.0\r\nZ0.0\r\nG01Z-0.5F4.0\r\nX2.0Y0.0F12.5\r\n"
                "G01Z-1.0F4.0\r\nX1.002Y0.0F12.5\r\n"
                "G00Z1.0\r\nX5.0Y5.0\r\nZ0.0\r\nG01Z-0.5F4.0\r\nX6.0Y5.0F12.5\r\n"
                "G01Z-1.0F4.0\r\nX5.0Y5.0F12.5\r\n"
                "G00Z1.0\r\n"},
        BodyRow{"EqualRatesWriteNoFeedWordAfterAPassPlunge",
                {1, 1, -1, 10, 10},
                {{{3, 0, 0}, {4, 0, 0}}},
                {},
                {-0.5, -1},
                "G00Z1.0\r\nX3.0Y0.0\r\nG01Z-0.5F10.0\r\nX4.0Y0.0\r\n"
                "G01Z-1.0F10.0\r\nX3.0Y0.0\r\nG00Z1.0\r\n"},
        // The approach is measured against the first pass's depth.
        BodyRow{"ApproachBelowTheFirstPassIsLeftOut",
                {1, -0.7, -1, 4, 12.5},
                {{{3, 0, 0}, {4, 0, 0}}},
                {},
                {-0.5, -1},
                "G00Z1.0\r\nX3.0Y0.0\r\nG01Z-0.5F4.0\r\nX4.0Y0.0F12.5\r\n"
                "G01Z-1.0F4.0\r\nX3.0Y0.0F12.5\r\nG00Z1.0\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// says is a piece of text that the one-line error must contain.
struct BadToolpathRow {
    const char* name;
    std::vector<Chain> chains;
    std::vector<double> depths;
    const char* says;
};
void PrintTo(const BadToolpathRow& row, std::ostream* os) {
    *os << row.name;
}

class BadToolpathTest : public ::testing::TestWithParam<BadToolpathRow> {};

// The error must name its cause and fit on one line: a newline in it fails the row.
TEST_P(BadToolpathTest, ReportsWhyInOneLine) {
    const BadToolpathRow& row = GetParam();
    const Result<std::string> body =
        BuildGCodeBody(kExampleParams, ListOf(kExampleSegments), {row.chains, row.depths, false});
    ASSERT_FALSE(body);
    EXPECT_NE(body.Error().Description.find(row.says), std::string::npos)
        << body.Error().Description;
    EXPECT_EQ(body.Error().Description.find('\n'), std::string::npos);
}

// ChainPastTheDrawing asks for segments 2 and 3 of a three-segment drawing; ChainAcrossAGap joins
// segment 1, ending at (1.5, 1.25), to segment 2, starting at (2, 0.5).
INSTANTIATE_TEST_SUITE_P(
    Table, BadToolpathTest,
    ::testing::Values(
        BadToolpathRow{"ChainPastTheDrawing", {{2, 2, false, 0}}, {}, "outside the drawing"},
        BadToolpathRow{"OpenChainEnteredMidWay", {{0, 2, false, 1}}, {}, "entered away"},
        BadToolpathRow{"ChainAcrossAGap", {{1, 2, false, 0}}, {}, "gap wider than 0.003"},
        BadToolpathRow{"DepthThatIsNoNumber",
                       {{0, 2, false, 0}},
                       {-0.001, std::numeric_limits<double>::infinity()},
                       "number is beyond the range"}),
    [](const auto& info) { return std::string(info.param.name); });

// An empty drawing with a default toolpath gives an error, not an empty body.
TEST(ToolpathBody, NeverLaidOutFails) {
    EXPECT_FALSE(BuildGCodeBody(kExampleParams, SegmentList{}, Toolpath{}));
}

// The writer's buffer may be emptied between chains: what it hands on adds
// up to the whole body.
TEST(BodyWriter, StreamsChainByChain) {
    // The shortest-travel order and two depths give the writer several chains and passes to
    // stream.
    const SegmentList drawing = TextDrawing("Stream me", 30);
    const Toolpath toolpath = ShortestToolpath(drawing).Value();
    const std::vector<double> depths{-0.1, -0.2};
    Toolpath passes = toolpath;
    passes.Depths = depths;
    // The writer appends to buffer, so the text taken after each WriteChain, plus what Finish
    // adds, must equal the body built in one call.
    std::string buffer, handedOn;
    BodyWriter writer(kExampleParams, drawing, depths, buffer);
    for (const Chain& chain : toolpath.Chains) {
        ASSERT_TRUE(writer.WriteChain(chain));
        handedOn += buffer;
        buffer.clear();
    }
    // Finish writes the closing lines after the last chain, here the rapid retract.
    ASSERT_TRUE(writer.Finish());
    handedOn += buffer;
    EXPECT_EQ(handedOn, BuildGCodeBody(kExampleParams, drawing, passes).Value());
}

// -- The programs of every option, read back --------------------------------

std::string Key(double x, double y) {
    // Points are keyed by their text as written, so a coordinate read back from the program
    // matches the drawing's only when both format alike.
    return FormatNumber(x).Value() + " " + FormatNumber(y).Value();
}
std::pair<std::string, std::string> Undirected(std::string a, std::string b) {
    // Ordering the two ends makes a segment cut in either direction give the same pair.
    return a < b ? std::pair{a, b} : std::pair{b, a};
}

struct OptionRow {
    const char* name;
    bool shortest;
    // Zero gives one pass at the full depth; 0.2 splits the depth of 0.6 into three.
    double depthPerPass;
};
void PrintTo(const OptionRow& row, std::ostream* os) {
    *os << row.name;
}

class ProgramReadBackTest : public ::testing::TestWithParam<OptionRow> {};

TEST_P(ProgramReadBackTest, CutsEverySegmentAtEveryDepthAndTravelsOnlyAboveTheWork) {
    const OptionRow& row = GetParam();
    // The parameters run retract 2.0, approach 0.5, depth -0.6, plunge 100 and feed 400.
    const GCodeParams params{2.0, 0.5, -0.6, 100.0, 400.0};
    const SegmentList drawing = TextDrawing("Fifty-two @ 0.5mm: Quartz & jam!", 12.5);
    Toolpath toolpath = (row.shortest ? ShortestToolpath(drawing) : DrawnToolpath(drawing)).Value();
    toolpath.Depths = PassDepths(params.ZDepth, row.depthPerPass).Value();
    const Result<std::string> body = BuildGCodeBody(params, drawing, toolpath);
    ASSERT_TRUE(body) << body.Error().Description;
    const ReadProgram program = ReadGCode(body.Value());
    ASSERT_EQ(program.Problem, "");

    std::vector<std::pair<std::string, std::string>> segments;
    // Only the real segments count, so each pass is held against the drawing's strokes alone.
    for (std::size_t i = 0; i < RealSegmentCount(drawing); ++i) {
        const Segment& s = drawing.Elements[i];
        segments.push_back(Undirected(Key(s.Start.X, s.Start.Y), Key(s.End.X, s.End.Y)));
    }
    // Sorted, the list is a multiset: each pass must cut every segment exactly as often as the
    // drawing holds it.
    std::sort(segments.begin(), segments.end());

    std::vector<std::vector<std::pair<std::string, std::string>>> cutAt(toolpath.Depths.size());
    for (const ReadMove& move : program.Moves) {
        // Rapids that move in X and Y must start at the retract height; no rapid may end below the
        // approach height.
        if (move.Rapid) {
            // Travel only at the retract height; down no further than the approach.
            if (move.MovesXY) {
                EXPECT_EQ(move.FromZ, params.ZRetract);
            }
            EXPECT_GE(move.ToZ, params.ZApproach);
            continue;
        }
        // A feed move without X or Y change is a plunge and must go down at the plunge rate.
        if (!move.MovesXY) {
            EXPECT_LT(move.ToZ, move.FromZ) << "a plunge goes down";
            EXPECT_EQ(move.Feed, params.PlungeRate);
            continue;
        }
        EXPECT_EQ(move.Feed, params.Feedrate);
        // Depths as written: -0.6 * 2 / 3 reads back as -0.4.
        const auto depth = std::find_if(
            toolpath.Depths.begin(), toolpath.Depths.end(),
            [&](double z) { return FormatNumber(z).Value() == FormatNumber(move.ToZ).Value(); });
        ASSERT_NE(depth, toolpath.Depths.end()) << "a cut at Z " << move.ToZ;
        // The cut is filed under the index of its pass, in the order of the toolpath's depths.
        cutAt[static_cast<std::size_t>(depth - toolpath.Depths.begin())].push_back(
            Undirected(Key(move.FromX, move.FromY), Key(move.ToX, move.ToY)));
    }
    for (std::size_t pass = 0; pass < cutAt.size(); ++pass) {
        std::sort(cutAt[pass].begin(), cutAt[pass].end());
        // Every pass must cut the whole drawing, no more and no less, whatever order the chains
        // take.
        EXPECT_EQ(cutAt[pass], segments) << "pass " << pass;
    }
    ASSERT_FALSE(program.Moves.empty());
    // The program must end with the tool back at the retract height.
    EXPECT_EQ(program.Moves.back().ToZ, params.ZRetract);
}

INSTANTIATE_TEST_SUITE_P(Options, ProgramReadBackTest,
                         ::testing::Values(OptionRow{"DrawnOnePass", false, 0},
                                           OptionRow{"ShortestOnePass", true, 0},
                                           OptionRow{"DrawnThreePasses", false, 0.2},
                                           OptionRow{"ShortestThreePasses", true, 0.2}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
