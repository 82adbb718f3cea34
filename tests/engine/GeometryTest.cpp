/*
 * Tests the segment list that ends in a spare, the extents box and the planar distance of the
 * geometry code. After ResetToSpare, a list holds one all-zero spare, which RealSegmentCount
 * leaves out and AppendSegment keeps last. ComputeExtents reads only the real segments and refuses
 * a list that has no spare at all. Distance ignores Z and overflows to infinity, never to NaN.
 */
#include <gtest/gtest.h>

#include "Printers.h"
#include "SegmentListOf.h"

#include <stdexcept>
#include <vector>

#include "geometry/Geometry.h"

#include <cmath>
#include <limits>

namespace {

TEST(SegmentList, AlwaysEndsWithOneAllZeroSpare) {
    SegmentList list;
    EXPECT_TRUE(list.Elements.empty());
    // A default list is empty, not even holding a spare; ResetToSpare gives it its one spare.
    ResetToSpare(list);
    ASSERT_EQ(list.Elements.size(), 1u);
    EXPECT_EQ(list.Elements[0], Segment{});
    const Segment a{{1, 2, 3}, {4, 5, 6}};
    const Segment b{{7, 8, 0}, {9, 10, 0}};
    AppendSegment(list, a);
    AppendSegment(list, b);
    ASSERT_EQ(list.Elements.size(), 3u);
    EXPECT_EQ(RealSegmentCount(list), 2u);
    EXPECT_EQ(list.Elements[0], a);
    EXPECT_EQ(list.Elements[1], b);
    EXPECT_EQ(list.Elements[2], Segment{});
    ResetToSpare(list);
    EXPECT_EQ(list.Elements.size(), 1u);
    EXPECT_EQ(list.Elements[0], Segment{});
}

struct ExtentsCase {
    const char* name;
    std::vector<Segment> segments;
    Point3D min;
    Point3D max;
};
void PrintTo(const ExtentsCase& c, std::ostream* os) {
    *os << c.name;
}

class ComputeExtentsTest : public ::testing::TestWithParam<ExtentsCase> {};

TEST_P(ComputeExtentsTest, BoxOfBothEndPointsOfRealSegments) {
    const ExtentsCase& c = GetParam();
    // Extents start far from every expected answer, so a box left unset would show.
    Extents extents{{99, 99, 99}, {-99, -99, -99}};
    ASSERT_TRUE(ComputeExtents(ListOf(c.segments), extents));
    EXPECT_EQ(extents.Min, c.min);
    EXPECT_EQ(extents.Max, c.max);
}

// The spare does not count, an empty drawing's box is the origin, and both corners take their Z
// from the first start: with Z of 5 and then 9, the maximum Z is still 5.
INSTANTIATE_TEST_SUITE_P(
    Table, ComputeExtentsTest,
    ::testing::Values(
        ExtentsCase{"EmptyDrawingIsTheOrigin", {}, {0, 0, 0}, {0, 0, 0}},
        ExtentsCase{"SpareDoesNotPullToOrigin", {{{1, 2, 0}, {3, -4, 0}}}, {1, -4, 0}, {3, 2, 0}},
        ExtentsCase{"WhollyNegative",
                    {{{-5, -6, 0}, {-3, -2, 0}}, {{-3, -2, 0}, {-8, -1, 0}}},
                    {-8, -6, 0},
                    {-3, -1, 0}},
        ExtentsCase{"EndOutsideStartsWidens",
                    {{{0, 0, 0}, {10, 1, 0}}, {{1, 1, 0}, {-2, 7, 0}}},
                    {-2, 0, 0},
                    {10, 7, 0}},
        ExtentsCase{"ZTakenFromFirstStart", {{{1, 1, 5}, {2, 2, 9}}}, {1, 1, 5}, {2, 2, 5}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ComputeExtents, FailsBeforeAnyLayoutAndLeavesExtentsAlone) {
    const Extents before{{1, 2, 3}, {4, 5, 6}};
    Extents extents = before;
    EXPECT_FALSE(ComputeExtents(SegmentList{}, extents));
    EXPECT_EQ(extents, before);
}

TEST(Distance, IsPlanar) {
    // Z plays no part: (0,0,5) to (3,4,-7) is the 3-4-5 triangle, so the distance is 5.
    EXPECT_EQ(Distance({0, 0, 5}, {3, 4, -7}), 5.0);
    EXPECT_EQ(Distance({1, 1, 0}, {1, 1, 9}), 0.0);
}

TEST(Distance, OverflowIsInfiniteNeverNan) {
    // A gap of 1e155 gives infinity, so the squares are summed without rescaling. 1e153 on both
    // axes sums to 2e306 and stays finite.
    EXPECT_EQ(Distance({0, 0, 0}, {1e155, 0, 0}), std::numeric_limits<double>::infinity());
    EXPECT_EQ(Distance({-1e308, 0, 0}, {1e308, 0, 0}), std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isfinite(Distance({0, 0, 0}, {1e153, 1e153, 0})));
}

}  // namespace
