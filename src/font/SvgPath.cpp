/*
 * Parses SVG path data into a GlyphOutline: contours of curves of order 2 (lines), 3 (quadratics)
 * or 4 (cubics). PathReader walks the text command by command. It keeps the current point, the
 * start of the open contour for Z, and the last control point for the reflections of S and T. Arcs
 * are converted to centre form and drawn as cubic pieces. Reading stops at the first command that
 * fails and reports where that command starts; all curves drawn before it stay. Outline must come
 * after Read so that the open contour is stored.
 */
#include "font/SvgPath.h"

#include <cmath>
#include <numbers>
#include <optional>

#include "base/Numbers.h"

namespace {

bool IsSpace(char c) {
    // The SVG set of white space; a vertical tab, for one, ends the path.
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// An elliptical arc by its centre: radii, the cosine and sine of its
// x-axis' turn, the start angle and the signed sweep.
struct EllipseArc {
    double Cx = 0.0;
    double Cy = 0.0;
    double Rx = 0.0;
    double Ry = 0.0;
    // C = 1 and S = 0 mean the ellipse's axes are not turned.
    double C = 1.0;
    double S = 0.0;
    double Theta = 0.0;
    double Delta = 0.0;

    OutlinePoint PointAt(double t) const {
        // The point (Rx cos t, Ry sin t) turned by (C, S) and moved to the centre.
        return OutlinePoint{Cx + Rx * std::cos(t) * C - Ry * std::sin(t) * S,
                            Cy + Rx * std::cos(t) * S + Ry * std::sin(t) * C};
    }
    OutlinePoint SlopeAt(double t) const {
        // The derivative of PointAt with respect to t; the cubic handles are built from it.
        return OutlinePoint{-Rx * std::sin(t) * C - Ry * std::cos(t) * S,
                            -Rx * std::sin(t) * S + Ry * std::cos(t) * C};
    }
};

// From the end points to the centre (SVG's implementation notes); radii too
// small to reach are scaled up. Non-zero radii; the result may hold
// non-finite values for a degenerate arc.
EllipseArc CentredArc(OutlinePoint from, OutlinePoint to, double rx, double ry, double angle,
                      bool large, bool sweep) {
    const double phi = angle * std::numbers::pi / 180.0;
    const double c = std::cos(phi);
    const double s = std::sin(phi);
    // Half the chord, turned into the ellipse's own axes at x1 and y1.
    const double dx = (from.X - to.X) / 2.0;
    const double dy = (from.Y - to.Y) / 2.0;
    const double x1 = c * dx + s * dy;
    const double y1 = -s * dx + c * dy;
    const double lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
    // lambda > 1 means the chord is too long for the radii, and scaling by its square root makes
    // the chord just fit. From (0,0) to (4,0) with radii 1: x1 = -2, lambda = 4, and the radii
    // become 2.
    if (lambda > 1.0) {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }
    const double num = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
    const double den = rx * rx * y1 * y1 + ry * ry * x1 * x1;
    // With radii scaled to fit, num is about 0 and k about 0, so the centre is the midpoint, (2,0)
    // in the example above. The max(0, …) absorbs a slightly negative result from rounding. den is
    // 0 only when the end points coincide.
    double k = den > 0.0 ? std::sqrt(std::max(0.0, num / den)) : 0.0;
    // The sign of k picks which of the two possible centres the large and sweep flags ask for.
    if (large == sweep)
        k = -k;
    const double cx1 = k * rx * y1 / ry;
    const double cy1 = -k * ry * x1 / rx;
    EllipseArc arc;
    arc.Cx = c * cx1 - s * cy1 + (from.X + to.X) / 2.0;
    arc.Cy = s * cx1 + c * cy1 + (from.Y + to.Y) / 2.0;
    arc.Rx = rx;
    arc.Ry = ry;
    arc.C = c;
    arc.S = s;
    arc.Theta = std::atan2((y1 - cy1) / ry, (x1 - cx1) / rx);
    double delta = std::atan2((-y1 - cy1) / ry, (-x1 - cx1) / rx) - arc.Theta;
    // The sweep is forced positive for sweep = 1 and negative otherwise. In the example above,
    // Theta = π and the raw difference is -π, which becomes π.
    if (sweep && delta < 0)
        delta += 2 * std::numbers::pi;
    else if (!sweep && delta > 0)
        delta -= 2 * std::numbers::pi;
    arc.Delta = delta;
    return arc;
}

class PathReader {
  public:
    // Only a view is kept, so the text must outlive the reader.
    explicit PathReader(std::string_view data) : data_(data) {}

    // Where the command holding the first error starts, if there is one.
    std::optional<std::size_t> Read() {
        SkipSpace();
        while (at_ < data_.size()) {
            const std::size_t start = at_;
            const char command = data_[at_];
            if (std::string_view("MmLlHhVvCcSsQqTtAaZz").find(command) == std::string_view::npos)
                return start;
            ++at_;
            if (!Command(command))
                return start;
            SkipSpace();
        }
        return std::nullopt;
    }

    GlyphOutline Outline() && {
        // An open contour that was never closed by Z is still stored.
        EndContour();
        return std::move(outline_);
    }

  private:
    void SkipSpace() {
        while (at_ < data_.size() && IsSpace(data_[at_]))
            ++at_;
    }
    void SkipSeparator() {
        SkipSpace();
        // At most one comma is taken, so in "1,,2" the second comma fails Number.
        if (at_ < data_.size() && data_[at_] == ',') {
            ++at_;
            SkipSpace();
        }
    }

    // Whether another number follows (an implicit repeat of the command).
    bool NumberAhead() {
        // The separator is consumed even when no number follows.
        SkipSeparator();
        if (at_ >= data_.size())
            return false;
        const char c = data_[at_];
        return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.';
    }

    // A number as the grammar has it: sign, digits, fraction, exponent;
    // "1.5.5" is two numbers and "1-2" too.
    std::optional<double> Number() {
        SkipSeparator();
        const std::size_t start = at_;
        if (at_ < data_.size() && (data_[at_] == '-' || data_[at_] == '+'))
            ++at_;
        bool digits = false;
        while (at_ < data_.size() && data_[at_] >= '0' && data_[at_] <= '9') {
            ++at_;
            digits = true;
        }
        if (at_ < data_.size() && data_[at_] == '.') {
            ++at_;
            while (at_ < data_.size() && data_[at_] >= '0' && data_[at_] <= '9') {
                ++at_;
                digits = true;
            }
        }
        // A lone sign or dot is not a number. The characters already passed stay consumed, but the
        // command fails anyway.
        if (!digits)
            return std::nullopt;
        if (at_ < data_.size() && (data_[at_] == 'e' || data_[at_] == 'E')) {
            std::size_t e = at_ + 1;
            if (e < data_.size() && (data_[e] == '-' || data_[e] == '+'))
                ++e;
            // The exponent is taken only when a digit follows: "2e3" is 2000, while in "1e" the
            // 'e' is left for Read, which rejects it.
            if (e < data_.size() && data_[e] >= '0' && data_[e] <= '9') {
                while (e < data_.size() && data_[e] >= '0' && data_[e] <= '9')
                    ++e;
                at_ = e;
            }
        }
        std::string_view text = data_.substr(start, at_ - start);
        // The leading '+' is dropped, so ParseNumber only ever sees an optional minus.
        if (text.starts_with('+'))
            text.remove_prefix(1);
        const Result<double> value = ParseNumber(text);
        if (!value)
            return std::nullopt;
        return value.Value();
    }

    // An arc flag: one character, 0 or 1, with no separator needed after it.
    std::optional<bool> Flag() {
        SkipSeparator();
        // A flag is one character, so packed flags read apart: "0110 10" gives large 0, sweep 1,
        // then x = 10.
        if (at_ < data_.size() && (data_[at_] == '0' || data_[at_] == '1'))
            return data_[at_++] == '1';
        return std::nullopt;
    }

    std::optional<OutlinePoint> Point(bool relative) {
        const std::optional<double> x = Number();
        if (!x)
            return std::nullopt;
        const std::optional<double> y = Number();
        if (!y)
            return std::nullopt;
        // current_ changes only in Add, so every point of one step is relative to where that step
        // began.
        if (relative)
            return OutlinePoint{current_.X + *x, current_.Y + *y};
        return OutlinePoint{*x, *y};
    }

    void EndContour() {
        // A contour without curves, such as one made only of a move, is dropped.
        if (!contour_.Curves.empty())
            outline_.Contours.push_back(std::move(contour_));
        contour_ = {};
    }

    void Add(int order, std::initializer_list<OutlinePoint> points) {
        OutlineCurve curve;
        curve.Order = order;
        std::size_t i = 0;
        for (const OutlinePoint& p : points)
            curve.P[i++] = p;
        contour_.Curves.push_back(curve);
        // The next command starts from the end of this curve.
        current_ = curve.End();
    }

    void Arc(double rx, double ry, double angle, bool large, bool sweep, OutlinePoint to) {
        const OutlinePoint from = current_;
        // Negative radii count as their absolute values.
        rx = std::abs(rx);
        ry = std::abs(ry);
        // Coincident end points draw nothing at all.
        if ((from.X == to.X && from.Y == to.Y))
            return;
        // A zero radius turns the arc into a straight line.
        if (rx == 0.0 || ry == 0.0) {
            Add(2, {from, to});
            return;
        }
        const EllipseArc arc = CentredArc(from, to, rx, ry, angle, large, sweep);
        // A degenerate arc whose centre or sweep came out non-finite is also drawn as a line, so
        // no inf or nan enters the outline.
        if (!std::isfinite(arc.Delta) || !std::isfinite(arc.Cx) || !std::isfinite(arc.Cy)) {
            Add(2, {from, to});
            return;
        }
        AddCubicPieces(arc, to);
    }

    // The arc as cubic pieces from the current point, the last ending at
    // `to` exactly.
    void AddCubicPieces(const EllipseArc& arc, OutlinePoint to) {
        // Cubic pieces of at most 45 degrees stray from the ellipse by
        // under 5e-6 of its radius, far below any chord tolerance.
        const int pieces =
            static_cast<int>(std::ceil(std::abs(arc.Delta) / (std::numbers::pi / 4)));
        const double step = arc.Delta / pieces;
        // The cubic handle length for a piece of this sweep: for π/4 it is 4/3 · tan(π/16), about
        // 0.265. A negative step gives a negative handle, which matches the reversed direction.
        const double handle = 4.0 / 3.0 * std::tan(step / 4.0);
        double t = arc.Theta;
        for (int i = 0; i < pieces; ++i) {
            const double next = t + step;
            const OutlinePoint a = current_;
            // The last piece ends exactly at `to`, so rounding in PointAt leaves no gap before the
            // next command.
            const OutlinePoint b = i + 1 == pieces ? to : arc.PointAt(next);
            const OutlinePoint da = arc.SlopeAt(t);
            const OutlinePoint db = arc.SlopeAt(next);
            Add(4, {a,
                    {a.X + handle * da.X, a.Y + handle * da.Y},
                    {b.X - handle * db.X, b.Y - handle * db.Y},
                    b});
            t = next;
        }
    }

    bool Command(char command) {
        // Lowercase letters are relative; subtracting 'a' - 'A' gives the uppercase kind.
        const bool relative = command >= 'a';
        const char kind = static_cast<char>(relative ? command - ('a' - 'A') : command);
        if (kind == 'Z') {
            if (!contour_.Curves.empty()) {
                // The closing line is added only when the contour has not already returned to its
                // start.
                if (current_.X != start_.X || current_.Y != start_.Y)
                    Add(2, {current_, start_});
                contour_.Closed = true;
            }
            EndContour();
            // After Z the current point is the contour's start, so a following relative command is
            // measured from there.
            current_ = start_;
            lastControl_.reset();
            return true;
        }
        // Each command needs its numbers once, then takes more of them as
        // repeats while numbers follow.
        bool first = true;
        // "L 1 1 2 2" draws two lines. Z takes no numbers, so a number right after Z ends the
        // read.
        do {
            if (!Step(kind, relative, first))
                return false;
            first = false;
        } while (NumberAhead());
        return true;
    }

    // One set of a command's numbers, read and drawn.
    bool Step(char kind, bool relative, bool first) {
        switch (kind) {
            case 'M':
                return MoveTo(relative, first);
            case 'L':
                return LineTo(relative);
            case 'H':
            case 'V':
                return AxisLineTo(kind, relative);
            case 'C':
            case 'S':
                return CubicTo(kind, relative);
            case 'Q':
            case 'T':
                return QuadraticTo(kind, relative);
            case 'A':
                return ArcTo(relative);
            default:
                return false;
        }
    }

    bool MoveTo(bool relative, bool first) {
        const OutlinePoint from = current_;
        const std::optional<OutlinePoint> p = Point(relative);
        if (!p)
            return false;
        // The first pair of a move ends the previous contour, unclosed, and starts a new one
        // there.
        if (first) {
            EndContour();
            start_ = *p;
            current_ = *p;
        } else {
            Add(2, {from, *p});  // later pairs of a move are lines
        }
        // Every command except C, S, Q and T clears the control point, so a following S or T
        // starts its curve at the current point.
        lastControl_.reset();
        return true;
    }

    bool LineTo(bool relative) {
        const OutlinePoint from = current_;
        const std::optional<OutlinePoint> p = Point(relative);
        if (!p)
            return false;
        Add(2, {from, *p});
        lastControl_.reset();
        return true;
    }

    // H and V: one coordinate moves, the other stays.
    bool AxisLineTo(char kind, bool relative) {
        const OutlinePoint from = current_;
        const std::optional<double> v = Number();
        if (!v)
            return false;
        OutlinePoint p = from;
        // A reference to whichever coordinate moves.
        double& moved = kind == 'H' ? p.X : p.Y;
        moved = relative ? moved + *v : *v;
        Add(2, {from, p});
        lastControl_.reset();
        return true;
    }

    // C, and S with its first control point reflected.
    bool CubicTo(char kind, bool relative) {
        const OutlinePoint from = current_;
        // The reflection is worked out before any number is read; C then replaces it with its own
        // point. Example: from (10,0) with the last C control point at (8,2), S gets (12,-2).
        OutlinePoint c1 = Reflected(from, 'C');
        if (kind == 'C') {
            const std::optional<OutlinePoint> p = Point(relative);
            if (!p)
                return false;
            c1 = *p;
        }
        const std::optional<OutlinePoint> c2 = Point(relative);
        if (!c2)
            return false;
        const std::optional<OutlinePoint> to = Point(relative);
        if (!to)
            return false;
        Add(4, {from, c1, *c2, *to});
        // The second control point is what a following S mirrors.
        lastControl_ = *c2;
        lastKind_ = 'C';
        return true;
    }

    // Q, and T with its control point reflected.
    bool QuadraticTo(char kind, bool relative) {
        const OutlinePoint from = current_;
        OutlinePoint c1 = Reflected(from, 'Q');
        if (kind == 'Q') {
            const std::optional<OutlinePoint> p = Point(relative);
            if (!p)
                return false;
            c1 = *p;
        }
        const std::optional<OutlinePoint> to = Point(relative);
        if (!to)
            return false;
        Add(3, {from, c1, *to});
        // For T, the reflected point becomes the new control point, so a chain of T commands keeps
        // mirroring.
        lastControl_ = c1;
        lastKind_ = 'Q';
        return true;
    }

    bool ArcTo(bool relative) {
        const std::optional<double> rx = Number();
        // Each value is read only when the one before it was read, so reading stops at the first
        // failure.
        const std::optional<double> ry = rx ? Number() : std::nullopt;
        const std::optional<double> angle = ry ? Number() : std::nullopt;
        const std::optional<bool> large = angle ? Flag() : std::nullopt;
        const std::optional<bool> sweep = large ? Flag() : std::nullopt;
        const std::optional<OutlinePoint> to = sweep ? Point(relative) : std::nullopt;
        if (!to)
            return false;
        Arc(*rx, *ry, *angle, *large, *sweep, *to);
        // The current point is set to `to` however Arc drew it, including when it drew nothing.
        current_ = *to;
        lastControl_.reset();
        return true;
    }

    // The first control point of S or T: the last one of the curve before
    // mirrored about the current point, when that curve was of its kind.
    OutlinePoint Reflected(const OutlinePoint& from, char kind) const {
        // A curve of the other family (Q before S, or C before T) is not mirrored.
        if (!lastControl_ || lastKind_ != kind)
            return from;
        return {2 * from.X - lastControl_->X, 2 * from.Y - lastControl_->Y};
    }

    std::string_view data_;
    // Offset of the next unread character in data_.
    std::size_t at_ = 0;
    GlyphOutline outline_;
    OutlineContour contour_;
    // Where the open contour began; Z returns to it.
    OutlinePoint start_;
    OutlinePoint current_;
    std::optional<OutlinePoint> lastControl_;
    char lastKind_ = 0;
};

}  // namespace

GlyphOutline ReadSvgPath(std::string_view data, std::optional<std::size_t>* errorAt) {
    PathReader reader(data);
    const std::optional<std::size_t> error = reader.Read();
    // When errorAt is given, it is always written: nullopt for data read to its end.
    if (errorAt != nullptr)
        *errorAt = error;
    // The outline is returned even after an error, holding everything drawn up to then. For "L 1 1
    // 2", the first line is kept although L is reported.
    return std::move(reader).Outline();
}
