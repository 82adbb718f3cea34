#include <bit>
#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "CHRLoader.h"
#include "Geometry.h"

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

Point3D RotatePoint(const Point3D& centre, const Point3D& point, double angle) {
    const double radius = Distance(centre, point);
    double theta = PointAngle(centre, point) + angle * kDegreesToRadians;
    if (theta < 0)
        theta += kTwoPi;
    const Point3D turned{radius * std::cos(theta) + centre.X, radius * std::sin(theta) + centre.Y,
                         0.0};
    // Only an infinite angle gets here; never let nan into the drawing.
    if (!std::isfinite(turned.X) || !std::isfinite(turned.Y)) {
        throw std::overflow_error("Overflow: the angle is beyond the range of numbers");
    }
    return turned;
}

namespace {

bool SameBits(const Point3D& a, const Point3D& b) {
    return std::bit_cast<std::uint64_t>(a.X) == std::bit_cast<std::uint64_t>(b.X) &&
           std::bit_cast<std::uint64_t>(a.Y) == std::bit_cast<std::uint64_t>(b.Y) &&
           std::bit_cast<std::uint64_t>(a.Z) == std::bit_cast<std::uint64_t>(b.Z);
}

}  // namespace

void RotateGeometry(const Point3D& centre, double angle, SegmentList& segments) {
    // Within a stroke each Start repeats the previous End; the same input
    // gives the same result, so it is turned once instead of twice.
    Point3D previousEnd;
    Point3D previousTurned;
    bool havePrevious = false;
    const std::size_t count = RealSegmentCount(segments);
    for (std::size_t i = 0; i < count; ++i) {
        Segment& segment = segments.Elements[i];
        const Point3D end = segment.End;
        segment.Start = havePrevious && SameBits(segment.Start, previousEnd)
                            ? previousTurned
                            : RotatePoint(centre, segment.Start, angle);
        segment.End = RotatePoint(centre, end, angle);
        previousEnd = end;
        previousTurned = segment.End;
        havePrevious = true;
    }
}
