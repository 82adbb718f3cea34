#include "geometry/MedialAxis.h"

#include <algorithm>
#include <cmath>

#include <boost/polygon/polygon.hpp>
#include <boost/polygon/voronoi.hpp>

#include "geometry/AxisPruning.h"
#include "geometry/WideCircleFormation.h"

namespace {

namespace bp = boost::polygon;
using GridSegment = bp::segment_data<std::int32_t>;
using Diagram = bp::voronoi_diagram<double>;

struct Vec {
    double X = 0.0;
    double Y = 0.0;
};
Vec operator-(Vec a, Vec b) {
    return {a.X - b.X, a.Y - b.Y};
}
Vec operator+(Vec a, Vec b) {
    return {a.X + b.X, a.Y + b.Y};
}
Vec operator*(Vec a, double s) {
    return {a.X * s, a.Y * s};
}
double Dot(Vec a, Vec b) {
    return a.X * b.X + a.Y * b.Y;
}
double Cross(Vec a, Vec b) {
    return a.X * b.Y - a.Y * b.X;
}
double Length(Vec a) {
    return std::hypot(a.X, a.Y);
}

// The region's boundary as the builder's input, and for each segment
// whether the region turns inward (a reflex vertex) at either end.
struct Boundary {
    std::vector<GridSegment> Segments;
    std::vector<char> ReflexStart;
    std::vector<char> ReflexEnd;

    Vec Start(std::size_t i) const {
        return {static_cast<double>(bp::low(Segments[i]).x()),
                static_cast<double>(bp::low(Segments[i]).y())};
    }
    Vec End(std::size_t i) const {
        return {static_cast<double>(bp::high(Segments[i]).x()),
                static_cast<double>(bp::high(Segments[i]).y())};
    }
};

// The boundary on the grid moved by `origin`, into the builder's 32 bits.
Boundary BoundaryOf(const RegionPaths& region, const ClipperLib::IntPoint& origin) {
    auto local = [&origin](const ClipperLib::IntPoint& p) {
        return bp::point_data<std::int32_t>(static_cast<std::int32_t>(p.X - origin.X),
                                            static_cast<std::int32_t>(p.Y - origin.Y));
    };
    Boundary boundary;
    for (const ClipperLib::Path& path : region) {
        const std::size_t n = path.size();
        if (n < 3)
            continue;
        const std::size_t first = boundary.Segments.size();
        for (std::size_t i = 0; i < n; ++i) {
            const ClipperLib::IntPoint& a = path[i];
            const ClipperLib::IntPoint& b = path[(i + 1) % n];
            const ClipperLib::IntPoint& c = path[(i + 2) % n];
            if (a == b)
                continue;
            boundary.Segments.emplace_back(local(a), local(b));
            // The inside lies to the left: a right turn at b is reflex.
            const Vec ab{static_cast<double>(b.X - a.X), static_cast<double>(b.Y - a.Y)};
            const Vec bc{static_cast<double>(c.X - b.X), static_cast<double>(c.Y - b.Y)};
            boundary.ReflexEnd.push_back(Cross(ab, bc) < 0.0 ? 1 : 0);
        }
        const std::size_t count = boundary.Segments.size() - first;
        for (std::size_t i = 0; i < count; ++i)
            boundary.ReflexStart.push_back(boundary.ReflexEnd[first + (i + count - 1) % count]);
    }
    return boundary;
}

Vec PointOf(const Diagram::vertex_type& vertex) {
    return {vertex.x(), vertex.y()};
}

Vec SitePoint(const Boundary& boundary, const Diagram::cell_type& cell) {
    return cell.source_category() == bp::SOURCE_CATEGORY_SEGMENT_START_POINT
               ? boundary.Start(cell.source_index())
               : boundary.End(cell.source_index());
}

double DistanceToSegment(Vec p, Vec a, Vec b) {
    const Vec ab = b - a;
    const double length2 = Dot(ab, ab);
    const double t = length2 > 0.0 ? std::clamp(Dot(p - a, ab) / length2, 0.0, 1.0) : 0.0;
    return Length(p - (a + ab * t));
}

// The distance from a point of the cell to the cell's site.
double DistanceToSite(const Boundary& boundary, const Diagram::cell_type& cell, Vec p) {
    if (cell.contains_point())
        return Length(p - SitePoint(boundary, cell));
    return DistanceToSegment(p, boundary.Start(cell.source_index()),
                             boundary.End(cell.source_index()));
}

// Whether a primary edge lies inside the region. An edge never crosses the
// boundary, so its cell's site tells: beside a segment, the edge is inside
// on the segment's left; around a vertex, the cell is inside exactly when
// the vertex is reflex (a convex vertex's cell lies outside).
bool IsInside(const Boundary& boundary, const Diagram::edge_type& edge) {
    const Diagram::cell_type& cell = *edge.cell();
    const std::size_t index = cell.source_index();
    if (cell.contains_point())
        return cell.source_category() == bp::SOURCE_CATEGORY_SEGMENT_START_POINT
                   ? boundary.ReflexStart[index] != 0
                   : boundary.ReflexEnd[index] != 0;
    const Vec middle = (PointOf(*edge.vertex0()) + PointOf(*edge.vertex1())) * 0.5;
    const Vec a = boundary.Start(index);
    return Cross(boundary.End(index) - a, middle - a) > 0.0;
}

class AxisBuilder {
  public:
    AxisBuilder(const Boundary& boundary, const Diagram& diagram, double tolerance)
        : boundary_(boundary),
          diagram_(diagram),
          tolerance_(tolerance),
          pointOfVertex_(diagram.vertices().size(), kNone) {}

    void Add(const Diagram::edge_type& edge) {
        const std::uint32_t from = VertexPoint(edge, *edge.vertex0());
        const std::uint32_t to = VertexPoint(edge, *edge.vertex1());
        const Vec a = PointOf(*edge.vertex0());
        const Vec b = PointOf(*edge.vertex1());
        const Diagram::cell_type& cell = *edge.cell();
        const Diagram::cell_type& other = *edge.twin()->cell();
        std::uint32_t last = from;
        if (edge.is_curved()) {
            // A parabola: equidistant from a vertex (its focus) and a segment's line.
            const Diagram::cell_type& pointCell = cell.contains_point() ? cell : other;
            const Diagram::cell_type& segmentCell = cell.contains_point() ? other : cell;
            const Vec focus = SitePoint(boundary_, pointCell);
            const Vec s0 = boundary_.Start(segmentCell.source_index());
            const Vec s1 = boundary_.End(segmentCell.source_index());
            const Vec along = (s1 - s0) * (1.0 / Length(s1 - s0));
            const Vec foot = s0 + along * Dot(focus - s0, along);
            const double height = Length(focus - foot);
            if (height > 0.0) {
                const Vec normal = (focus - foot) * (1.0 / height);
                const double t0 = Dot(a - foot, along);
                const double t1 = Dot(b - foot, along);
                // A chord of y = (t^2 + h^2) / 2h over dt strays dt^2 / 8h from
                // it, towards the focus: the distance taken along it is then
                // too large by up to twice that.
                const double step = std::sqrt(4.0 * height * tolerance_);
                const auto pieces = static_cast<std::size_t>(std::ceil(std::abs(t1 - t0) / step));
                for (std::size_t i = 1; i < pieces; ++i) {
                    const double t =
                        t0 + (t1 - t0) * static_cast<double>(i) / static_cast<double>(pieces);
                    const double y = (t * t + height * height) / (2.0 * height);
                    const Vec p = foot + along * t + normal * y;
                    last = Piece(last, {p.X, p.Y, Length(p - focus)});
                }
            }
        } else if (cell.contains_point() && other.contains_point()) {
            // Between two vertices the distance grows like a hyperbola from
            // the midpoint: r'' <= 1 / c, c being half their distance.
            const Vec p = SitePoint(boundary_, cell);
            const double c = Length(SitePoint(boundary_, other) - p) / 2.0;
            if (c > 0.0) {
                const double step = std::sqrt(8.0 * c * tolerance_);
                const auto pieces = static_cast<std::size_t>(std::ceil(Length(b - a) / step));
                for (std::size_t i = 1; i < pieces; ++i) {
                    const Vec q =
                        a + (b - a) * (static_cast<double>(i) / static_cast<double>(pieces));
                    last = Piece(last, {q.X, q.Y, Length(q - p)});
                }
            }
        }
        // Between two segments the distance is linear along the edge.
        axis_.Pieces.push_back({last, to});
    }

    MedialAxis Take() { return std::move(axis_); }

  private:
    static constexpr std::uint32_t kNone = UINT32_MAX;

    std::uint32_t VertexPoint(const Diagram::edge_type& edge, const Diagram::vertex_type& vertex) {
        const auto index = static_cast<std::size_t>(&vertex - diagram_.vertices().data());
        if (pointOfVertex_[index] == kNone) {
            const Vec p = PointOf(vertex);
            pointOfVertex_[index] = static_cast<std::uint32_t>(axis_.Points.size());
            axis_.Points.push_back({p.X, p.Y, DistanceToSite(boundary_, *edge.cell(), p)});
        }
        return pointOfVertex_[index];
    }

    std::uint32_t Piece(std::uint32_t from, const AxisPoint& point) {
        const auto index = static_cast<std::uint32_t>(axis_.Points.size());
        axis_.Points.push_back(point);
        axis_.Pieces.push_back({from, index});
        return index;
    }

    const Boundary& boundary_;
    const Diagram& diagram_;
    const double tolerance_;
    std::vector<std::uint32_t> pointOfVertex_;
    MedialAxis axis_;
};

bool Finite(const Diagram::vertex_type& vertex) {
    return std::isfinite(vertex.x()) && std::isfinite(vertex.y());
}

}  // namespace

MedialAxis InnerMedialAxis(const RegionPaths& region, const CornerSet& corners, double tolerance) {
    if (region.empty() || region[0].empty())
        return {};
    ClipperLib::IntPoint low = region[0][0];
    ClipperLib::IntPoint high = low;
    for (const ClipperLib::Path& path : region)
        for (const ClipperLib::IntPoint& p : path) {
            low = {std::min(low.X, p.X), std::min(low.Y, p.Y)};
            high = {std::max(high.X, p.X), std::max(high.Y, p.Y)};
        }
    // The builder's fast predicates fail, and it falls back to exact
    // arithmetic, where a result nears zero against its terms: kept far
    // from zero, the region needs the fallback less often (measured: about
    // a sixth less time than about its middle). As far as 32 bits allow.
    constexpr ClipperLib::cInt kFarthest = (ClipperLib::cInt{1} << 31) - 16;
    constexpr ClipperLib::cInt kAway = ClipperLib::cInt{1} << 29;
    auto originOf = [&](ClipperLib::cInt lowest, ClipperLib::cInt highest) {
        return lowest - std::min(kAway, kFarthest - (highest - lowest));
    };
    const ClipperLib::IntPoint origin{originOf(low.X, high.X), originOf(low.Y, high.Y)};
    const Boundary boundary = BoundaryOf(region, origin);
    if (boundary.Segments.empty())
        return {};
    Diagram diagram;
    bp::voronoi_builder<std::int32_t, wide_circle::Traits, wide_circle::Predicates> voronoi;
    for (const GridSegment& segment : boundary.Segments)
        voronoi.insert_segment(bp::low(segment).x(), bp::low(segment).y(), bp::high(segment).x(),
                               bp::high(segment).y());
    voronoi.construct(&diagram);
    AxisBuilder builder(boundary, diagram, tolerance);
    for (const Diagram::edge_type& edge : diagram.edges()) {
        // Each edge comes twice, once from either side.
        if (&edge > edge.twin() || !edge.is_primary() || !edge.is_finite())
            continue;
        if (!Finite(*edge.vertex0()) || !Finite(*edge.vertex1()) || !IsInside(boundary, edge))
            continue;
        builder.Add(edge);
    }
    MedialAxis axis = builder.Take();
    for (AxisPoint& point : axis.Points) {
        point.X += static_cast<double>(origin.X);
        point.Y += static_cast<double>(origin.Y);
    }
    DropFlatteningBranches(axis, corners);
    return axis;
}
