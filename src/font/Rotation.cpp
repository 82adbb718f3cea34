#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <new>

#include "font/Rotation.h"
#include "geometry/Geometry.h"

// The constants must stay the exact doubles the tool has always used.
static_assert(std::bit_cast<std::uint64_t>(kHalfPi) == 0x3FF921FB54442D1Cu);
static_assert(std::bit_cast<std::uint64_t>(kPi) == 0x400921FB54442D1Cu);
static_assert(std::bit_cast<std::uint64_t>(kThreeHalvesPi) == 0x4012D97C7F3321D5u);
static_assert(std::bit_cast<std::uint64_t>(kTwoPi) == 0x401921FB54442D1Cu);
static_assert(std::bit_cast<std::uint64_t>(kDegreesToRadians) == 0x3F91DF46A2529D3Au);

double VectorAngle(double dx, double dy) {
    if (dx == 0 && dy == 0)
        return 0;
    if (dy == 0 && dx > 0)
        return 0;
    if (dx == 0 && dy > 0)
        return kHalfPi;
    if (dy == 0 && dx < 0)
        return kPi;
    if (dx == 0 && dy < 0)
        return kThreeHalvesPi;
    const double ref = std::fabs(std::atan(dy / dx));
    if (dx > 0 && dy > 0)
        return ref;
    if (dx < 0 && dy > 0)
        return kPi - ref;
    if (dx < 0 && dy < 0)
        return ref + kPi;
    return kTwoPi - ref;
}

double PointAngle(const Point3D& centre, const Point3D& point) {
    return VectorAngle(point.X - centre.X, point.Y - centre.Y);
}

namespace {

// RotatePoint's arithmetic; a failure when the result would not be finite.
// Never let inf or nan into the drawing.
const Failure* TurnPoint(const Point3D& centre, const Point3D& point, double angle,
                         Point3D& turned) {
    static const Failure kDistanceOverflow{"Overflow: a distance is beyond the range of numbers"};
    static const Failure kAngleOverflow{"Overflow: the angle is beyond the range of numbers"};
    const double radius = Distance(centre, point);
    if (!std::isfinite(radius))
        return &kDistanceOverflow;
    double theta = PointAngle(centre, point) + angle * kDegreesToRadians;
    if (theta < 0)
        theta += kTwoPi;
    turned = {radius * std::cos(theta) + centre.X, radius * std::sin(theta) + centre.Y, 0.0};
    if (!std::isfinite(turned.X) || !std::isfinite(turned.Y))
        return &kAngleOverflow;
    return nullptr;
}

}  // namespace

Result<Point3D> RotatePoint(const Point3D& centre, const Point3D& point, double angle) {
    Point3D turned;
    if (const Failure* failure = TurnPoint(centre, point, angle, turned))
        return *failure;
    return turned;
}

Status RotateGeometryInto(const Point3D& centre, double angle, const SegmentList& source,
                          std::size_t kept, SegmentList& turned) {
    const std::size_t count = RealSegmentCount(source);
    kept = std::min({kept, count, RealSegmentCount(turned)});
    try {
        turned.Elements.resize(source.Elements.size());
    } catch (const std::bad_alloc&) {
        return Failure{"Out of memory: the text is too long to turn"};
    }
    // The spare, as it is.
    std::copy(source.Elements.begin() + static_cast<std::ptrdiff_t>(count), source.Elements.end(),
              turned.Elements.begin() + static_cast<std::ptrdiff_t>(count));
    // Within a stroke each Start repeats the previous End; the same input
    // gives the same result, so it is turned once instead of twice.
    Point3D previousEnd;
    Point3D previousTurned;
    bool havePrevious = kept > 0;
    if (havePrevious) {
        previousEnd = source.Elements[kept - 1].End;
        previousTurned = turned.Elements[kept - 1].End;
    }
    for (std::size_t i = kept; i < count; ++i) {
        const Segment& from = source.Elements[i];
        Segment& segment = turned.Elements[i];
        if (havePrevious && SameBits(from.Start, previousEnd)) {
            segment.Start = previousTurned;
        } else if (const Failure* failure = TurnPoint(centre, from.Start, angle, segment.Start)) {
            return *failure;
        }
        if (const Failure* failure = TurnPoint(centre, from.End, angle, segment.End))
            return *failure;
        previousEnd = from.End;
        previousTurned = segment.End;
        havePrevious = true;
    }
    return {};
}

Status RotateGeometry(const Point3D& centre, double angle, SegmentList& segments) {
    // Turned into a list of its own, taken only when every point made it: a
    // failure part way must not leave half the strokes turned.
    SegmentList turned;
    if (const Status done = RotateGeometryInto(centre, angle, segments, 0, turned); !done)
        return done;
    segments.Elements.swap(turned.Elements);
    return {};
}

std::size_t SameLeadingSegments(const SegmentList& a, const SegmentList& b) {
    const std::size_t count = std::min(RealSegmentCount(a), RealSegmentCount(b));
    std::size_t i = 0;
    while (i < count && SameBits(a.Elements[i].Start, b.Elements[i].Start) &&
           SameBits(a.Elements[i].End, b.Elements[i].End))
        ++i;
    return i;
}
