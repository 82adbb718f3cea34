/*
 * Turns each outline contour into a closed polygon with corner flags. Closed drops curves whose
 * control points all coincide and adds a straight closing curve when the last end misses the first
 * start. It then walks the curves in order, appending each start point, flagged when Turns finds a
 * sharp direction change from the previous curve, followed by FlattenCurve's points minus the
 * last. One FlatGlyph is shared across all contours, so its capped flag and smallest tolerance
 * cover the whole glyph.
 */
#include "font/ClosedOutline.h"

#include <cmath>
#include <optional>
#include <vector>

namespace {

bool Same(const OutlinePoint& a, const OutlinePoint& b) {
    return a.X == b.X && a.Y == b.Y;
}

bool GoesNowhere(const OutlineCurve& c) {
    for (int i = 1; i < c.Order; ++i) {
        if (!Same(c.P[0], c.P[static_cast<std::size_t>(i)]))
            return false;
    }
    return true;
}

// The direction a curve leaves its start in: towards the first control
// point apart from it.
OutlinePoint StartDirection(const OutlineCurve& c) {
    for (int i = 1; i < c.Order; ++i) {
        const OutlinePoint& p = c.P[static_cast<std::size_t>(i)];
        if (!Same(p, c.Start()))
            return {p.X - c.Start().X, p.Y - c.Start().Y};
    }
    // A zero direction makes Turns compute atan2(0, 0) = 0, so no corner is marked.
    return {};
}

// The direction a curve arrives at its end in: from the last control point
// apart from it.
OutlinePoint EndDirection(const OutlineCurve& c) {
    for (int i = c.Order - 2; i >= 0; --i) {
        const OutlinePoint& p = c.P[static_cast<std::size_t>(i)];
        if (!Same(p, c.End()))
            return {c.End().X - p.X, c.End().Y - p.Y};
    }
    return {};
}

bool Turns(const OutlinePoint& in, const OutlinePoint& out) {
    const double cross = in.X * out.Y - in.Y * out.X;
    const double dot = in.X * out.X + in.Y * out.Y;
    constexpr double kRadians = kCornerTurnDegrees * 3.14159265358979323846 / 180.0;
    // atan2 of the absolute cross and the dot gives the unsigned turn in 0 to pi. For example, a
    // right angle gives pi/2, far above 5 degrees, while going straight on gives 0.
    return std::atan2(std::fabs(cross), dot) > kRadians;
}

void Append(CarveContour& contour, const OutlinePoint& p, bool corner) {
    // A repeated point is merged rather than added, and it keeps the corner flag if either copy
    // had one.
    if (!contour.empty() && contour.back().X == p.X && contour.back().Y == p.Y) {
        contour.back().Corner = contour.back().Corner || corner;
        return;
    }
    contour.push_back({p.X, p.Y, corner});
}

std::optional<CarveContour> Closed(const OutlineContour& source, double tolerance,
                                   FlatGlyph& flat) {
    std::vector<OutlineCurve> curves;
    for (const OutlineCurve& curve : source.Curves) {
        if (!GoesNowhere(curve))
            curves.push_back(curve);
    }
    if (curves.empty())
        return std::nullopt;
    if (!Same(curves.back().End(), curves.front().Start())) {
        OutlineCurve closing;
        closing.P[0] = curves.back().End();
        closing.P[1] = curves.front().Start();
        curves.push_back(closing);
    }
    CarveContour contour;
    std::vector<OutlinePoint> cut;
    for (std::size_t i = 0; i < curves.size(); ++i) {
        // The previous curve wraps around, so the first curve's start is compared with the last
        // curve's end.
        const OutlineCurve& before = curves[(i + curves.size() - 1) % curves.size()];
        const OutlineCurve& curve = curves[i];
        Append(contour, curve.Start(), Turns(EndDirection(before), StartDirection(curve)));
        cut.clear();
        FlattenCurve(curve, tolerance, flat, cut);
        cut.pop_back();  // the next curve's start
        for (const OutlinePoint& p : cut)
            Append(contour, p, false);
    }
    // A last point equal to the first is dropped and its corner flag is carried to the front, so
    // the polygon lists each vertex once.
    if (contour.size() > 1 && contour.back().X == contour.front().X &&
        contour.back().Y == contour.front().Y) {
        contour.front().Corner = contour.front().Corner || contour.back().Corner;
        contour.pop_back();
    }
    if (contour.size() < 3)
        return std::nullopt;
    return contour;
}

}  // namespace

ClosedGlyph FlattenClosed(const GlyphOutline& outline, double tolerance) {
    FlatGlyph flat;
    ClosedGlyph glyph;
    for (const OutlineContour& contour : outline.Contours) {
        if (std::optional<CarveContour> closed = Closed(contour, tolerance, flat))
            glyph.Contours.push_back(std::move(*closed));
    }
    glyph.PiecesCapped = flat.PiecesCapped;
    glyph.SmallestTolerance = flat.SmallestTolerance;
    return glyph;
}
