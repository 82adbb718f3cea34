// What a program does, added up: by hand on two strokes, and against the
// written program read back.
#include <gtest/gtest.h>

#include "GCodeReader.h"
#include "SegmentListOf.h"
#include "TextDrawing.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "gcode/GCodeBody.h"
#include "toolpath/PassDepths.h"
#include "toolpath/ShortestTravel.h"
#include "toolpath/Statistics.h"

namespace {

// A 3-4-5 stroke, then one of 8 straight down, starting 10 from where the
// first began (and where a second pass over the first ends).
const std::vector<Segment> kTwoStrokes{{{0, 0, 0}, {3, 4, 0}}, {{6, 8, 0}, {6, 0, 0}}};

// One hand-worked case for the two strokes. The params go to ComputeStatistics as they stand, the
// depths replace the drawn toolpath's own, and lines is the exact text StatisticsLines must give
// for the computed figures. In every row the figures show retract 1, approach 0.5 (or 1), depth
// -1, then the plunge rate and the feed rate.
struct HandRow {
    const char* name;
    GCodeParams params;
    std::vector<double> depths;
    double rapidRate;
    ToolpathStatistics expected;
    std::vector<std::string> lines;
};
// Lets gtest print a failing row by its name instead of dumping the struct's bytes.
void PrintTo(const HandRow& row, std::ostream* os) {
    *os << row.name;
}

class StatisticsByHandTest : public ::testing::TestWithParam<HandRow> {};

// The toolpath is the drawing's own order with the row's depths. An empty list gives the single
// pass of the OnePass rows.
TEST_P(StatisticsByHandTest, TwoStrokes) {
    const HandRow& row = GetParam();
    const SegmentList drawing = ListOf(kTwoStrokes);
    Toolpath toolpath = DrawnToolpath(drawing).Value();
    toolpath.Depths = row.depths;
    const Result<ToolpathStatistics> statistics =
        ComputeStatistics(row.params, drawing, toolpath, row.rapidRate);
    // On failure the error's description is printed, so a refused row shows why.
    ASSERT_TRUE(statistics) << statistics.Error().Description;
    EXPECT_EQ(statistics.Value().Plunges, row.expected.Plunges);
    EXPECT_EQ(statistics.Value().Passes, row.expected.Passes);
    EXPECT_DOUBLE_EQ(statistics.Value().Cutting, row.expected.Cutting);
    EXPECT_DOUBLE_EQ(statistics.Value().Rapid, row.expected.Rapid);
    // Seconds must be present or absent in both. The assert stops the test before the dereference
    // below could touch an empty optional.
    ASSERT_EQ(statistics.Value().Seconds.has_value(), row.expected.Seconds.has_value());
    if (row.expected.Seconds) {
        EXPECT_DOUBLE_EQ(*statistics.Value().Seconds, *row.expected.Seconds);
    }
    // Rounding shows in the text: 31.8 s prints as 0:00:32 and 42.6 s as 0:00:43.
    EXPECT_EQ(StatisticsLines(statistics.Value()).Value(), row.lines);
}

// The last three rows change only a rate to zero or below. The counted figures stay those of
// OnePass, and only the time turns into nullopt and "time unknown". In NoApproachDefaultRapidRate
// the expected time divides the rapid 9 by 1000, so it holds only while kDefaultRapidRate gives
// that figure.
INSTANTIATE_TEST_SUITE_P(
    Table, StatisticsByHandTest,
    ::testing::Values(
        // Cutting: plunges 0.5 to -1 twice (3) and strokes 5 + 8. Rapid: the
        // first approach 0.5, up 2, across 5, approach 0.5, last retract 2.
        // Time: 13 / 100 + 3 / 10 + 10 / 100 minutes = 31.8 s.
        HandRow{"OnePass",
                {1, 0.5, -1, 10, 100},
                {},
                100,
                {2, 0, 16, 10, 31.8},
                {"plunges 2", "passes 0", "cutting 16.0", "rapid 10.0", "time 0:00:32"}},
        // Each stroke there and back: 26 of strokes; plunges 1 + 0.5 each.
        // The first stroke ends where it began, 10 from the second.
        // Time: 26 / 100 + 3 / 10 + 15 / 100 minutes = 42.6 s.
        HandRow{"TwoPasses",
                {1, 0.5, -1, 10, 100},
                {-0.5, -1},
                100,
                {2, 2, 29, 15, 42.6},
                {"plunges 2", "passes 2", "cutting 29.0", "rapid 15.0", "time 0:00:43"}},
        // Without an approach the plunges start at the retract height.
        HandRow{"NoApproachDefaultRapidRate",
                {1, 1, -1, 10, 100},
                {},
                kDefaultRapidRate,
                {2, 0, 17, 9, (13.0 / 100 + 4.0 / 10 + 9.0 / 1000) * 60},
                {"plunges 2", "passes 0", "cutting 17.0", "rapid 9.0", "time 0:00:32"}},
        HandRow{"FeedRateZeroIsUnknownTime",
                {1, 0.5, -1, 10, 0},
                {},
                100,
                {2, 0, 16, 10, std::nullopt},
                {"plunges 2", "passes 0", "cutting 16.0", "rapid 10.0", "time unknown"}},
        HandRow{"NegativePlungeRateIsUnknownTime",
                {1, 0.5, -1, -10, 100},
                {},
                100,
                {2, 0, 16, 10, std::nullopt},
                {"plunges 2", "passes 0", "cutting 16.0", "rapid 10.0", "time unknown"}},
        HandRow{"RapidRateZeroIsUnknownTime",
                {1, 0.5, -1, 10, 100},
                {},
                0,
                {2, 0, 16, 10, std::nullopt},
                {"plunges 2", "passes 0", "cutting 16.0", "rapid 10.0", "time unknown"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A list made by ListOf from no segments is accepted and counts all zeros. The default SegmentList
// in FailsWhereTheWriterWould is refused. The rapid rate is left to its default here.
TEST(Statistics, EmptyDrawingDoesNothingWorthCounting) {
    const Result<ToolpathStatistics> statistics =
        ComputeStatistics({1, 0.5, -1, 10, 100}, ListOf({}), Toolpath{});
    ASSERT_TRUE(statistics);
    EXPECT_EQ(StatisticsLines(statistics.Value()).Value(),
              (std::vector<std::string>{"plunges 0", "passes 0", "cutting 0.0", "rapid 0.0",
                                        "time 0:00:00"}));
}

// A unit is appended after both lengths. 16.25 keeps its two decimals while 10 still prints as
// 10.0, and 75 s becomes 0:01:15. An infinite rapid length makes the whole result fail, whatever
// the unit.
TEST(Statistics, LengthsCarryTheUnitWhenGiven) {
    ToolpathStatistics statistics{2, 1, 16.25, 10, 75.0};
    EXPECT_EQ(StatisticsLines(statistics, "in").Value(),
              (std::vector<std::string>{"plunges 2", "passes 1", "cutting 16.25 in",
                                        "rapid 10.0 in", "time 0:01:15"}));
    statistics.Rapid = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(StatisticsLines(statistics, "mm"));
}

// The second refusal's chain starts at segment 1 and counts 2, running past the last of the two
// segments. The third uses a finite but huge coordinate. The default statistics with an infinite
// cutting length cannot be printed either.
TEST(Statistics, FailsWhereTheWriterWould) {
    const GCodeParams params{1, 0.5, -1, 10, 100};
    EXPECT_FALSE(ComputeStatistics(params, SegmentList{}, Toolpath{}));
    EXPECT_FALSE(ComputeStatistics(params, ListOf(kTwoStrokes), {{{1, 2, false, 0}}, {}, false}));
    EXPECT_FALSE(ComputeStatistics(params, ListOf({{{1e200, 0, 0}, {0, 0, 0}}}),
                                   DrawnToolpath(ListOf({{{1e200, 0, 0}, {0, 0, 0}}})).Value()));
    ToolpathStatistics endless;
    endless.Cutting = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(StatisticsLines(endless));
}

struct DurationRow {
    double seconds;
    const char* text;
};

// Rounding is to the nearest second with halves going up: 0.49 gives 0, 0.5 gives 1. A carry
// ripples up, so 3599.6 becomes 1:00:00. Hours are not limited to two digits. Negative, NaN and
// infinite times all print as unknown.
TEST(FormatDuration, HoursMinutesSecondsRounded) {
    const double inf = std::numeric_limits<double>::infinity();
    for (const DurationRow& row :
         {DurationRow{0, "0:00:00"}, DurationRow{0.49, "0:00:00"}, DurationRow{0.5, "0:00:01"},
          DurationRow{59.5, "0:01:00"}, DurationRow{6127.4, "1:42:07"},
          DurationRow{3599.6, "1:00:00"}, DurationRow{360000, "100:00:00"},
          DurationRow{-1, "unknown"}, DurationRow{std::nan(""), "unknown"},
          DurationRow{inf, "unknown"}}) {
        EXPECT_EQ(FormatDuration(row.seconds), row.text) << row.seconds;
    }
}

// shortest picks ShortestToolpath over the drawing's own order. depthPerPass goes to PassDepths
// with the params' depth, and the one-pass rows give it 0.
struct ProgramRow {
    const char* name;
    bool shortest;
    double depthPerPass;
};
void PrintTo(const ProgramRow& row, std::ostream* os) {
    *os << row.name;
}

class StatisticsOfProgramTest : public ::testing::TestWithParam<ProgramRow> {};

// The figures are those of the program as written, measured move by move.
TEST_P(StatisticsOfProgramTest, MatchTheProgramReadBack) {
    const ProgramRow& row = GetParam();
    const GCodeParams params{2.0, 0.5, -0.6, 100.0, 400.0};
    const double rapidRate = 1500.0;
    const SegmentList drawing = TextDrawing("Statistics of 42 strokes, more or less.", 12.5);
    Toolpath toolpath = (row.shortest ? ShortestToolpath(drawing) : DrawnToolpath(drawing)).Value();
    toolpath.Depths = PassDepths(params.ZDepth, row.depthPerPass).Value();
    const ToolpathStatistics statistics =
        ComputeStatistics(params, drawing, toolpath, rapidRate).Value();
    const ReadProgram program = ReadGCode(BuildGCodeBody(params, drawing, toolpath).Value());
    // An empty Problem means the reader understood every line. Otherwise the moves below would not
    // describe the program.
    ASSERT_EQ(program.Problem, "");

    // A plunge is a feed move without XY motion. It counts as a plunge when it follows a rapid, or
    // opens the program, since afterRapid starts true. It counts as a pass when it follows another
    // feed move.
    std::size_t plunges = 0, passes = 0;
    double cutting = 0, rapid = 0, minutes = 0;
    bool afterRapid = true;
    for (const ReadMove& move : program.Moves) {
        const bool plunge = !move.Rapid && !move.MovesXY;
        if (plunge)
            ++(afterRapid ? plunges : passes);
        afterRapid = move.Rapid;
        // Moves from where the machine stood before the program count nothing.
        const double dx = move.ToX - move.FromX, dy = move.ToY - move.FromY;
        // Lengths add the XY distance and the Z change separately, as the hand cases do, rather
        // than taking the 3D distance. With no known X the only part counted is a Z change from a
        // known height.
        const double length =
            std::isnan(move.FromX)
                ? (std::isnan(move.FromZ) ? 0.0 : std::fabs(move.ToZ - move.FromZ))
                : std::hypot(dx, dy) + std::fabs(move.ToZ - move.FromZ);
        // A length that is still NaN, from any coordinate left unknown, adds neither length nor
        // time.
        if (std::isnan(length))
            continue;
        (move.Rapid ? rapid : cutting) += length;
        // Rapids take the 1500 rate given to ComputeStatistics, and feed moves take the feed the
        // reader found on each move.
        minutes += length / (move.Rapid ? rapidRate : move.Feed);
    }
    EXPECT_EQ(statistics.Plunges, plunges);
    EXPECT_EQ(statistics.Passes, passes);
    // Every written number is within 0.00005 of the one planned.
    const double tolerance = 2e-4 * static_cast<double>(program.Moves.size());
    EXPECT_NEAR(statistics.Cutting, cutting, tolerance);
    EXPECT_NEAR(statistics.Rapid, rapid, tolerance);
    ASSERT_TRUE(statistics.Seconds);
    // Every rate here is positive, so Seconds must exist. It may differ by a thousandth of itself.
    EXPECT_NEAR(*statistics.Seconds, minutes * 60, 1e-3 * *statistics.Seconds);
    // Guards against a drawing so small that the plunge and pass counts would agree trivially.
    EXPECT_GT(plunges, 10u);
}

INSTANTIATE_TEST_SUITE_P(Options, StatisticsOfProgramTest,
                         ::testing::Values(ProgramRow{"DrawnOnePass", false, 0},
                                           ProgramRow{"ShortestOnePass", true, 0},
                                           ProgramRow{"ShortestThreePasses", true, 0.2}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
