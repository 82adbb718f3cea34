// Ordering the chains for less travel: the greedy yardstick and the
// improved order, on texts in the shipped font and on made-up drawings.
#include <gtest/gtest.h>

#include "ChainPrinter.h"
#include "Printers.h"
#include "SegmentListOf.h"
#include "TextDrawing.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "geometry/Geometry.h"
#include "toolpath/ShortestTravel.h"

namespace {

// The greedy order by its definition, the slow way: every free chain
// looked at from every chain's end.
std::vector<Chain> GreedyByHand(const SegmentList& drawing) {
    std::vector<Chain> free = DrawnToolpath(drawing).Value().Chains;
    std::vector<Chain> order;
    if (free.empty())
        return order;
    std::vector<bool> taken(free.size(), false);
    order.push_back(free[0]);
    taken[0] = true;
    Point3D at = ChainPoint(drawing, free[0], free[0].Count);
    for (std::size_t step = 1; step < free.size(); ++step) {
        std::size_t best = 0;
        bool bestReversed = false;
        double bestDistance = INFINITY;
        for (std::size_t i = 0; i < free.size(); ++i) {
            if (taken[i])
                continue;
            const double toStart = Distance(at, ChainPoint(drawing, free[i], 0));
            const double toEnd = Distance(at, ChainPoint(drawing, free[i], free[i].Count));
            if (toStart < bestDistance) {
                best = i, bestReversed = false, bestDistance = toStart;
            }
            if (toEnd < bestDistance) {
                best = i, bestReversed = true, bestDistance = toEnd;
            }
        }
        taken[best] = true;
        Chain chain = free[best];
        chain.Reversed = bestReversed;
        order.push_back(chain);
        at = ChainPoint(drawing, chain, chain.Count);
    }
    return order;
}

// A segment without its direction, for comparing what is cut.
std::pair<std::pair<double, double>, std::pair<double, double>> Undirected(const Segment& s) {
    auto a = std::pair{s.Start.X, s.Start.Y};
    auto b = std::pair{s.End.X, s.End.Y};
    return a < b ? std::pair{a, b} : std::pair{b, a};
}

// Every segment of the drawing is cut exactly once, in either direction,
// and the chains are the drawing's own.
void ExpectEverySegmentOnce(const SegmentList& drawing, const Toolpath& toolpath) {
    std::vector<bool> cut(RealSegmentCount(drawing), false);
    std::vector<std::pair<std::pair<double, double>, std::pair<double, double>>> steps, segments;
    for (const Chain& chain : toolpath.Chains) {
        ASSERT_TRUE(CheckChain(drawing, chain));
        for (std::size_t i = chain.First; i < chain.First + chain.Count; ++i) {
            EXPECT_FALSE(cut[i]) << "segment " << i << " cut twice";
            cut[i] = true;
        }
        for (std::size_t k = 1; k <= chain.Count; ++k)
            steps.push_back(Undirected(ChainStep(drawing, chain, k)));
    }
    EXPECT_EQ(std::count(cut.begin(), cut.end(), false), 0) << "segments never cut";
    for (std::size_t i = 0; i < RealSegmentCount(drawing); ++i)
        segments.push_back(Undirected(drawing.Elements[i]));
    std::sort(steps.begin(), steps.end());
    std::sort(segments.begin(), segments.end());
    EXPECT_EQ(steps, segments);

    std::vector<Chain> sameChains = toolpath.Chains;
    for (Chain& chain : sameChains)
        chain.Reversed = false, chain.Entry = 0;
    std::sort(sameChains.begin(), sameChains.end(),
              [](const Chain& a, const Chain& b) { return a.First < b.First; });
    EXPECT_EQ(sameChains, DrawnToolpath(drawing).Value().Chains);
}

struct TextRow {
    const char* name;
    const char* text;
    double angle;
    // The improved travel is at most this share of the drawing's order.
    double shareOfDrawn;
};
void PrintTo(const TextRow& row, std::ostream* os) {
    *os << row.name;
}

class ShortestTravelTextTest : public ::testing::TestWithParam<TextRow> {};

TEST_P(ShortestTravelTextTest, CutsEverythingOnceAndTravelsLess) {
    const TextRow& row = GetParam();
    const SegmentList drawing = TextDrawing(row.text, row.angle);
    const Toolpath drawn = DrawnToolpath(drawing).Value();
    const Result<Toolpath> greedy = GreedyToolpath(drawing);
    const Result<Toolpath> shortest = ShortestToolpath(drawing);
    ASSERT_TRUE(greedy);
    ASSERT_TRUE(shortest);

    // The fast greedy order is exactly the one of the definition.
    EXPECT_EQ(greedy.Value().Chains, GreedyByHand(drawing));
    ExpectEverySegmentOnce(drawing, shortest.Value());
    EXPECT_FALSE(shortest.Value().DrawingOrder);
    EXPECT_EQ(shortest.Value().Chains.front(), drawn.Chains.front());

    const double drawnTravel = TravelDistance(drawing, drawn);
    const double greedyTravel = TravelDistance(drawing, greedy.Value());
    const double shortestTravel = TravelDistance(drawing, shortest.Value());
    EXPECT_LE(shortestTravel, greedyTravel);
    EXPECT_LE(shortestTravel, row.shareOfDrawn * drawnTravel)
        << "drawn " << drawnTravel << ", greedy " << greedyTravel << ", ours " << shortestTravel;
}

// The shares are what the order reaches today (0.38 to 0.67), with a little
// room: a change that loses more of the saving shows here.
INSTANTIATE_TEST_SUITE_P(
    Texts, ShortestTravelTextTest,
    ::testing::Values(TextRow{"Pangram", "The quick brown fox jumps over the lazy dog", 0, 0.66},
                      TextRow{"PangramTurned", "The quick brown fox jumps over the lazy dog", 12.5,
                              0.66},
                      TextRow{"Digits", "0123456789 0123456789", 0, 0.57},
                      TextRow{"Punctuation", "Hello, World! (a+b)*c = \"d\"; e: f?", 90, 0.70},
                      TextRow{"Capitals", "ENGRAVING WITH SINGLE STROKES", 233, 0.41},
                      TextRow{"LongLine",
                              "Sphinx of black quartz, judge my vow. Pack my box with five dozen "
                              "liquor jugs. 2718281828 3141592653",
                              0, 0.64}),
    [](const auto& info) { return std::string(info.param.name); });

// Random strokes, some joined into chains and some closed, in a box: the
// bookkeeping of every move shows here, where text is too orderly.
TEST(ShortestTravel, MadeUpDrawingsNeverTravelFurtherThanGreedy) {
    std::mt19937 random(20240521);
    std::uniform_real_distribution<double> coordinate(0.0, 100.0);
    std::uniform_int_distribution<int> length(1, 5);
    for (int drawingNumber = 0; drawingNumber < 60; ++drawingNumber) {
        SCOPED_TRACE("drawing " + std::to_string(drawingNumber));
        std::vector<Segment> segments;
        const int chains = 1 + drawingNumber * 5;
        for (int c = 0; c < chains; ++c) {
            const Point3D first{coordinate(random), coordinate(random), 0};
            Point3D at = first;
            const int count = length(random);
            const bool closed = count > 2 && c % 3 == 0;
            for (int s = 0; s < count; ++s) {
                const bool last = s + 1 == count;
                const Point3D next = last && closed
                                         ? first
                                         : Point3D{at.X + coordinate(random) / 10 - 5,
                                                   at.Y + coordinate(random) / 10 - 5, 0};
                segments.push_back({at, next});
                at = next;
            }
        }
        const SegmentList drawing = ListOf(segments);
        const Result<Toolpath> greedy = GreedyToolpath(drawing);
        const Result<Toolpath> shortest = ShortestToolpath(drawing);
        ASSERT_TRUE(greedy);
        ASSERT_TRUE(shortest);
        EXPECT_EQ(greedy.Value().Chains, GreedyByHand(drawing));
        ExpectEverySegmentOnce(drawing, shortest.Value());
        EXPECT_LE(TravelDistance(drawing, shortest.Value()),
                  TravelDistance(drawing, greedy.Value()));
    }
}

// A stroke ending beside the square's corner (10, 0) and one starting just
// past it: the square is entered at that corner, not at its first point.
TEST(ShortestTravel, ClosedChainIsEnteredMidWay) {
    const SegmentList drawing = ListOf({{{20, 0, 0}, {11, 0, 0}},
                                        {{0, 0, 0}, {10, 0, 0}},
                                        {{10, 0, 0}, {10, 10, 0}},
                                        {{10, 10, 0}, {0, 10, 0}},
                                        {{0, 10, 0}, {0, 0, 0}},
                                        {{12, -1, 0}, {30, -1, 0}}});
    const Result<Toolpath> shortest = ShortestToolpath(drawing);
    ASSERT_TRUE(shortest);
    const std::vector<Chain>& chains = shortest.Value().Chains;
    ASSERT_EQ(chains.size(), 3u);
    EXPECT_EQ(chains[0], (Chain{0, 1, false, 0}));
    EXPECT_EQ(chains[1].First, 1u);
    EXPECT_EQ(chains[1].Entry, 1u);
    EXPECT_EQ(ChainPoint(drawing, chains[1], 0), (Point3D{10, 0, 0}));
    EXPECT_EQ(ChainPoint(drawing, chains[1], 4), (Point3D{10, 0, 0}));
    EXPECT_EQ(chains[2], (Chain{5, 1, false, 0}));
    EXPECT_DOUBLE_EQ(TravelDistance(drawing, shortest.Value()), 1 + std::sqrt(5.0));
    // Greedy takes the stroke first and comes back for the square.
    EXPECT_GT(TravelDistance(drawing, GreedyToolpath(drawing).Value()), 30.0);
}

TEST(ShortestTravel, SmallAndUnorderableDrawingsKeepTheirOrder) {
    for (const std::vector<Segment>& segments :
         {std::vector<Segment>{}, std::vector<Segment>{{{0, 0, 0}, {1, 1, 0}}},
          // Not finite: no order to find, and the writer refuses it anyway.
          std::vector<Segment>{{{0, 0, 0}, {1, 1, 0}}, {{INFINITY, 0, 0}, {1, 0, 0}}}}) {
        const SegmentList drawing = ListOf(segments);
        EXPECT_EQ(ShortestToolpath(drawing).Value().Chains, DrawnToolpath(drawing).Value().Chains);
        EXPECT_EQ(GreedyToolpath(drawing).Value().Chains, DrawnToolpath(drawing).Value().Chains);
    }
}

TEST(ShortestTravel, TiesGoToTheLowerChainAndAStartBeforeAnEnd) {
    // From (0, 0) the end of chain 1 and the starts of chains 2 and 3 are
    // all 1 away: the lowest chain goes next, reversed.
    const SegmentList drawing = ListOf({{{-1, 0, 0}, {0, 0, 0}},
                                        {{5, 5, 0}, {0, 1, 0}},
                                        {{1, 0, 0}, {3, 0, 0}},
                                        {{0, -1, 0}, {-4, -4, 0}}});
    const std::vector<Chain> expected = GreedyByHand(drawing);
    EXPECT_EQ(GreedyToolpath(drawing).Value().Chains, expected);
    ASSERT_EQ(expected.size(), 4u);
    EXPECT_EQ(expected[1], (Chain{1, 1, true, 0}));
}

}  // namespace
