// Chains of the drawing, walking them in cutting order, and pass depths.
#include <gtest/gtest.h>

#include "ChainPrinter.h"
#include "Printers.h"
#include "SegmentListOf.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "toolpath/PassDepths.h"
#include "toolpath/Toolpath.h"

namespace {

// A NaN coordinate makes every distance comparison false, so a NaN start must never count as
// within the tolerance. The same constant also serves as a depth per pass that is not a number.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The unit square from (0, 0) anticlockwise, one closed chain of four.
const std::vector<Segment> kSquare{
    {{0, 0, 0}, {1, 0, 0}}, {{1, 0, 0}, {1, 1, 0}}, {{1, 1, 0}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 0}}};

// One drawing and the chains DrawnToolpath must find in it, in order. `closed` runs alongside
// `chains`, one flag per chain.
struct ChainRow {
    const char* name;
    std::vector<Segment> segments;
    std::vector<Chain> chains;
    std::vector<bool> closed;
};
// gtest prints a parameter through this, so a failure is reported by the case name alone.
void PrintTo(const ChainRow& row, std::ostream* os) {
    *os << row.name;
}

class DrawnToolpathTest : public ::testing::TestWithParam<ChainRow> {};

TEST_P(DrawnToolpathTest, ChainsAreTheRunsTheWriterCutsWithoutLifting) {
    const ChainRow& row = GetParam();
    const SegmentList drawing = ListOf(row.segments);
    const Result<Toolpath> toolpath = DrawnToolpath(drawing);
    ASSERT_TRUE(toolpath);
    EXPECT_TRUE(toolpath.Value().DrawingOrder);
    EXPECT_TRUE(toolpath.Value().Depths.empty());
    // ASSERT rather than EXPECT: the loop below indexes row.closed by the chains found, so it must
    // not run on a different list of chains.
    ASSERT_EQ(toolpath.Value().Chains, row.chains);
    for (std::size_t i = 0; i < row.chains.size(); ++i) {
        // Every chain the builder produces must also pass CheckChain, so the builder and the
        // checker agree on what a valid chain is.
        EXPECT_EQ(IsClosed(drawing, row.chains[i]), row.closed[i]) << "chain " << i;
        EXPECT_TRUE(CheckChain(drawing, row.chains[i]));
    }
}

// The tolerance is inclusive: a gap of exactly 0.003 joins and 0.0031 parts. Z is ignored, since 5
// meets -5. A chain whose last end lands near its first start, such as (0.002, 0.002) at about
// 0.0028 from (0, 0), is closed. The stroke starting at (3, 0) does not continue the square, so it
// opens a chain of its own.
INSTANTIATE_TEST_SUITE_P(
    Table, DrawnToolpathTest,
    ::testing::Values(ChainRow{"Empty", {}, {}, {}},
                      ChainRow{"GapOfExactlyTheToleranceJoins",
                               {{{5, 5, 0}, {0, 0, 0}}, {{0.003, 0, 0}, {1, 0, 0}}},
                               {{0, 2, false, 0}},
                               {false}},
                      ChainRow{"GapJustAboveTheToleranceParts",
                               {{{5, 5, 0}, {0, 0, 0}}, {{0.0031, 0, 0}, {1, 0, 0}}},
                               {{0, 1, false, 0}, {1, 1, false, 0}},
                               {false, false}},
                      ChainRow{"StartThatIsNotANumberParts",
                               {{{5, 5, 0}, {0, 0, 0}}, {{kNaN, 0, 0}, {1, 0, 0}}},
                               {{0, 1, false, 0}, {1, 1, false, 0}},
                               {false, false}},
                      ChainRow{"ZPlaysNoPart",
                               {{{0, 0, 0}, {1, 0, 5}}, {{1, 0, -5}, {2, 0, 0}}},
                               {{0, 2, false, 0}},
                               {false}},
                      ChainRow{
                          "SquareThenStroke",
                          {kSquare[0], kSquare[1], kSquare[2], kSquare[3], {{3, 0, 0}, {4, 0, 0}}},
                          {{0, 4, false, 0}, {4, 1, false, 0}},
                          {true, false}},
                      ChainRow{"ClosedWithinTheTolerance",
                               {{{0, 0, 0}, {1, 0, 0}}, {{1, 0, 0}, {0.002, 0.002, 0}}},
                               {{0, 2, false, 0}},
                               {true}}),
    [](const auto& info) { return std::string(info.param.name); });

// An empty list built directly, not through ListOf, must also give no chains.
TEST(DrawnToolpath, NeverLaidOutHasNoChains) {
    const Result<Toolpath> toolpath = DrawnToolpath(SegmentList{});
    ASSERT_TRUE(toolpath);
    EXPECT_TRUE(toolpath.Value().Chains.empty());
}

// As the expected points show, a Chain here reads as its first segment index, Count, a flag that
// walks it backwards, and the point the walk starts from.
struct WalkRow {
    const char* name;
    std::vector<Segment> segments;
    Chain chain;
    std::vector<Point3D> points;
};
void PrintTo(const WalkRow& row, std::ostream* os) {
    *os << row.name;
}

class ChainWalkTest : public ::testing::TestWithParam<WalkRow> {};

TEST_P(ChainWalkTest, PointsInCuttingOrder) {
    const WalkRow& row = GetParam();
    const SegmentList drawing = ListOf(row.segments);
    ASSERT_TRUE(CheckChain(drawing, row.chain));
    std::vector<Point3D> points;
    // Count segments give Count + 1 points, so k runs from 0 to Count inclusive. A closed chain's
    // last point repeats its first.
    for (std::size_t k = 0; k <= row.chain.Count; ++k)
        points.push_back(ChainPoint(drawing, row.chain, k));
    EXPECT_EQ(points, row.points);
    // Each step runs between consecutive points.
    for (std::size_t k = 1; k <= row.chain.Count; ++k)
        EXPECT_EQ(ChainStep(drawing, row.chain, k).End, row.points[k]) << "step " << k;
}

// Two strokes that meet only nearly: a walk keeps each segment's own ends.
const std::vector<Segment> kNearlyJoined{{{0, 0, 0}, {1, 0, 0}}, {{1.002, 0, 0}, {1, 1, 0}}};

// OpenBackwards shows a walk uses each segment's own ends: its middle point is (1.002, 0), the
// second segment's start, not (1, 0). The square entered at 2 begins at (1, 1) and wraps back to
// it. Walked backwards from 1, it starts at (1, 0). ChainLaterInTheDrawing starts at segment 1, so
// the stray first segment is never visited.
INSTANTIATE_TEST_SUITE_P(
    Table, ChainWalkTest,
    ::testing::Values(
        WalkRow{"OpenForwards", kNearlyJoined, {0, 2, false, 0}, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}},
        WalkRow{
            "OpenBackwards", kNearlyJoined, {0, 2, true, 0}, {{1, 1, 0}, {1.002, 0, 0}, {0, 0, 0}}},
        WalkRow{"ClosedFromItsStart",
                kSquare,
                {0, 4, false, 0},
                {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}}},
        WalkRow{"ClosedEnteredMidWay",
                kSquare,
                {0, 4, false, 2},
                {{1, 1, 0}, {0, 1, 0}, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}}},
        WalkRow{"ClosedBackwardsFromItsStart",
                kSquare,
                {0, 4, true, 0},
                {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {0, 0, 0}}},
        WalkRow{"ClosedBackwardsEnteredMidWay",
                kSquare,
                {0, 4, true, 1},
                {{1, 0, 0}, {0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}},
        WalkRow{"ChainLaterInTheDrawing",
                {{{9, 9, 0}, {8, 8, 0}}, kSquare[0], kSquare[1]},
                {1, 2, true, 0},
                {{1, 1, 0}, {1, 0, 0}, {0, 0, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadChainRow {
    const char* name;
    Chain chain;
};

class CheckChainTest : public ::testing::TestWithParam<BadChainRow> {};

TEST_P(CheckChainTest, RefusesAChainTheDrawingDoesNotHold) {
    // The square, then an open stroke.
    std::vector<Segment> segments = kSquare;
    // Indices 0 to 3 form the closed square and 4 the open stroke, so a start of 5 names no
    // segment.
    segments.push_back({{3, 0, 0}, {4, 0, 0}});
    const Status checked = CheckChain(ListOf(segments), GetParam().chain);
    ASSERT_FALSE(checked);
    EXPECT_FALSE(checked.Error().Description.empty());
}

// In CountThatWrapsAround, 1 plus the largest size_t overflows to 0, so a bound check that sums
// start and count would pass it. EntryPastItsPoints enters at 4, equal to Count. In
// OpenChainEnteredMidWay, segments 0 to 2 of the square do not close, and this open chain entered
// at 1 is refused while the closed square entered at 2 is accepted.
INSTANTIATE_TEST_SUITE_P(Table, CheckChainTest,
                         ::testing::Values(BadChainRow{"NoSegments", {0, 0, false, 0}},
                                           BadChainRow{"PastTheLastSegment", {4, 2, false, 0}},
                                           BadChainRow{"StartsPastTheEnd", {5, 1, false, 0}},
                                           BadChainRow{"CountThatWrapsAround",
                                                       {1, std::numeric_limits<std::size_t>::max(),
                                                        false, 0}},
                                           BadChainRow{"EntryPastItsPoints", {0, 4, false, 4}},
                                           BadChainRow{"OpenChainEnteredMidWay", {0, 3, false, 1}}),
                         [](const auto& info) { return std::string(info.param.name); });

// zDepth is the full depth, negative below the surface. depthPerPass is the most one pass may
// take.
struct PassRow {
    double zDepth;
    double depthPerPass;
    std::vector<double> depths;
};
void PrintTo(const PassRow& row, std::ostream* os) {
    *os << row.zDepth << " at " << row.depthPerPass;
}

class PassDepthsTest : public ::testing::TestWithParam<PassRow> {};

TEST_P(PassDepthsTest, EvenPassesEndingAtTheFullDepth) {
    const PassRow& row = GetParam();
    const Result<std::vector<double>> depths = PassDepths(row.zDepth, row.depthPerPass);
    ASSERT_TRUE(depths);
    ASSERT_EQ(depths.Value().size(), row.depths.size());
    for (std::size_t k = 0; k < row.depths.size(); ++k)
        EXPECT_DOUBLE_EQ(depths.Value()[k], row.depths[k]) << "pass " << k;
    // The last pass is the full depth exactly, not a rounded product.
    EXPECT_EQ(depths.Value().back(), row.zDepth);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PassDepthsTest,
    ::testing::Values(
        // 3 * 0.09 falls short of 0.27 in doubles: the slack makes it 3.
        PassRow{-0.27, 0.09, {-0.09, -0.18, -0.27}}, PassRow{-1, 0.3, {-0.25, -0.5, -0.75, -1}},
        PassRow{-1, 0.25, {-0.25, -0.5, -0.75, -1}}, PassRow{-0.005, 0.003, {-0.0025, -0.005}},
        PassRow{-0.2, 0.5, {-0.2}}, PassRow{-0.2, 0, {-0.2}}, PassRow{-0.2, -1, {-0.2}},
        PassRow{-0.2, kNaN, {-0.2}}, PassRow{0, 0.1, {0}}, PassRow{0.5, 0.1, {0.5}}));

TEST(PassDepths, CountsUpToTheLimit) {
    // At 1e-4 a depth of -1 lands exactly on kMaxPasses and is still accepted. At 1e-5 it needs
    // ten times as many passes.
    EXPECT_EQ(PassDepths(-1, 1e-4).Value().size(), kMaxPasses);
    // -1e300 over 1e-300 overflows to infinity, as does an infinite depth at any step. Each must
    // fail with a description that mentions passes.
    for (const auto& [zDepth, depthPerPass] :
         {std::pair{-1.0, 1e-5}, std::pair{-1e300, 1e-300},
          std::pair{-std::numeric_limits<double>::infinity(), 1.0}}) {
        const Result<std::vector<double>> depths = PassDepths(zDepth, depthPerPass);
        ASSERT_FALSE(depths) << zDepth << " at " << depthPerPass;
        EXPECT_NE(depths.Error().Description.find("passes"), std::string::npos);
    }
}

}  // namespace
