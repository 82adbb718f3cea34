#include "font/Outline.h"

#include <algorithm>
#include <cmath>

namespace {

using Piece = GlyphStrokes::Piece;

// More pieces than this for one curve only come from absurd numbers.
constexpr double kMostPiecesPerCurve = 1024.0;

bool Near(const OutlinePoint& a, const OutlinePoint& b, double within) {
    return std::abs(a.X - b.X) <= within && std::abs(a.Y - b.Y) <= within;
}

// The same curve, drawn either way.
bool SameCurve(const OutlineCurve& a, const OutlineCurve& b, double within) {
    if (a.Order != b.Order)
        return false;
    const auto n = static_cast<std::size_t>(a.Order);
    bool forward = true;
    bool backward = true;
    for (std::size_t i = 0; i < n; ++i) {
        forward = forward && Near(a.P[i], b.P[i], within);
        backward = backward && Near(a.P[i], b.P[n - 1 - i], within);
    }
    return forward || backward;
}

bool Degenerate(const OutlineCurve& c, double within) {
    for (int i = 1; i < c.Order; ++i) {
        if (!Near(c.P[0], c.P[static_cast<std::size_t>(i)], within))
            return false;
    }
    return true;
}

OutlinePoint At(const OutlineCurve& c, double t) {
    const double s = 1.0 - t;
    const auto& p = c.P;
    if (c.Order == 3) {
        return {s * s * p[0].X + 2 * s * t * p[1].X + t * t * p[2].X,
                s * s * p[0].Y + 2 * s * t * p[1].Y + t * t * p[2].Y};
    }
    return {
        s * s * s * p[0].X + 3 * s * s * t * p[1].X + 3 * s * t * t * p[2].X + t * t * t * p[3].X,
        s * s * s * p[0].Y + 3 * s * s * t * p[1].Y + 3 * s * t * t * p[2].Y + t * t * t * p[3].Y};
}

// Enough pieces that no point of the curve is further than `tolerance`
// from its chord (the bound on a polynomial curve by its second
// differences).
int PiecesFor(const OutlineCurve& c, double tolerance) {
    if (c.Order == 2)
        return 1;
    double most = 0.0;
    for (int i = 0; i + 2 < c.Order; ++i) {
        const auto k = static_cast<std::size_t>(i);
        most = std::max(most, std::hypot(c.P[k].X - 2 * c.P[k + 1].X + c.P[k + 2].X,
                                         c.P[k].Y - 2 * c.P[k + 1].Y + c.P[k + 2].Y));
    }
    const double degree = c.Order - 1;
    const double n = std::ceil(std::sqrt(degree * (degree - 1) / 8.0 * most / tolerance));
    if (!std::isfinite(n))
        return std::isnan(n) ? 1 : static_cast<int>(kMostPiecesPerCurve);
    return static_cast<int>(std::clamp(n, 1.0, kMostPiecesPerCurve));
}

void Flatten(const OutlineCurve& c, double tolerance, std::vector<Piece>& out) {
    const int n = PiecesFor(c, tolerance);
    OutlinePoint from = c.Start();
    for (int i = 1; i <= n; ++i) {
        const OutlinePoint to = i == n ? c.End() : At(c, static_cast<double>(i) / n);
        out.push_back({from.X, from.Y, to.X, to.Y});
        from = to;
    }
}

// Whether `p` lies on `earlier` within the tolerance: beside it, not beyond
// its ends, so that a stroke carrying straight on is not taken for one
// running back.
bool Covers(const Piece& earlier, double px, double py, double tolerance) {
    const double dx = earlier.EndX - earlier.StartX;
    const double dy = earlier.EndY - earlier.StartY;
    const double length = std::hypot(dx, dy);
    if (!(length > 0.0))
        return false;
    const double along = ((px - earlier.StartX) * dx + (py - earlier.StartY) * dy) / length;
    if (along < -tolerance || along > length + tolerance)
        return false;
    const double across =
        std::abs((px - earlier.StartX) * dy - (py - earlier.StartY) * dx) / length;
    return across <= tolerance;
}

// Roughly the same direction, either way (within 30 degrees): a crossing
// stroke is not a repeat of the one it crosses.
bool Parallel(const Piece& a, const Piece& b) {
    const double ax = a.EndX - a.StartX;
    const double ay = a.EndY - a.StartY;
    const double bx = b.EndX - b.StartX;
    const double by = b.EndY - b.StartY;
    return std::abs(ax * by - ay * bx) <= 0.5 * std::hypot(ax, ay) * std::hypot(bx, by);
}

class Coverage {
  public:
    Coverage(const std::vector<Piece>& kept, double tolerance)
        : kept_(kept), tolerance_(tolerance) {}

    // Whether every point of the piece lies on an earlier one.
    bool Covered(const Piece& p) {
        candidates_.clear();
        const double loX = std::min(p.StartX, p.EndX) - tolerance_;
        const double hiX = std::max(p.StartX, p.EndX) + tolerance_;
        const double loY = std::min(p.StartY, p.EndY) - tolerance_;
        const double hiY = std::max(p.StartY, p.EndY) + tolerance_;
        for (const Piece& k : kept_) {
            if (std::max(k.StartX, k.EndX) < loX || std::min(k.StartX, k.EndX) > hiX ||
                std::max(k.StartY, k.EndY) < loY || std::min(k.StartY, k.EndY) > hiY)
                continue;
            if (Parallel(p, k))
                candidates_.push_back(&k);
        }
        if (candidates_.empty())
            return false;
        // The ends and the middle first: most pieces fail there.
        if (!PointCovered(p.StartX, p.StartY) || !PointCovered(p.EndX, p.EndY) ||
            !PointCovered((p.StartX + p.EndX) / 2, (p.StartY + p.EndY) / 2))
            return false;
        const double length = std::hypot(p.EndX - p.StartX, p.EndY - p.StartY);
        const double steps = std::min(std::ceil(length / tolerance_), 10000.0);
        for (double i = 1; i < steps; ++i) {
            const double t = i / steps;
            if (!PointCovered(p.StartX + t * (p.EndX - p.StartX),
                              p.StartY + t * (p.EndY - p.StartY)))
                return false;
        }
        return true;
    }

  private:
    bool PointCovered(double x, double y) const {
        return std::any_of(candidates_.begin(), candidates_.end(),
                           [&](const Piece* k) { return Covers(*k, x, y, tolerance_); });
    }

    const std::vector<Piece>& kept_;
    double tolerance_;
    std::vector<const Piece*> candidates_;
};

double Area(const std::vector<Piece>& pieces, std::size_t from) {
    double twice = 0.0;
    for (std::size_t i = from; i < pieces.size(); ++i)
        twice += pieces[i].StartX * pieces[i].EndY - pieces[i].EndX * pieces[i].StartY;
    return std::abs(twice) / 2.0;
}

}  // namespace

FlatGlyph FlattenOutline(const GlyphOutline& outline, double tolerance, double sameWithin) {
    FlatGlyph flat;
    if (!(tolerance > 0.0) || !std::isfinite(tolerance))
        tolerance = sameWithin > 0.0 ? sameWithin : 1e-9;
    std::vector<const OutlineCurve*> drawn;
    std::vector<Piece> curvePieces;
    Coverage coverage(flat.Pieces, tolerance);
    for (const OutlineContour& contour : outline.Contours) {
        bool whole = contour.Closed;
        const std::size_t first = flat.Pieces.size();
        for (const OutlineCurve& curve : contour.Curves) {
            if (Degenerate(curve, sameWithin))
                continue;
            const bool repeated = std::any_of(
                drawn.begin(), drawn.end(),
                [&](const OutlineCurve* d) { return SameCurve(*d, curve, sameWithin); });
            if (repeated) {
                whole = false;
                continue;
            }
            drawn.push_back(&curve);
            curvePieces.clear();
            Flatten(curve, tolerance, curvePieces);
            for (const Piece& piece : curvePieces) {
                if (coverage.Covered(piece)) {
                    whole = false;
                    continue;
                }
                flat.Pieces.push_back(piece);
            }
        }
        if (whole && Area(flat.Pieces, first) > 1e6 * sameWithin * sameWithin)
            flat.EnclosesArea = true;
    }
    return flat;
}
