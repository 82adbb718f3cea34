#include "font/Outline.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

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

    // What of the piece is left to cut: nothing when it all lies on earlier
    // pieces; the stretches beside a long run that does (a way back that
    // overshoots where the way out began); else the piece itself. Shorter
    // runs are left: a stroke meeting or crossing another at a shallow angle
    // is not worth a lift of the tool. Returns whether the piece is left
    // whole.
    bool Remaining(const Piece& p, std::vector<Piece>& rest) {
        rest.clear();
        if (Covered(p))
            return false;
        const double length = std::hypot(p.EndX - p.StartX, p.EndY - p.StartY);
        if (candidates_.empty() || !(length > kShortestRunCut * tolerance_)) {
            rest.push_back(p);
            return true;
        }
        runs_.clear();
        for (const Piece* k : candidates_) {
            if (auto run = RunAlong(*k, p))
                runs_.push_back(*run);
        }
        std::sort(runs_.begin(), runs_.end());
        bool cut = false;
        double from = 0.0;  // the start of what is left, as a part of the piece
        const double gap = tolerance_ / length;
        for (std::size_t i = 0; i < runs_.size();) {
            double start = runs_[i].first;
            double end = runs_[i].second;
            for (++i; i < runs_.size() && runs_[i].first <= end + gap; ++i)
                end = std::max(end, runs_[i].second);
            if ((end - start) * length < kShortestRunCut * tolerance_)
                continue;
            start = std::max(start, from);
            if ((start - from) * length > tolerance_)
                rest.push_back(Part(p, from, start));
            from = std::max(from, end);
            cut = true;
        }
        if (!cut) {
            rest.push_back(p);
            return true;
        }
        if ((1.0 - from) * length > tolerance_)
            rest.push_back(Part(p, from, 1.0));
        return false;
    }

  private:
    // Runs shorter than this many tolerances are not cut out of a piece.
    static constexpr double kShortestRunCut = 10.0;

    // The part of `p` (as fractions of it) lying beside `earlier` within the
    // tolerance and between its ends, if any.
    std::optional<std::pair<double, double>> RunAlong(const Piece& earlier, const Piece& p) const {
        const double kx = earlier.EndX - earlier.StartX;
        const double ky = earlier.EndY - earlier.StartY;
        const double klength = std::hypot(kx, ky);
        if (!(klength > 0.0))
            return std::nullopt;
        const double ux = kx / klength;
        const double uy = ky / klength;
        const double ox = p.StartX - earlier.StartX;
        const double oy = p.StartY - earlier.StartY;
        const double dx = p.EndX - p.StartX;
        const double dy = p.EndY - p.StartY;
        double from = 0.0;
        double to = 1.0;
        // Along the earlier piece, then across it: each linear in the part.
        const bool inside =
            Clip(ox * ux + oy * uy, dx * ux + dy * uy, 0.0, klength, from, to) &&
            Clip(ox * uy - oy * ux, dx * uy - dy * ux, -tolerance_, tolerance_, from, to);
        if (!inside)
            return std::nullopt;
        return std::make_pair(from, to);
    }

    // Narrows [from, to] to where lo <= start + slope * t <= hi.
    static bool Clip(double start, double slope, double lo, double hi, double& from, double& to) {
        if (slope == 0.0)
            return start >= lo && start <= hi && from <= to;
        double a = (lo - start) / slope;
        double b = (hi - start) / slope;
        if (a > b)
            std::swap(a, b);
        from = std::max(from, a);
        to = std::min(to, b);
        return from <= to;
    }

    static Piece Part(const Piece& p, double from, double to) {
        const double dx = p.EndX - p.StartX;
        const double dy = p.EndY - p.StartY;
        return {p.StartX + from * dx, p.StartY + from * dy, p.StartX + to * dx, p.StartY + to * dy};
    }

    bool PointCovered(double x, double y) const {
        return std::any_of(candidates_.begin(), candidates_.end(),
                           [&](const Piece* k) { return Covers(*k, x, y, tolerance_); });
    }

    const std::vector<Piece>& kept_;
    double tolerance_;
    std::vector<const Piece*> candidates_;
    std::vector<std::pair<double, double>> runs_;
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
    std::vector<Piece> rest;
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
                if (!coverage.Remaining(piece, rest))
                    whole = false;
                flat.Pieces.insert(flat.Pieces.end(), rest.begin(), rest.end());
            }
        }
        if (whole && Area(flat.Pieces, first) > 1e6 * sameWithin * sameWithin)
            flat.EnclosesArea = true;
    }
    return flat;
}
