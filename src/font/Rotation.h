#pragma once

#include "base/Result.h"
#include "geometry/Point3D.h"
#include "geometry/SegmentList.h"

// Rotation about the text anchor.
//
// Polar angle of (dx, dy) in 0 up to 2 pi, with the fixed constants below.
double VectorAngle(double dx, double dy);
double PointAngle(const Point3D& centre, const Point3D& point);

// Turns `point` about `centre` by `angle` degrees, counter-clockwise, through
// polar form. The result's Z is 0. Fails when a coordinate leaves the range
// of numbers.
Result<Point3D> RotatePoint(const Point3D& centre, const Point3D& point, double angle);

// Turns every real segment; the spare stays as it is. On a failure the list
// is left exactly as it was: no half-turned drawing.
Status RotateGeometry(const Point3D& centre, double angle, SegmentList& segments);

// RotateGeometry's drawing of `source`, made in `turned`, whose first `kept`
// segments already hold the turned segments of the same points (from an
// earlier call with the same centre and angle): only the rest is turned,
// and `turned` keeps its memory from call to call. On a failure `turned`
// holds no drawing to use.
Status RotateGeometryInto(const Point3D& centre, double angle, const SegmentList& source,
                          std::size_t kept, SegmentList& turned);

// How many leading real segments `a` and `b` hold alike, bit for bit.
std::size_t SameLeadingSegments(const SegmentList& a, const SegmentList& b);

// The constants of the polar angle, kept as the tool has always used them:
// each is the double nearest to its decimal, a few units above the exact value.
inline constexpr double kHalfPi = 1.5707963267948974;
inline constexpr double kPi = 3.141592653589795;
inline constexpr double kThreeHalvesPi = 4.712388980384692;
inline constexpr double kTwoPi = 6.28318530717959;
inline constexpr double kDegreesToRadians = 0.0174532925199433;
