#include "font/Arc.h"

#include <cmath>

int ArcPieces(const Segment& segment, double anchorY, double radius, double tolerance) {
    // Along the segment, s from 0 to 1, the bent point is
    // C(s) = centre + r(s) u(t(s)) with r and t linear in s (a piece of an
    // Archimedean spiral): r' = dy, t' = w = dx / radius, u = (sin t, cos t).
    // Then C'' = 2 dy w u_perp - r w^2 u, so |C''| <= |w| hypot(2 dy, rMax w)
    // with rMax the larger |r| of the two ends (r is linear). A chord over
    // a stretch h of s strays at most h^2 |C''|max / 8 from the curve, so n
    // equal pieces are within tolerance once n^2 >= |C''|max / (8 tolerance).
    const double dx = segment.End.X - segment.Start.X;
    const double dy = segment.End.Y - segment.Start.Y;
    const double w = dx / radius;
    const double rMax = std::fmax(std::fabs(radius + (segment.Start.Y - anchorY)),
                                  std::fabs(radius + (segment.End.Y - anchorY)));
    const double curvature = std::fabs(w) * std::hypot(2.0 * dy, rMax * w);
    const double wanted = std::ceil(std::sqrt(curvature / (8.0 * tolerance)));
    // Compared as doubles first: a huge or nan count must not reach the int.
    if (!(wanted > 1.0))
        return 1;
    return wanted >= kMaxArcPieces ? kMaxArcPieces : static_cast<int>(wanted);
}

namespace {

bool Bend(const Point3D& p, double anchorX, double anchorY, double radius, Point3D& bent) {
    const double theta = (p.X - anchorX) / radius;
    const double distance = radius + (p.Y - anchorY);
    bent = {anchorX + distance * std::sin(theta), (anchorY - radius) + distance * std::cos(theta),
            0.0};
    return std::isfinite(bent.X) && std::isfinite(bent.Y);
}

}  // namespace

Status BendOntoArc(const Segment& segment, double anchorX, double anchorY, double radius,
                   double tolerance, SegmentSink& sink) {
    static const Failure kOverflow{
        "Overflow: bending the text onto the arc leaves the range of numbers; the arc radius is "
        "too small or the text too large"};
    const Point3D& p = segment.Start;
    const Point3D& q = segment.End;
    const int pieces = ArcPieces(segment, anchorY, radius, tolerance);
    Point3D from;
    if (!Bend(p, anchorX, anchorY, radius, from))
        return kOverflow;
    for (int j = 1; j <= pieces; ++j) {
        Point3D inner = q;
        if (j < pieces) {
            const double k = static_cast<double>(j);
            const double n = static_cast<double>(pieces);
            inner = {p.X + (q.X - p.X) * k / n, p.Y + (q.Y - p.Y) * k / n, 0.0};
        }
        Point3D to;
        if (!Bend(inner, anchorX, anchorY, radius, to))
            return kOverflow;
        if (Status added = sink.Add({from, to}); !added)
            return added;
        from = to;
    }
    return {};
}
