/*
 * Exercises turning points and drawings about a centre. VectorAngle gives a direction that grows
 * counter-clockwise through the quadrants from the positive X axis. RotatePoint turns one point by
 * degrees and returns a Result that fails on overflow. RotateGeometry turns each real segment of a
 * SegmentList, with the trailing spare element kept last. RotateGeometryInto reuses an earlier
 * turn for the leading segments that SameLeadingSegments reports unchanged.
 */
#include <gtest/gtest.h>

#include "Printers.h"

#include <cmath>
#include <limits>

#include "font/Rotation.h"

namespace {

// EXPECT_EQ means each expected constant must match bit for bit. The axes give fixed values, and
// each quadrant offsets std::atan(1.0) from them. A zero vector of either sign gives 0.
TEST(VectorAngle, CasesInOrderWithTheFixedConstants) {
    EXPECT_EQ(VectorAngle(0, 0), 0.0);
    EXPECT_EQ(VectorAngle(-0.0, -0.0), 0.0);
    EXPECT_EQ(VectorAngle(5, 0), 0.0);
    EXPECT_EQ(VectorAngle(0, 5), 1.5707963267948974);
    EXPECT_EQ(VectorAngle(-5, -0.0), 3.141592653589795);
    EXPECT_EQ(VectorAngle(0, -5), 4.712388980384692);
    EXPECT_EQ(VectorAngle(1, 1), std::atan(1.0));
    EXPECT_EQ(VectorAngle(-1, 1), 3.141592653589795 - std::atan(1.0));
    EXPECT_EQ(VectorAngle(-1, -1), std::atan(1.0) + 3.141592653589795);
    EXPECT_EQ(VectorAngle(1, -1), 6.28318530717959 - std::atan(1.0));
}

// Where a quarter turn ideally lands on an axis, a tiny residue remains, and the narrow bands pin
// it. A change in the constants RotatePoint uses therefore shows up here, even for a turn by 0.
TEST(RotatePoint, QuarterTurnsShowTheConstantsInTheLastBits) {
    const Point3D origin{0, 0, 0};
    const Point3D up = RotatePoint(origin, {10, 0, 0}, 90).Value();
    EXPECT_NEAR(up.X, -3.83e-15, 0.01e-15);
    EXPECT_EQ(up.Y, 10.0);
    EXPECT_EQ(up.Z, 0.0);
    const Point3D down = RotatePoint(origin, {10, 0, 0}, -90).Value();
    EXPECT_NEAR(down.X, 3.37e-14, 0.01e-14);
    EXPECT_EQ(down.Y, -10.0);
    const Point3D left = RotatePoint(origin, {-10, 0, 0}, 0).Value();
    EXPECT_EQ(left.X, -10.0);
    EXPECT_NEAR(left.Y, -1.65e-14, 0.01e-14);
}

// A point straight above the centre lands on the centre itself. Every result has Z set to 0,
// whatever the input Z.
TEST(RotatePoint, CentreStaysAndZBecomesZero) {
    const Point3D centre{3, 4, 7};
    EXPECT_EQ(RotatePoint(centre, {3, 4, 9}, 33).Value(), (Point3D{3, 4, 0}));
    const Point3D p = RotatePoint(centre, {5, 6, 2}, 0).Value();
    EXPECT_EQ(p.Z, 0.0);
    EXPECT_NEAR(p.X, 5.0, 1e-14);
    EXPECT_NEAR(p.Y, 6.0, 1e-14);
}

TEST(RotatePoint, SevenHundredTwentyDegreesAgreesWithZero) {
    const Point3D centre{1, 2, 0};
    const Point3D p{4.5, -3.25, 0};
    const Point3D a = RotatePoint(centre, p, 720).Value();
    const Point3D b = RotatePoint(centre, p, 0).Value();
    EXPECT_NEAR(a.X, b.X, 1e-13);
    EXPECT_NEAR(a.Y, b.Y, 1e-13);
}

// The two overflows carry separate messages: a point 1e200 away fails on the distance, and an
// infinite angle fails on the angle.
TEST(RotatePoint, OverflowIsReported) {
    const Result<Point3D> far = RotatePoint({0, 0, 0}, {1e200, 0, 0}, 10);
    ASSERT_FALSE(far);
    EXPECT_EQ(far.Error().Description, "Overflow: a distance is beyond the range of numbers");
    const Result<Point3D> spun =
        RotatePoint({0, 0, 0}, {1, 0, 0}, std::numeric_limits<double>::infinity());
    ASSERT_FALSE(spun);
    EXPECT_EQ(spun.Error().Description, "Overflow: the angle is beyond the range of numbers");
}

// ResetToSpare leaves one default Segment, and AppendSegment puts real segments before it. After
// the turn the shared joint stays equal, the ends match RotatePoint, and the spare is untouched. A
// list holding only the spare turns to itself.
TEST(RotateGeometry, TurnsRealSegmentsAndKeepsJoinsAndSpare) {
    SegmentList list;
    ResetToSpare(list);
    AppendSegment(list, {{1, 0, 0}, {2, 1, 0}});
    AppendSegment(list, {{2, 1, 0}, {0, 3, 0}});
    const Point3D centre{0.5, 0.25, 0};
    ASSERT_TRUE(RotateGeometry(centre, 37.5, list));
    ASSERT_EQ(list.Elements.size(), 3u);
    EXPECT_EQ(list.Elements[0].End, list.Elements[1].Start);
    EXPECT_EQ(list.Elements[0].Start, RotatePoint(centre, {1, 0, 0}, 37.5).Value());
    EXPECT_EQ(list.Elements[1].End, RotatePoint(centre, {0, 3, 0}, 37.5).Value());
    EXPECT_EQ(list.Elements[2], Segment{});

    SegmentList empty;
    ResetToSpare(empty);
    ASSERT_TRUE(RotateGeometry(centre, 90, empty));
    ASSERT_EQ(empty.Elements.size(), 1u);
    EXPECT_EQ(empty.Elements[0], Segment{});
}

// A failure part way leaves every segment as it was: no drawing that is
// half turned ever reaches the writer.
TEST(RotateGeometry, FailurePartWayLeavesTheDrawingUntouched) {
    SegmentList list;
    ResetToSpare(list);
    AppendSegment(list, {{1, 0, 0}, {2, 1, 0}});
    AppendSegment(list, {{2, 1, 0}, {3, 0, 0}});
    // The third segment fails only after two others could already have been turned. Comparing with
    // before shows that none of them were written.
    AppendSegment(list, {{1e200, 0, 0}, {1e200, 1, 0}});
    const std::vector<Segment> before = list.Elements;
    const Status turned = RotateGeometry({0, 0, 0}, 1, list);
    ASSERT_FALSE(turned);
    EXPECT_NE(turned.Error().Description.find("Overflow"), std::string::npos);
    EXPECT_EQ(list.Elements, before);
}

// A turn that takes the leading segments it shares with the last one from
// it gives, bit for bit, the turn of the whole drawing: typing at the end of
// a text turns only the new strokes. Shorter, longer and changed drawings.
TEST(RotateGeometryInto, SharedLeadingSegmentsGiveTheWholeTurn) {
    auto drawing = [](std::initializer_list<Segment> segments) {
        SegmentList list;
        ResetToSpare(list);
        for (const Segment& s : segments)
            AppendSegment(list, s);
        return list;
    };
    const Segment a{{1, 0, 0}, {2, 1, 0}};
    const Segment b{{2, 1, 0}, {0, 3, 0}};
    const Segment c{{0, 3, 0}, {-1, 2.5, 0}};
    const Segment moved{{2, 1.5, 0}, {0, 3, 0}};
    const Point3D centre{0.5, 0.25, 0};
    const SegmentList first = drawing({a, b});
    SegmentList turned;
    ASSERT_TRUE(RotateGeometryInto(centre, 37.5, first, 0, turned));
    for (const SegmentList& next :
         {drawing({a, b, c}), drawing({a}), drawing({a, moved, c}), drawing({})}) {
        // Each case starts from its own copy of the turn of first, so no case feeds the next.
        SegmentList reused = turned;
        // Gives 2 for {a, b, c}, 1 for {a} and {a, moved, c}, and 0 for the empty drawing. It can
        // never exceed the two real segments in first.
        const std::size_t kept = SameLeadingSegments(first, next);
        EXPECT_LE(kept, 2u);
        // The first kept elements of reused stand as already turned, and the rest of next is
        // turned fresh. The result must equal next turned whole.
        ASSERT_TRUE(RotateGeometryInto(centre, 37.5, next, kept, reused));
        SegmentList whole = next;
        ASSERT_TRUE(RotateGeometry(centre, 37.5, whole));
        EXPECT_EQ(reused.Elements, whole.Elements);
    }
    EXPECT_EQ(SameLeadingSegments(first, drawing({a, moved, c})), 1u);
}

}  // namespace
