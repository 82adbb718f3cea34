// V-carving letters' outlines: the carve swept over a fine grid and compared
// with the filled region and the depth its walls allow, on shapes whose
// medial axis is known, and the refusals and hostile outlines.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <numbers>
#include <string>
#include <tuple>
#include <vector>

#include "FreeTypeLetters.h"
#include "geometry/CarveGrid.h"
#include "toolpath/VCarve.h"

namespace {

constexpr double kPi = std::numbers::pi;

CarveContour Polygon(std::vector<std::pair<double, double>> points, bool corners = true) {
    CarveContour contour;
    for (const auto& [x, y] : points)
        contour.push_back({x, y, corners});
    return contour;
}

CarveContour Rectangle(double x0, double y0, double x1, double y1) {
    return Polygon({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
}

// A circle flattened into `count` vertices, none of them a corner;
// clockwise for a hole.
CarveContour Circle(double cx, double cy, double r, int count, bool clockwise = false) {
    CarveContour contour;
    for (int i = 0; i < count; ++i) {
        const double a = 2.0 * kPi * i / count * (clockwise ? -1.0 : 1.0);
        contour.push_back({cx + r * std::cos(a), cy + r * std::sin(a), false});
    }
    return contour;
}

// The region the test knows by itself: nonzero winding over every contour
// of every letter, each letter's winding taken by its own sign, and its
// boundary: the parts of the contours with the inside on one side only.
struct Region {
    std::vector<CarveShape> Letters;
    std::vector<std::array<double, 4>> Walls;

    explicit Region(std::vector<CarveShape> letters) : Letters(std::move(letters)) {
        std::vector<std::array<double, 4>> all;
        for (const CarveShape& letter : Letters)
            for (const CarveContour& contour : letter)
                for (std::size_t i = 0; i < contour.size(); ++i) {
                    const CarveVertex& a = contour[i];
                    const CarveVertex& b = contour[(i + 1) % contour.size()];
                    all.push_back({a.X, a.Y, b.X, b.Y});
                }
        for (const auto& [ax, ay, bx, by] : all) {
            const double dx = bx - ax, dy = by - ay;
            const double length = std::hypot(dx, dy);
            if (length == 0)
                continue;
            // Cut where any other contour crosses, then keep the pieces
            // with the inside on exactly one side.
            std::vector<double> cuts{0.0, 1.0};
            for (const auto& [cx, cy, ex, ey] : all) {
                const double fx = ex - cx, fy = ey - cy;
                const double denominator = dx * fy - dy * fx;
                if (denominator == 0)
                    continue;
                const double t = ((cx - ax) * fy - (cy - ay) * fx) / denominator;
                const double u = ((cx - ax) * dy - (cy - ay) * dx) / denominator;
                if (t > 0 && t < 1 && u >= 0 && u <= 1)
                    cuts.push_back(t);
            }
            std::sort(cuts.begin(), cuts.end());
            for (std::size_t k = 1; k < cuts.size(); ++k) {
                const double t = (cuts[k - 1] + cuts[k]) / 2.0;
                const double mx = ax + dx * t, my = ay + dy * t;
                const double nx = -dy / length * 1e-7, ny = dx / length * 1e-7;
                if (Inside(mx + nx, my + ny) != Inside(mx - nx, my - ny))
                    Walls.push_back({ax + dx * cuts[k - 1], ay + dy * cuts[k - 1],
                                     ax + dx * cuts[k], ay + dy * cuts[k]});
            }
        }
    }

    static int Winding(const CarveContour& contour, double x, double y) {
        int winding = 0;
        for (std::size_t i = 0; i < contour.size(); ++i) {
            const CarveVertex& a = contour[i];
            const CarveVertex& b = contour[(i + 1) % contour.size()];
            const double side = (b.X - a.X) * (y - a.Y) - (x - a.X) * (b.Y - a.Y);
            if (a.Y <= y && b.Y > y && side > 0)
                ++winding;
            else if (a.Y > y && b.Y <= y && side < 0)
                --winding;
        }
        return winding;
    }

    bool Inside(double x, double y) const {
        for (const CarveShape& letter : Letters) {
            int winding = 0;
            for (const CarveContour& contour : letter)
                winding += Winding(contour, x, y);
            if (winding != 0)
                return true;
        }
        return false;
    }

    double BoundaryDistance(double x, double y) const {
        double best = INFINITY;
        for (const auto& [ax, ay, bx, by] : Walls) {
            const double dx = bx - ax, dy = by - ay;
            const double length2 = dx * dx + dy * dy;
            const double t =
                std::clamp(length2 > 0 ? ((x - ax) * dx + (y - ay) * dy) / length2 : 0.0, 0.0, 1.0);
            best = std::min(best, std::hypot(x - ax - t * dx, y - ay - t * dy));
        }
        return best;
    }
};

// The depth the bit leaves at the centre of each cell of a grid, from the
// bit's cone (with its flat tip) swept along every path.
struct Sweep {
    double X0, Y0, Cell;
    int Columns, Rows;
    std::vector<double> Depth;

    double At(int i, int j) const { return Depth[static_cast<std::size_t>(j * Columns + i)]; }
    double CentreX(int i) const { return X0 + (i + 0.5) * Cell; }
    double CentreY(int j) const { return Y0 + (j + 0.5) * Cell; }
};

Sweep SweepCone(const std::vector<CarvePath>& paths, double x0, double y0, double x1, double y1,
                double cell, const VCarveOptions& options) {
    const double slope = std::tan(options.BitAngleDegrees / 2.0 * kPi / 180.0);
    const double tip = options.TipDiameter / 2.0;
    Sweep sweep{x0,
                y0,
                cell,
                static_cast<int>(std::ceil((x1 - x0) / cell)),
                static_cast<int>(std::ceil((y1 - y0) / cell)),
                {}};
    sweep.Depth.assign(static_cast<std::size_t>(sweep.Columns * sweep.Rows), 0.0);
    auto stamp = [&](const Point3D& p) {
        const double depth = -p.Z;
        const double reach = depth * slope + tip;
        const int i0 = std::max(0, static_cast<int>((p.X - reach - x0) / cell));
        const int i1 = std::min(sweep.Columns - 1, static_cast<int>((p.X + reach - x0) / cell) + 1);
        const int j0 = std::max(0, static_cast<int>((p.Y - reach - y0) / cell));
        const int j1 = std::min(sweep.Rows - 1, static_cast<int>((p.Y + reach - y0) / cell) + 1);
        for (int j = j0; j <= j1; ++j)
            for (int i = i0; i <= i1; ++i) {
                const double d = std::hypot(sweep.CentreX(i) - p.X, sweep.CentreY(j) - p.Y);
                const double cut = depth - std::max(0.0, d - tip) / slope;
                double& at = sweep.Depth[static_cast<std::size_t>(j * sweep.Columns + i)];
                at = std::max(at, cut);
            }
    };
    // Samples half the tolerance apart: between them the cut can only be
    // underestimated, and by less than the tolerance, which the check of
    // what is left standing allows for.
    const double spacing = options.Tolerance / 2.0;
    for (const CarvePath& path : paths) {
        if (!path.Points.empty())
            stamp(path.Points.front());
        for (std::size_t k = 1; k < path.Points.size(); ++k) {
            const Point3D& a = path.Points[k - 1];
            const Point3D& b = path.Points[k];
            const int n = std::max(
                1, static_cast<int>(std::ceil(std::hypot(b.X - a.X, b.Y - a.Y) / spacing)));
            for (int s = 1; s <= n; ++s) {
                const double t = static_cast<double>(s) / n;
                stamp({a.X + (b.X - a.X) * t, a.Y + (b.Y - a.Y) * t, a.Z + (b.Z - a.Z) * t});
            }
        }
    }
    return sweep;
}

struct CarveCase {
    std::string Name;
    std::vector<CarveShape> Letters;
    VCarveOptions Options;
};

void PrintTo(const CarveCase& c, std::ostream* os) {
    *os << c.Name;
}

class CarveSweepTest : public testing::TestWithParam<CarveCase> {};

// The carve against the region: nothing cut outside it by more than the
// tolerance, no wall cut into below its surface, the depth limit kept, and
// the surface everywhere inside as deep as the walls allow (within the
// tolerance and the ridges between flat passes) on at least 99 % of it.
TEST_P(CarveSweepTest, CarvedSurfaceMatchesTheRegion) {
    const CarveCase& c = GetParam();
    const VCarveOptions& options = c.Options;
    const Result<VCarveResult> carved = VCarve(c.Letters, options);
    ASSERT_TRUE(carved) << carved.Error().Description;
    const VCarveResult& result = carved.Value();
    ASSERT_FALSE(result.Paths.empty());

    const double slope = std::tan(options.BitAngleDegrees / 2.0 * kPi / 180.0);
    const double tip = options.TipDiameter / 2.0;
    double limit = options.MaxDepth > 0 ? options.MaxDepth : INFINITY;
    if (options.BitDiameter > 0)
        limit = std::min(limit, (options.BitDiameter / 2.0 - tip) / slope);
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (const CarveShape& letter : c.Letters)
        for (const CarveContour& contour : letter)
            for (const CarveVertex& v : contour) {
                x0 = std::min(x0, v.X), y0 = std::min(y0, v.Y);
                x1 = std::max(x1, v.X), y1 = std::max(y1, v.Y);
            }
    for (const CarvePath& path : result.Paths)
        for (const Point3D& p : path.Points) {
            ASSERT_TRUE(std::isfinite(p.X) && std::isfinite(p.Y) && std::isfinite(p.Z));
            EXPECT_LE(p.Z, 0.0);
            EXPECT_GE(p.Z, -limit - 1e-9);
        }

    // Noise left on the axis would reach the surface at a vertex made by
    // flattening: every path that rises to the surface does so at a corner.
    if (options.TipDiameter == 0) {
        for (const CarvePath& path : result.Paths)
            for (const Point3D& end : {path.Points.front(), path.Points.back()}) {
                if (end.Z < -1e-9)
                    continue;
                bool corner = false;
                for (const CarveShape& letter : c.Letters)
                    for (const CarveContour& contour : letter)
                        for (const CarveVertex& v : contour)
                            corner =
                                corner || (v.Corner && std::hypot(v.X - end.X, v.Y - end.Y) < 1e-4);
                EXPECT_TRUE(corner) << "a path reaches the surface at " << end.X << " " << end.Y;
            }
    }

    const Region region(c.Letters);
    const double margin = 0.1;
    const Sweep sweep = SweepCone(result.Paths, x0 - margin, y0 - margin, x1 + margin, y1 + margin,
                                  (x1 - x0) / 250.0, options);
    const double tolerance = options.Tolerance;
    int inside = 0, uncut = 0, outsideCut = 0, gouged = 0;
    for (int j = 0; j < sweep.Rows; ++j)
        for (int i = 0; i < sweep.Columns; ++i) {
            const double x = sweep.CentreX(i), y = sweep.CentreY(j);
            const double cut = sweep.At(i, j);
            const double wall = region.BoundaryDistance(x, y);
            if (!region.Inside(x, y)) {
                if (cut > 0 && wall > tolerance)
                    ++outsideCut;
                continue;
            }
            ++inside;
            // The deepest the walls allow here (the cone's side through the
            // letter's edge), within the tolerance in depth...
            const double allowed = std::min(wall / slope, limit);
            if (cut > allowed + tolerance + 1e-9)
                ++gouged;
            // ...and what the carve must reach: a flat tip stays above the
            // narrowest parts by its radius, and the ridges between flat
            // passes stand up to their height.
            const double reach = std::min(std::max(wall - tip, 0.0) / slope, limit);
            const double ridge = std::isfinite(limit) ? options.Ridge : 0.0;
            if (cut < reach - tolerance - ridge)
                ++uncut;
        }
    ASSERT_GT(inside, 1000);
    EXPECT_EQ(outsideCut, 0);
    EXPECT_EQ(gouged, 0);
    EXPECT_LE(uncut, inside / 100) << uncut << " of " << inside << " cells left standing";
}

CarveShape Letter(std::vector<CarveContour> contours) {
    return contours;
}

VCarveOptions With(double angle, double maxDepth = 0, double bit = 0, double tip = 0) {
    VCarveOptions options;
    options.BitAngleDegrees = angle;
    options.MaxDepth = maxDepth;
    options.BitDiameter = bit;
    options.TipDiameter = tip;
    return options;
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, CarveSweepTest,
    testing::Values(
        CarveCase{"Rectangle", {Letter({Rectangle(0, 0, 6, 2)})}, With(60)},
        CarveCase{"RectangleNinetyDegrees", {Letter({Rectangle(0, 0, 6, 2)})}, With(90)},
        CarveCase{
            "L", {Letter({Polygon({{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 4}, {0, 4}})})}, With(60)},
        CarveCase{"Circle", {Letter({Circle(0, 0, 1, 180)})}, With(60)},
        CarveCase{"Ring", {Letter({Circle(0, 0, 2, 240), Circle(0, 0, 1, 120, true)})}, With(60)},
        CarveCase{"OverlappingSquares",
                  {Letter({Rectangle(0, 0, 2, 2), Rectangle(1, 1, 3, 3)})},
                  With(60)},
        // Two letters overlapping, wound opposite ways: still one region.
        CarveCase{
            "OverlappingLetters",
            {Letter({Rectangle(0, 0, 2, 2)}), Letter({Polygon({{1, 1}, {1, 3}, {3, 3}, {3, 1}})})},
            With(60)},
        CarveCase{"WideUnderDepthLimit", {Letter({Rectangle(0, 0, 6, 3)})}, With(60, 0.5)},
        CarveCase{"RingUnderBitDiameter",
                  {Letter({Circle(0, 0, 2, 240), Circle(0, 0, 0.8, 120, true)})},
                  With(60, 0, 0.5)},
        CarveCase{"FlatTippedBit", {Letter({Rectangle(0, 0, 4, 2)})}, With(90, 0.6, 0, 0.2)}),
    [](const testing::TestParamInfo<CarveCase>& info) { return info.param.Name; });

// Real letters of an outline font, curves flattened, corners marked where
// the outline turns. Without the font the case is there, and fails.
std::vector<CarveCase> FontLetters() {
    const freetype_letters::Font font("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    if (!font.Ok())
        return {CarveCase{"DejaVuSansMissing", {}, With(60)}};
    std::vector<CarveCase> cases;
    for (const char letter : std::string("aSk8"))
        cases.push_back({std::string("DejaVuSans_") + letter,
                         font.Letters(std::string(1, letter), 10, 0, 0, 0.005), With(60)});
    cases.push_back(
        {"DejaVuSans_gUnderDepthLimit", font.Letters("g", 10, 0, 0, 0.005), With(60, 0.4)});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Font, CarveSweepTest, testing::ValuesIn(FontLetters()),
                         [](const testing::TestParamInfo<CarveCase>& info) {
                             return info.param.Name;
                         });

// A text repeats its letters, each at a pen position that is no whole
// number of grid steps: every copy must still be carved where it stands,
// its flat passes too.
std::vector<CarveCase> RepeatedLetters() {
    const freetype_letters::Font font("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    if (!font.Ok())
        return {CarveCase{"DejaVuSansMissing", {}, With(60)}};
    return {
        {"DejaVuSans_oxoxo", font.Letters("oxoxo", 10, 0.123456789, -0.0000333, 0.005), With(60)},
        {"DejaVuSans_eeUnderDepthLimit", font.Letters("ee", 10, -3.21987654, 0.5, 0.005),
         With(60, 0.4)}};
}

INSTANTIATE_TEST_SUITE_P(Repeated, CarveSweepTest, testing::ValuesIn(RepeatedLetters()),
                         [](const testing::TestParamInfo<CarveCase>& info) {
                             return info.param.Name;
                         });

// The rectangle's axis is known: a centre line 1 from the long walls and
// the four diagonals to the corners, which are real corners and so end at
// depth 0 there (+0: a program never shows -0). Five pieces with four
// ends and two junctions of three: three paths at the fewest, each piece
// cut once.
TEST(VCarveTest, RectangleFollowsItsExactAxis) {
    const VCarveOptions options = With(60);
    const Result<VCarveResult> carved = VCarve({Letter({Rectangle(0, 0, 6, 2)})}, options);
    ASSERT_TRUE(carved) << carved.Error().Description;
    const VCarveResult& result = carved.Value();
    const double slope = std::tan(kPi / 6.0);
    const Region region({Letter({Rectangle(0, 0, 6, 2)})});
    EXPECT_EQ(result.Paths.size(), 3U);
    double length = 0.0;
    for (const CarvePath& path : result.Paths)
        for (std::size_t k = 0; k < path.Points.size(); ++k) {
            const Point3D& p = path.Points[k];
            EXPECT_NEAR(-p.Z, region.BoundaryDistance(p.X, p.Y) / slope, 1e-6);
            const bool onCentreLine =
                std::abs(p.Y - 1.0) < 1e-6 && p.X > 1 - 1e-6 && p.X < 5 + 1e-6;
            const bool onDiagonal =
                std::abs(std::min(p.X, 6 - p.X) - std::min(p.Y, 2 - p.Y)) < 1e-6;
            EXPECT_TRUE(onCentreLine || onDiagonal) << p.X << " " << p.Y;
            if (k > 0)
                length += std::hypot(p.X - path.Points[k - 1].X, p.Y - path.Points[k - 1].Y);
        }
    EXPECT_NEAR(length, 4.0 + 4.0 * std::sqrt(2.0), 1e-6);
    for (const auto& [x, y] :
         std::vector<std::pair<double, double>>{{0, 0}, {6, 0}, {6, 2}, {0, 2}}) {
        bool reached = false;
        for (const CarvePath& path : result.Paths)
            for (const Point3D& p : path.Points)
                reached = reached ||
                          (std::hypot(p.X - x, p.Y - y) < 1e-6 && SameBits(p, {p.X, p.Y, 0.0}));
        EXPECT_TRUE(reached) << "corner " << x << " " << y;
    }
    ASSERT_EQ(result.LargestInscribed.size(), 1U);
    EXPECT_NEAR(result.LargestInscribed[0], 2.0, 1e-6);
    EXPECT_NEAR(result.DeepestCut[0], 1.0 / slope, 1e-6);
    EXPECT_NEAR(result.RegionArea, 12.0, 1e-6);
    EXPECT_EQ(result.FlatArea, 0.0);
}

// A drawing nearly as wide as the grid reaches fills the Voronoi builder's
// 32 bits: its axis is still the centre line, cut as deep as the walls allow.
TEST(VCarveTest, DrawingAsWideAsTheGridFollowsItsAxis) {
    const double width = std::floor(CarveGridSpan()) - 1.0;
    const Result<VCarveResult> carved = VCarve({Letter({Rectangle(0, 0, width, 1)})}, With(90));
    ASSERT_TRUE(carved) << carved.Error().Description;
    const VCarveResult& result = carved.Value();
    double longest = 0.0;
    for (const CarvePath& path : result.Paths)
        for (std::size_t i = 0; i < path.Points.size(); ++i) {
            const Point3D& p = path.Points[i];
            ASSERT_TRUE(std::isfinite(p.X) && std::isfinite(p.Y) && std::isfinite(p.Z));
            EXPECT_LE(-p.Z, 0.5 + 1e-4);
            if (i > 0 && std::abs(p.Z + 0.5) < 1e-4 &&
                std::abs(path.Points[i - 1].Z + 0.5) < 1e-4) {
                EXPECT_NEAR(p.Y, 0.5, 1e-4);
                longest = std::max(longest, std::abs(p.X - path.Points[i - 1].X));
            }
        }
    EXPECT_NEAR(longest, width - 1.0, 1e-3);
    ASSERT_EQ(result.DeepestCut.size(), 1U);
    EXPECT_NEAR(result.DeepestCut[0], 0.5, 1e-4);
}

// A flattened circle's vertices are no corners: their branches are noise,
// and what is left is its centre, cut once at the full depth.
TEST(VCarveTest, CircleIsCutAtItsCentreOnly) {
    const Result<VCarveResult> carved = VCarve({Letter({Circle(3, 4, 1, 180)})}, With(60));
    ASSERT_TRUE(carved) << carved.Error().Description;
    const VCarveResult& result = carved.Value();
    ASSERT_EQ(result.Paths.size(), 1U);
    const double depth = std::cos(kPi / 180.0) / std::tan(kPi / 6.0);
    for (const Point3D& p : result.Paths[0].Points) {
        EXPECT_LT(std::hypot(p.X - 3, p.Y - 4), 0.01);
        EXPECT_NEAR(-p.Z, depth, 0.01);
    }
}

// A ring's axis is one closed circle: one path, back where it began.
TEST(VCarveTest, RingIsOneClosedPath) {
    const Result<VCarveResult> carved =
        VCarve({Letter({Circle(0, 0, 2, 240), Circle(0, 0, 1, 120, true)})}, With(60));
    ASSERT_TRUE(carved) << carved.Error().Description;
    const VCarveResult& result = carved.Value();
    ASSERT_EQ(result.Paths.size(), 1U);
    const std::vector<Point3D>& points = result.Paths[0].Points;
    EXPECT_LT(std::hypot(points.front().X - points.back().X, points.front().Y - points.back().Y),
              1e-9);
    for (const Point3D& p : points)
        EXPECT_NEAR(std::hypot(p.X, p.Y), 1.5, 0.01);
}

// Overlapping contours of one letter and overlapping letters are one region.
TEST(VCarveTest, OverlapsAreUnited) {
    const Result<VCarveResult> carved = VCarve(
        {Letter({Rectangle(0, 0, 2, 2), Rectangle(1, 1, 3, 3)}), Letter({Rectangle(5, 0, 6, 1)}),
         Letter({Polygon({{2.5, 0.5}, {2.5, 1.5}, {3.5, 1.5}, {3.5, 0.5}})})},
        With(60));
    ASSERT_TRUE(carved) << carved.Error().Description;
    EXPECT_NEAR(carved.Value().RegionArea, 7.0 + 1.0 + 1.0 - 0.5 * 0.5, 1e-6);
    ASSERT_EQ(carved.Value().LargestInscribed.size(), 3U);
    EXPECT_NEAR(carved.Value().LargestInscribed[1], 1.0, 1e-6);
}

// Letters that touch share one axis, but each is measured inside itself: a
// thin stroke run into a wide square keeps its own narrow width (the axis
// reaches a little wider where the two meet), not the square's.
TEST(VCarveTest, TouchingLettersEachKeepTheirOwnWidestCircle) {
    const Result<VCarveResult> carved =
        VCarve({Letter({Rectangle(0, 0, 4, 4)}), Letter({Rectangle(3.9, 0, 10, 0.5)})}, With(60));
    ASSERT_TRUE(carved) << carved.Error().Description;
    const std::vector<double>& widest = carved.Value().LargestInscribed;
    ASSERT_EQ(widest.size(), 2U);
    EXPECT_NEAR(widest[0], 4.0, 1e-6);
    EXPECT_GE(widest[1], 0.5 - 1e-6);
    EXPECT_LE(widest[1], 0.53);
}

// Under a depth limit the middle is cleared flat: the flat area is the
// rectangle moved in by the bit's radius at the limit.
TEST(VCarveTest, FlatAreaIsTheRegionMovedInByTheBitsRadius) {
    const double slope = std::tan(kPi / 6.0);
    const Result<VCarveResult> carved = VCarve({Letter({Rectangle(0, 0, 6, 3)})}, With(60, 0.5));
    ASSERT_TRUE(carved) << carved.Error().Description;
    const double inset = 0.5 * slope;
    EXPECT_NEAR(carved.Value().FlatArea, (6 - 2 * inset) * (3 - 2 * inset), 1e-3);
    EXPECT_NEAR(carved.Value().DeepestCut[0], 0.5, 1e-9);
}

// A picture that shows no travel takes the paths as carved: the same cuts,
// only not reordered; a cancelled carve stops and says so.
TEST(VCarveTest, UnorderedPathsCutTheSameAndACancelledCarveFails) {
    const std::vector<CarveShape> letters = {
        Letter({Rectangle(0, 0, 6, 2)}), Letter({Circle(10, 1, 1, 120)}),
        Letter({Rectangle(20, 0, 26, 2)}),
        Letter({Circle(0, 10, 2, 240), Circle(0, 10, 1, 120, true)})};
    VCarveOptions options = With(60, 0.3);
    const Result<VCarveResult> ordered = VCarve(letters, options);
    options.InCuttingOrder = false;
    const Result<VCarveResult> asCarved = VCarve(letters, options);
    ASSERT_TRUE(ordered && asCarved);
    auto cuts = [](const VCarveResult& result) {
        std::vector<std::array<double, 6>> pieces;
        for (const CarvePath& path : result.Paths)
            for (std::size_t i = 1; i < path.Points.size(); ++i) {
                std::array<double, 6> piece{path.Points[i - 1].X, path.Points[i - 1].Y,
                                            path.Points[i - 1].Z, path.Points[i].X,
                                            path.Points[i].Y,     path.Points[i].Z};
                // Either way along the piece is the same cut.
                if (std::make_tuple(piece[3], piece[4], piece[5]) <
                    std::make_tuple(piece[0], piece[1], piece[2]))
                    piece = {piece[3], piece[4], piece[5], piece[0], piece[1], piece[2]};
                pieces.push_back(piece);
            }
        std::sort(pieces.begin(), pieces.end());
        return pieces;
    };
    EXPECT_EQ(cuts(asCarved.Value()), cuts(ordered.Value()));
    EXPECT_EQ(asCarved.Value().LargestInscribed, ordered.Value().LargestInscribed);

    const std::atomic<bool> cancelled{true};
    options.Cancelled = &cancelled;
    const Result<VCarveResult> stopped = VCarve(letters, options);
    ASSERT_FALSE(stopped);
    EXPECT_NE(stopped.Error().Description.find("cancelled"), std::string::npos);
}

// A drawing wider than the integer grid reaches is refused, naming its size.
TEST(VCarveTest, RefusesADrawingTooLargeNamingItsSize) {
    const Result<VCarveResult> carved = VCarve({Letter({Rectangle(0, 0, 500000, 10)})}, With(60));
    ASSERT_FALSE(carved);
    EXPECT_NE(carved.Error().Description.find("500000.0 by 10.0"), std::string::npos)
        << carved.Error().Description;
}

struct HostileCase {
    std::string Name;
    std::vector<CarveShape> Letters;
    bool Refused;
};

void PrintTo(const HostileCase& c, std::ostream* os) {
    *os << c.Name;
}

class HostileOutlineTest : public testing::TestWithParam<HostileCase> {};

// Outlines no font should give still end in a carve of finite numbers or
// a failure that says why: never a crash, never inf or nan.
TEST_P(HostileOutlineTest, CarvesFiniteOrRefuses) {
    const HostileCase& c = GetParam();
    for (const VCarveOptions& options : {With(60), With(30, 0.05), With(120, 0, 0.3, 0.05)}) {
        const Result<VCarveResult> carved = VCarve(c.Letters, options);
        ASSERT_EQ(carved.HasValue(), !c.Refused);
        if (!carved) {
            EXPECT_FALSE(carved.Error().Description.empty());
            continue;
        }
        const VCarveResult& result = carved.Value();
        for (const CarvePath& path : result.Paths) {
            EXPECT_FALSE(path.Points.empty());
            for (const Point3D& p : path.Points) {
                ASSERT_TRUE(std::isfinite(p.X) && std::isfinite(p.Y) && std::isfinite(p.Z));
                ASSERT_LE(p.Z, 0.0);
            }
        }
        EXPECT_TRUE(std::isfinite(result.RegionArea) && std::isfinite(result.FlatArea));
        EXPECT_EQ(result.LargestInscribed.size(), c.Letters.size());
        for (std::size_t i = 0; i < result.LargestInscribed.size(); ++i)
            EXPECT_TRUE(std::isfinite(result.LargestInscribed[i]) &&
                        std::isfinite(result.DeepestCut[i]));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Outlines, HostileOutlineTest,
    testing::Values(
        HostileCase{"Nothing", {}, false}, HostileCase{"EmptyLetter", {Letter({})}, false},
        HostileCase{"TwoPoints", {Letter({Polygon({{0, 0}, {1, 1}})})}, false},
        HostileCase{"ZeroArea", {Letter({Polygon({{0, 0}, {1, 1}, {2, 2}, {1, 1}})})}, false},
        HostileCase{
            "SelfIntersecting", {Letter({Polygon({{0, 0}, {2, 2}, {2, 0}, {0, 2}})})}, false},
        HostileCase{
            "RepeatedPoints",
            {Letter({Polygon({{0, 0}, {0, 0}, {1, 0}, {1, 0}, {1, 1}, {1, 1}, {0, 1}, {0, 0}})})},
            false},
        HostileCase{"BelowTheGridStep", {Letter({Rectangle(0, 0, 3e-5, 2e-5)})}, false},
        HostileCase{"ThinSliver", {Letter({Polygon({{0, 0}, {10, 0.0002}, {0, 0.0003}})})}, false},
        HostileCase{
            "Spiky",
            {Letter({Polygon({{0, 0}, {5, 0.001}, {0, 0.002}, {5, 0.003}, {0, 0.004}, {-1, 1}})})},
            false},
        HostileCase{"HugeCoordinates", {Letter({Rectangle(1e300, 0, 1.5e300, 1)})}, true},
        HostileCase{
            "FarApart",
            {Letter({Rectangle(-1e6, 0, -1e6 + 1, 1)}), Letter({Rectangle(1e6, 0, 1e6 + 1, 1)})},
            true},
        HostileCase{"NotANumber", {Letter({Polygon({{0, 0}, {NAN, 0}, {1, 1}})})}, true},
        HostileCase{"Infinite", {Letter({Polygon({{0, 0}, {INFINITY, 0}, {1, 1}})})}, true}),
    [](const testing::TestParamInfo<HostileCase>& info) { return info.param.Name; });

}  // namespace
