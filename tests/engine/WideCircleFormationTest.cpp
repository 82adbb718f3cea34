// The medial axis's Voronoi diagrams, built with the circle events computed
// about their own sites, against the builder's own predicates: the same
// vertices, edges and cells, each vertex where the builder puts it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include <boost/polygon/polygon.hpp>
#include <boost/polygon/voronoi.hpp>

#include "FreeTypeLetters.h"
#include "geometry/WideCircleFormation.h"

namespace {

namespace bp = boost::polygon;
using Diagram = bp::voronoi_diagram<double>;

struct GridPoint {
    std::int32_t X = 0;
    std::int32_t Y = 0;
};
using Contour = std::vector<GridPoint>;

struct Shape {
    std::string Name;
    std::vector<Contour> Contours;
};
void PrintTo(const Shape& shape, std::ostream* out) {
    *out << shape.Name;
}

// Far from the origin, where the medial axis hands its regions over.
constexpr double kFar = 536870912.0;  // 2^29

Contour Ellipse(double cx, double cy, double rx, double ry, int vertices, bool clockwise) {
    Contour contour;
    for (int i = 0; i < vertices; ++i) {
        const double angle = 2.0 * std::numbers::pi * i / vertices * (clockwise ? -1.0 : 1.0);
        contour.push_back(
            {static_cast<std::int32_t>(std::lround(kFar + cx + rx * std::cos(angle))),
             static_cast<std::int32_t>(std::lround(kFar + cy + ry * std::sin(angle)))});
    }
    return contour;
}

std::vector<Shape> Shapes() {
    std::vector<Shape> shapes = {
        // A letter O of 20 mm at a step of 1e-4 mm, flattened to 0.01 mm.
        {"Ring", {Ellipse(0, 0, 55000, 60000, 96, false), Ellipse(0, 0, 40000, 46000, 80, true)}},
        // Chords a hundredth of a degree apart: nearly parallel neighbours.
        {"FinelyFlattenedCircle", {Ellipse(0, 0, 100000, 100000, 3600, false)}},
        {"Sliver", {Ellipse(0, 0, 200000, 900, 400, false)}},
    };
    const freetype_letters::Font font("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    if (!font.Ok())
        return shapes;
    for (const char letter : std::string("aegS8@&")) {
        Shape shape{"DejaVuSans_" + std::to_string(static_cast<int>(letter)), {}};
        for (const CarveShape& glyph : font.Letters(std::string(1, letter), 20.0, 0.0, 0.0, 0.01))
            for (const CarveContour& outline : glyph) {
                Contour contour;
                for (const CarveVertex& v : outline) {
                    const GridPoint p{static_cast<std::int32_t>(std::lround(kFar + v.X * 1e4)),
                                      static_cast<std::int32_t>(std::lround(kFar + v.Y * 1e4))};
                    if (contour.empty() || (p.X != contour.back().X || p.Y != contour.back().Y))
                        contour.push_back(p);
                }
                if (contour.size() > 2)
                    shape.Contours.push_back(contour);
            }
        shapes.push_back(shape);
    }
    return shapes;
}

template <typename Builder>
void Build(const Shape& shape, Builder& builder, Diagram& diagram) {
    for (const Contour& contour : shape.Contours)
        for (std::size_t i = 0; i < contour.size(); ++i) {
            const GridPoint& a = contour[i];
            const GridPoint& b = contour[(i + 1) % contour.size()];
            builder.insert_segment(a.X, a.Y, b.X, b.Y);
        }
    builder.construct(&diagram);
}

using Vertex = std::pair<double, double>;

std::vector<Vertex> SortedVertices(const Diagram& diagram) {
    std::vector<Vertex> vertices;
    for (const Diagram::vertex_type& v : diagram.vertices())
        vertices.emplace_back(v.x(), v.y());
    std::sort(vertices.begin(), vertices.end());
    return vertices;
}

// How many of `these` have no vertex of `those` within `reach` on both axes.
std::size_t Unmatched(const std::vector<Vertex>& these, const std::vector<Vertex>& those,
                      double reach) {
    std::size_t unmatched = 0;
    for (const Vertex& v : these) {
        auto at = std::lower_bound(those.begin(), those.end(), Vertex{v.first - reach, -INFINITY});
        bool found = false;
        for (; at != those.end() && at->first <= v.first + reach && !found; ++at)
            found = std::abs(at->second - v.second) <= reach;
        unmatched += found ? 0 : 1;
    }
    return unmatched;
}

class WideCircleFormation : public ::testing::TestWithParam<Shape> {};

TEST_P(WideCircleFormation, BuildsTheBuildersOwnDiagram) {
    const Shape& shape = GetParam();
    ASSERT_FALSE(shape.Contours.empty());
    bp::voronoi_builder<std::int32_t> ownBuilder;
    bp::voronoi_builder<std::int32_t, wide_circle::Traits, wide_circle::Predicates> wideBuilder;
    Diagram own;
    Diagram wide;
    Build(shape, ownBuilder, own);
    Build(shape, wideBuilder, wide);

    ASSERT_EQ(wide.cells().size(), own.cells().size());
    ASSERT_EQ(wide.edges().size(), own.edges().size());
    ASSERT_EQ(wide.vertices().size(), own.vertices().size());
    // Both sides are exact to within 64 units of the last place about
    // 2^29: a ten-thousandth of a grid step.
    const auto ownVertices = SortedVertices(own);
    const auto wideVertices = SortedVertices(wide);
    EXPECT_EQ(Unmatched(wideVertices, ownVertices, 1e-4), 0u);
    EXPECT_EQ(Unmatched(ownVertices, wideVertices, 1e-4), 0u);
}

INSTANTIATE_TEST_SUITE_P(Shapes, WideCircleFormation, ::testing::ValuesIn(Shapes()),
                         [](const auto& info) { return info.param.Name; });

}  // namespace
