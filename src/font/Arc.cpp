#include "font/Arc.h"

#include <algorithm>
#include <cmath>
#include <numbers>

int ArcPieces(double dx, double radius) {
    const double perPiece = std::fabs(radius) * std::numbers::pi / 90.0;
    const double wanted = std::ceil(std::fabs(dx) / perPiece);
    // Compared as doubles first: a huge or nan count must not reach the int.
    if (!(wanted > 1.0))
        return 1;
    return wanted >= 180.0 ? 180 : static_cast<int>(wanted);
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
                   SegmentSink& sink) {
    static const Failure kOverflow{
        "Overflow: bending the text onto the arc leaves the range of numbers; the arc radius is "
        "too small or the text too large"};
    const Point3D& p = segment.Start;
    const Point3D& q = segment.End;
    const int pieces = ArcPieces(q.X - p.X, radius);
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
