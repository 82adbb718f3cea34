// Shortest travel planned for the passes: after an even number of passes
// the tool leaves an open chain where it entered it.
#include <gtest/gtest.h>

#include "ChainPrinter.h"
#include "TextDrawing.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "geometry/Geometry.h"
#include "toolpath/ShortestTravel.h"

namespace {

// The greedy order for `passes` by its definition, the slow way.
std::vector<Chain> GreedyByHand(const SegmentList& drawing, std::size_t passes) {
    // Starts from the drawing's first chain as drawn. It then keeps appending the untaken chain,
    // forward or reversed, whose start lies nearest the exit the last chain leaves after `passes`
    // passes. The strict < keeps the lowest index on a tie and prefers forward to reversed, so the
    // expected order is unique. The drawing must hold at least one chain for free[0].
    std::vector<Chain> free = DrawnToolpath(drawing).Value().Chains;
    std::vector<Chain> order{free[0]};
    std::vector<bool> taken(free.size(), false);
    taken[0] = true;
    for (std::size_t step = 1; step < free.size(); ++step) {
        // With an odd pass count the exit is the chain's far end; with an even one it is the
        // entry, as ExitAfterEvenPassesIsTheEntry checks.
        const Point3D at = ChainExit(drawing, order.back(), passes);
        std::size_t best = 0;
        bool bestReversed = false;
        double bestDistance = INFINITY;
        for (std::size_t i = 0; i < free.size(); ++i) {
            if (taken[i])
                continue;
            for (const bool reversed : {false, true}) {
                Chain chain = free[i];
                chain.Reversed = reversed;
                // Reversed is set first, so point 0 is the start in the direction being tried.
                const double d = Distance(at, ChainPoint(drawing, chain, 0));
                if (d < bestDistance)
                    best = i, bestReversed = reversed, bestDistance = d;
            }
        }
        taken[best] = true;
        order.push_back(free[best]);
        order.back().Reversed = bestReversed;
    }
    return order;
}

// Gives the total travel of a chain order over `passes` passes. Every comparison in this file
// measures its orders through this one helper, so only the order differs.
double Travel(const SegmentList& drawing, std::vector<Chain> chains, std::size_t passes) {
    return TravelDistance(drawing,
                          Toolpath{std::move(chains), std::vector<double>(passes, -1.0), false});
}

// Every chain of the drawing once, whatever the order and direction.
void ExpectSameChains(const SegmentList& drawing, std::vector<Chain> chains) {
    // Clears direction and entry in both lists and sorts them by First, so only which chains
    // appear is compared. A dropped or doubled chain still changes the sorted list.
    std::vector<Chain> drawn = DrawnToolpath(drawing).Value().Chains;
    for (std::vector<Chain>* list : {&drawn, &chains}) {
        for (Chain& chain : *list)
            chain.Reversed = false, chain.Entry = 0;
        std::sort(list->begin(), list->end(),
                  [](const Chain& a, const Chain& b) { return a.First < b.First; });
    }
    EXPECT_EQ(chains, drawn);
}

struct PassRow {
    const char* text;
    std::size_t passes;
};
void PrintTo(const PassRow& row, std::ostream* os) {
    *os << row.text << ", " << row.passes << " passes";
}

class PassOrderTest : public ::testing::TestWithParam<PassRow> {};

// For every row the shortest order must cover each chain once, and the greedy order must match the
// slow reference. The shortest order may also travel no further than either the drawn or the
// greedy order.
TEST_P(PassOrderTest, NeverLongerThanDrawnOrGreedy) {
    const PassRow& row = GetParam();
    const SegmentList drawing = TextDrawing(row.text);
    const Result<Toolpath> shortest = ShortestToolpath(drawing, row.passes);
    const Result<Toolpath> greedy = GreedyToolpath(drawing, row.passes);
    ASSERT_TRUE(shortest);
    ASSERT_TRUE(greedy);
    ExpectSameChains(drawing, shortest.Value().Chains);
    EXPECT_EQ(greedy.Value().Chains, GreedyByHand(drawing, row.passes));
    const double drawn = Travel(drawing, DrawnToolpath(drawing).Value().Chains, row.passes);
    const double ours = Travel(drawing, shortest.Value().Chains, row.passes);
    EXPECT_LE(ours, drawn);
    EXPECT_LE(ours, Travel(drawing, greedy.Value().Chains, row.passes));
    if (row.passes % 2 == 1) {
        // One pass or any odd number: the order of one pass, chain for chain.
        EXPECT_EQ(shortest.Value().Chains, ShortestToolpath(drawing).Value().Chains);
        EXPECT_EQ(greedy.Value().Chains, GreedyToolpath(drawing).Value().Chains);
    }
}

// Four texts times the pass counts 1 to 4 give 16 rows, with two odd and two even counts per text.
INSTANTIATE_TEST_SUITE_P(Texts, PassOrderTest, ::testing::ValuesIn([] {
                             std::vector<PassRow> rows;
                             for (const char* text :
                                  {"Serial No. 000123 - Tracelyne engraving 2024", "Hello World",
                                   "WMW ### @@@ &&& 8888", "The quick brown fox 0123456789"}) {
                                 for (std::size_t passes = 1; passes <= 4; ++passes)
                                     rows.push_back({text, passes});
                             }
                             return rows;
                         }()));

// The case that showed the fault: two passes over the serial number, where
// the one-pass order travelled further than the drawing's own.
TEST(PassOrder, TwoPassesBeatTheOnePassOrder) {
    const SegmentList drawing = TextDrawing("Serial No. 000123 - Tracelyne engraving 2024");
    // All three orders are measured under two passes. The one-pass order must lose to the drawn
    // order, which shows an order planned for one pass does not carry over.
    const double onePassOrder = Travel(drawing, ShortestToolpath(drawing).Value().Chains, 2);
    const double drawn = Travel(drawing, DrawnToolpath(drawing).Value().Chains, 2);
    const double ours = Travel(drawing, ShortestToolpath(drawing, 2).Value().Chains, 2);
    EXPECT_GT(onePassOrder, drawn);
    EXPECT_LT(ours, drawn);
}

TEST(PassOrder, ExitAfterEvenPassesIsTheEntry) {
    const SegmentList drawing = TextDrawing("L");
    const Chain chain = DrawnToolpath(drawing).Value().Chains.front();
    // Odd counts end at point Count, the far end; even counts return to point 0.
    EXPECT_EQ(ChainExit(drawing, chain, 1), ChainPoint(drawing, chain, chain.Count));
    EXPECT_EQ(ChainExit(drawing, chain, 3), ChainPoint(drawing, chain, chain.Count));
    EXPECT_EQ(ChainExit(drawing, chain, 2), ChainPoint(drawing, chain, 0));
    EXPECT_EQ(ChainExit(drawing, chain, 4), ChainPoint(drawing, chain, 0));
}

}  // namespace
