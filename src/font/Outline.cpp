#include "font/Outline.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <unordered_map>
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

// How much a curve bends: n pieces stray from it by at most Bend / n²
// (the bound on a polynomial curve by its second differences).
double Bend(const OutlineCurve& c) {
    double most = 0.0;
    for (int i = 0; i + 2 < c.Order; ++i) {
        const auto k = static_cast<std::size_t>(i);
        most = std::max(most, std::hypot(c.P[k].X - 2 * c.P[k + 1].X + c.P[k + 2].X,
                                         c.P[k].Y - 2 * c.P[k + 1].Y + c.P[k + 2].Y));
    }
    const double degree = c.Order - 1;
    return degree * (degree - 1) / 8.0 * most;
}

// Enough pieces that no point of the curve is further than `tolerance`
// from its chord, as far as the cap allows; `flat` learns when it did not.
int PiecesFor(const OutlineCurve& c, double tolerance, FlatGlyph& flat) {
    if (c.Order == 2)
        return 1;
    const double bend = Bend(c);
    // A little over the bound, so that this tolerance itself needs no more.
    const double smallest = bend / (kMostPiecesPerCurve * kMostPiecesPerCurve) * (1 + 1e-9);
    if (smallest > flat.SmallestTolerance)
        flat.SmallestTolerance = smallest;
    const double n = std::ceil(std::sqrt(bend / tolerance));
    if (!(n <= kMostPiecesPerCurve) && !std::isnan(n))
        flat.PiecesCapped = true;
    if (!std::isfinite(n))
        return std::isnan(n) ? 1 : static_cast<int>(kMostPiecesPerCurve);
    return static_cast<int>(std::clamp(n, 1.0, kMostPiecesPerCurve));
}

void Flatten(const OutlineCurve& c, double tolerance, FlatGlyph& flat, std::vector<Piece>& out) {
    const int n = PiecesFor(c, tolerance, flat);
    OutlinePoint from = c.Start();
    for (int i = 1; i <= n; ++i) {
        const OutlinePoint to = i == n ? c.End() : At(c, static_cast<double>(i) / n);
        out.push_back({from.X, from.Y, to.X, to.Y});
        from = to;
    }
}

// Points found by the cells of a grid around them, so that what lies near
// a point is found without looking through everything.
class NearPoints {
  public:
    // Cells twice `within` wide: a point within `within` of another lies in
    // its cell or one beside it.
    explicit NearPoints(double within) : size_(within > 0.0 ? 2.0 * within : 1.0) {}

    void Add(const OutlinePoint& p, std::uint32_t id) {
        if (const std::optional<Cell> cell = CellOf(p))
            cells_[*cell].push_back(id);
        else
            anywhere_.push_back(id);
    }

    // Whether `test` holds for some id added at a point near `p` (it may be
    // asked of ids further away too); none when `p` is too far out for the
    // grid, and every id must be tested instead.
    template <class Test>
    std::optional<bool> Any(const OutlinePoint& p, Test test) const {
        const std::optional<Cell> cell = CellOf(p);
        if (!cell)
            return std::nullopt;
        for (std::int64_t dx = -1; dx <= 1; ++dx) {
            for (std::int64_t dy = -1; dy <= 1; ++dy) {
                const auto found = cells_.find({cell->first + dx, cell->second + dy});
                if (found != cells_.end() &&
                    std::any_of(found->second.begin(), found->second.end(), test))
                    return true;
            }
        }
        return std::any_of(anywhere_.begin(), anywhere_.end(), test);
    }

  private:
    using Cell = std::pair<std::int64_t, std::int64_t>;
    struct CellHash {
        std::size_t operator()(const Cell& c) const {
            const auto x = static_cast<std::uint64_t>(c.first);
            const auto y = static_cast<std::uint64_t>(c.second);
            return std::hash<std::uint64_t>()(x * 0x9E3779B97F4A7C15ULL ^ y);
        }
    };

    std::optional<Cell> CellOf(const OutlinePoint& p) const {
        const double x = std::floor(p.X / size_);
        const double y = std::floor(p.Y / size_);
        // Beyond this a cell's number no longer holds its neighbours apart.
        constexpr double kFarthest = 4503599627370496.0;  // 2^52
        if (!(std::abs(x) < kFarthest && std::abs(y) < kFarthest))
            return std::nullopt;
        return Cell{static_cast<std::int64_t>(x), static_cast<std::int64_t>(y)};
    }

    double size_;
    std::unordered_map<Cell, std::vector<std::uint32_t>, CellHash> cells_;
    std::vector<std::uint32_t> anywhere_;
};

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

// The pieces kept so far by the cells of a grid that each passes near, so
// that a piece is checked only against those that could lie along it, not
// against every one: a glyph of many pieces cleans in about linear time.
// It only narrows the search; what is found is checked as before.
class PieceGrid {
  public:
    // A grid over the box of `pieces`, in which all that is kept lies, its
    // cells about as wide as a typical piece is long.
    PieceGrid(const std::vector<Piece>& pieces, double tolerance) {
        double loX = std::numeric_limits<double>::infinity();
        double loY = loX;
        double hiX = -loX;
        double hiY = -loX;
        std::vector<double> lengths;
        lengths.reserve(pieces.size());
        for (const Piece& p : pieces) {
            if (!Finite(p))
                continue;
            loX = std::min({loX, p.StartX, p.EndX});
            hiX = std::max({hiX, p.StartX, p.EndX});
            loY = std::min({loY, p.StartY, p.EndY});
            hiY = std::max({hiY, p.StartY, p.EndY});
            lengths.push_back(std::hypot(p.EndX - p.StartX, p.EndY - p.StartY));
        }
        if (lengths.empty())
            return;
        const auto middle = lengths.begin() + static_cast<std::ptrdiff_t>(lengths.size() / 2);
        std::nth_element(lengths.begin(), middle, lengths.end());
        const double width = hiX - loX;
        const double height = hiY - loY;
        // A few cells for each piece at most, however the pieces spread.
        const double most = 4.0 * static_cast<double>(pieces.size()) + 64.0;
        const double size = std::max({*middle, 2.0 * tolerance, std::sqrt(width * height / most),
                                      width / most, height / most});
        if (!std::isfinite(size) || !(size > 0.0))
            return;
        x0_ = loX;
        y0_ = loY;
        size_ = size;
        columns_ = static_cast<std::size_t>(std::floor(width / size)) + 1;
        rows_ = static_cast<std::size_t>(std::floor(height / size)) + 1;
        head_.assign(columns_ * rows_, kNone);
        // What the tests on the pieces count as near, with room for their
        // rounding: within the tolerance of a piece or of its ends, both
        // ways, is within twice the tolerance of both boxes together.
        const double reach =
            std::max({std::abs(loX), std::abs(hiX), std::abs(loY), std::abs(hiY), size});
        addMargin_ = 1.5 * tolerance + 1e-12 * reach;
        findMargin_ = 0.5 * tolerance + 1e-12 * reach;
    }

    void Add(const Piece& p, std::uint32_t id) {
        if (!ForEachCell(p, addMargin_, [&](std::size_t cell) {
                if (head_[cell] != kNone && entries_[head_[cell]].Id == id)
                    return;
                entries_.push_back({head_[cell], id});
                head_[cell] = static_cast<std::uint32_t>(entries_.size() - 1);
            }))
            everywhere_.push_back(id);
    }

    // The ids, in order, of the first `count` pieces added that may lie
    // within the tolerance of `p`; every one of them where the grid cannot
    // tell.
    void Near(const Piece& p, std::uint32_t count, std::vector<std::uint32_t>& ids) {
        ids.clear();
        if (seen_.size() < count)
            seen_.resize(count, 0);
        ++stamp_;
        auto take = [&](std::uint32_t id) {
            if (id < count && seen_[id] != stamp_) {
                seen_[id] = stamp_;
                ids.push_back(id);
            }
        };
        const bool found = ForEachCell(p, findMargin_, [&](std::size_t cell) {
            for (std::uint32_t e = head_[cell]; e != kNone; e = entries_[e].Next)
                take(entries_[e].Id);
        });
        if (!found) {
            ids.resize(count);
            for (std::uint32_t id = 0; id < count; ++id)
                ids[id] = id;
            return;
        }
        for (const std::uint32_t id : everywhere_)
            take(id);
        std::sort(ids.begin(), ids.end());
    }

  private:
    static constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
    // Beyond this many stretches a piece is taken to lie near everything.
    static constexpr double kMostStretches = 4096.0;

    struct Entry {
        std::uint32_t Next;
        std::uint32_t Id;
    };

    static bool Finite(const Piece& p) {
        return std::isfinite(p.StartX) && std::isfinite(p.StartY) && std::isfinite(p.EndX) &&
               std::isfinite(p.EndY);
    }

    std::size_t Column(double x) const {
        const double c = std::floor((x - x0_) / size_);
        return static_cast<std::size_t>(std::clamp(c, 0.0, static_cast<double>(columns_ - 1)));
    }
    std::size_t Row(double y) const {
        const double r = std::floor((y - y0_) / size_);
        return static_cast<std::size_t>(std::clamp(r, 0.0, static_cast<double>(rows_ - 1)));
    }

    // Calls `each` with the cells near the piece, stretch by stretch of
    // about a cell's width (a long slanting piece passes few of the cells
    // of its box); false, calling nothing, when it cannot.
    template <class Each>
    bool ForEachCell(const Piece& p, double margin, Each each) const {
        if (head_.empty() || !Finite(p))
            return false;
        const double dx = p.EndX - p.StartX;
        const double dy = p.EndY - p.StartY;
        const double stretches = std::max(1.0, std::ceil(std::hypot(dx, dy) / size_));
        if (!(stretches <= kMostStretches))
            return false;
        for (double i = 0; i < stretches; ++i) {
            const double a = i / stretches;
            const double b = (i + 1) / stretches;
            const double ax = p.StartX + a * dx;
            const double ay = p.StartY + a * dy;
            const double bx = i + 1 == stretches ? p.EndX : p.StartX + b * dx;
            const double by = i + 1 == stretches ? p.EndY : p.StartY + b * dy;
            const std::size_t c0 = Column(std::min(ax, bx) - margin);
            const std::size_t c1 = Column(std::max(ax, bx) + margin);
            const std::size_t r0 = Row(std::min(ay, by) - margin);
            const std::size_t r1 = Row(std::max(ay, by) + margin);
            for (std::size_t r = r0; r <= r1; ++r) {
                for (std::size_t c = c0; c <= c1; ++c)
                    each(r * columns_ + c);
            }
        }
        return true;
    }

    double x0_ = 0.0;
    double y0_ = 0.0;
    double size_ = 0.0;
    std::size_t columns_ = 0;
    std::size_t rows_ = 0;
    double addMargin_ = 0.0;
    double findMargin_ = 0.0;
    std::vector<std::uint32_t> head_;  // the latest entry of each cell
    std::vector<Entry> entries_;
    std::vector<std::uint32_t> everywhere_;  // pieces the grid cannot place
    std::vector<std::uint32_t> seen_;
    std::uint32_t stamp_ = 0;
};

class Coverage {
  public:
    // `flattened` holds every piece that may be offered, to size the grid.
    Coverage(const std::vector<Piece>& kept, const std::vector<Piece>& flattened, double tolerance)
        : kept_(kept), tolerance_(tolerance), grid_(flattened, tolerance) {}

    // Takes the pieces kept from `from` on into account.
    void Kept(std::size_t from) {
        for (std::size_t i = from; i < kept_.size(); ++i)
            grid_.Add(kept_[i], static_cast<std::uint32_t>(i));
    }

    // Whether every point of the piece lies on an earlier one.
    bool Covered(const Piece& p) {
        candidates_.clear();
        const double loX = std::min(p.StartX, p.EndX) - tolerance_;
        const double hiX = std::max(p.StartX, p.EndX) + tolerance_;
        const double loY = std::min(p.StartY, p.EndY) - tolerance_;
        const double hiY = std::max(p.StartY, p.EndY) + tolerance_;
        grid_.Near(p, static_cast<std::uint32_t>(kept_.size()), near_);
        for (const std::uint32_t id : near_) {
            const Piece& k = kept_[id];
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
    PieceGrid grid_;
    std::vector<std::uint32_t> near_;
    std::vector<const Piece*> candidates_;
    std::vector<std::pair<double, double>> runs_;
};

double Area(const std::vector<Piece>& pieces, std::size_t from) {
    double twice = 0.0;
    for (std::size_t i = from; i < pieces.size(); ++i)
        twice += pieces[i].StartX * pieces[i].EndY - pieces[i].EndX * pieces[i].StartY;
    return std::abs(twice) / 2.0;
}

// Calls `test` with each id near `at` in `index`, or with every id below
// `count` where the index cannot tell, until it holds.
template <class Test>
bool AnyNear(const NearPoints& index, const OutlinePoint& at, std::size_t count, Test test) {
    if (const std::optional<bool> near = index.Any(at, test))
        return *near;
    for (std::size_t id = 0; id < count; ++id) {
        if (test(static_cast<std::uint32_t>(id)))
            return true;
    }
    return false;
}

// Two contours the same curve for curve, either way round.
bool SameContour(const std::vector<const OutlineCurve*>& a,
                 const std::vector<const OutlineCurve*>& b, double within) {
    if (a.size() != b.size())
        return false;
    bool forward = true;
    bool backward = true;
    for (std::size_t i = 0; i < a.size() && (forward || backward); ++i) {
        forward = forward && SameCurve(*a[i], *b[i], within);
        backward = backward && SameCurve(*a[i], *b[b.size() - 1 - i], within);
    }
    return forward || backward;
}

FlatGlyph FlattenWhole(const GlyphOutline& outline, double tolerance, double sameWithin) {
    FlatGlyph flat;
    std::vector<std::vector<const OutlineCurve*>> drawn;
    NearPoints drawnAt(sameWithin);
    std::vector<const OutlineCurve*> curves;
    for (const OutlineContour& contour : outline.Contours) {
        // Only a curve that goes nowhere is left out: the contour stays
        // joined.
        curves.clear();
        for (const OutlineCurve& curve : contour.Curves) {
            if (!Degenerate(curve, 0.0))
                curves.push_back(&curve);
        }
        if (curves.empty())
            continue;
        const bool repeated =
            AnyNear(drawnAt, curves.front()->Start(), drawn.size(),
                    [&](std::uint32_t id) { return SameContour(drawn[id], curves, sameWithin); });
        if (repeated)
            continue;
        const auto id = static_cast<std::uint32_t>(drawn.size());
        drawn.push_back(curves);
        for (const OutlineCurve* end : {curves.front(), curves.back()}) {
            drawnAt.Add(end->Start(), id);
            drawnAt.Add(end->End(), id);
        }
        const std::size_t first = flat.Pieces.size();
        for (const OutlineCurve* curve : curves)
            Flatten(*curve, tolerance, flat, flat.Pieces);
        if (contour.Closed && Area(flat.Pieces, first) > 1e6 * sameWithin * sameWithin)
            flat.EnclosesArea = true;
    }
    return flat;
}

}  // namespace

void FlattenCurve(const OutlineCurve& curve, double tolerance, FlatGlyph& flat,
                  std::vector<OutlinePoint>& points) {
    const int n = PiecesFor(curve, tolerance, flat);
    for (int i = 1; i < n; ++i)
        points.push_back(At(curve, static_cast<double>(i) / n));
    points.push_back(curve.End());
}

FlatGlyph FlattenOutline(const GlyphOutline& outline, double tolerance, double sameWithin,
                         Doubled doubled) {
    if (!(tolerance > 0.0) || !std::isfinite(tolerance))
        tolerance = sameWithin > 0.0 ? sameWithin : 1e-9;
    if (doubled == Doubled::KeepContoursWhole)
        return FlattenWhole(outline, tolerance, sameWithin);
    FlatGlyph flat;
    // Curves repeating one drawn before go first, then every curve is cut
    // into pieces; a contour is whole while nothing of it is left out.
    struct Contour {
        std::size_t First = 0;  // its pieces in `flattened`
        std::size_t End = 0;
        bool Whole = false;
    };
    std::vector<Contour> contours;
    std::vector<Piece> flattened;
    std::vector<const OutlineCurve*> drawn;
    NearPoints drawnAt(sameWithin);
    for (const OutlineContour& contour : outline.Contours) {
        Contour flatContour{flattened.size(), 0, contour.Closed};
        for (const OutlineCurve& curve : contour.Curves) {
            if (Degenerate(curve, sameWithin))
                continue;
            // Drawn the same way, it starts where the other starts; drawn
            // back, where the other ends.
            const bool repeated =
                AnyNear(drawnAt, curve.Start(), drawn.size(),
                        [&](std::uint32_t id) { return SameCurve(*drawn[id], curve, sameWithin); });
            if (repeated) {
                flatContour.Whole = false;
                continue;
            }
            const auto id = static_cast<std::uint32_t>(drawn.size());
            drawn.push_back(&curve);
            drawnAt.Add(curve.Start(), id);
            drawnAt.Add(curve.End(), id);
            Flatten(curve, tolerance, flat, flattened);
        }
        flatContour.End = flattened.size();
        contours.push_back(flatContour);
    }
    std::vector<Piece> rest;
    Coverage coverage(flat.Pieces, flattened, tolerance);
    for (const Contour& contour : contours) {
        bool whole = contour.Whole;
        const std::size_t first = flat.Pieces.size();
        for (std::size_t i = contour.First; i < contour.End; ++i) {
            if (!coverage.Remaining(flattened[i], rest))
                whole = false;
            const std::size_t from = flat.Pieces.size();
            flat.Pieces.insert(flat.Pieces.end(), rest.begin(), rest.end());
            coverage.Kept(from);
        }
        if (whole && Area(flat.Pieces, first) > 1e6 * sameWithin * sameWithin)
            flat.EnclosesArea = true;
    }
    return flat;
}
