/*
 * MakeCarveGrid finds the box of all vertices and rejects non-finite coordinates and drawings
 * wider or taller than CarveGridSpan. It centres the grid on that box. ToGrid with a grid rounds
 * each coordinate about the centre. The anchor form rounds only the offset from the letter's first
 * point and adds it to that point's grid position, so equal outlines become equal integer shapes
 * moved by whole steps.
 */
#include "geometry/CarveGrid.h"

#include <cmath>
#include <limits>
#include <string>

#include "base/Numbers.h"

double CarveGridSpan() {
    // 2 × (2^30 − 16) × 1e-4 ≈ 214748.36 drawing units, keeping 16 steps spare on either side.
    return 2.0 * static_cast<double>(kCarveGridReach - 16) * kCarveGridStep;
}

Result<CarveGrid> MakeCarveGrid(const std::vector<CarveShape>& letters) {
    double minX = std::numeric_limits<double>::infinity();
    double minY = minX;
    double maxX = -minX;
    double maxY = -minX;
    for (const CarveShape& letter : letters)
        for (const CarveContour& contour : letter)
            for (const CarveVertex& vertex : contour) {
                if (!std::isfinite(vertex.X) || !std::isfinite(vertex.Y))
                    return Failure{"A letter's outline has a coordinate that is not a number."};
                minX = std::min(minX, vertex.X);
                maxX = std::max(maxX, vertex.X);
                minY = std::min(minY, vertex.Y);
                maxY = std::max(maxY, vertex.Y);
            }
    // No vertices at all leave minX at +infinity, above maxX. The grid is then centred at 0, 0.
    if (minX > maxX)
        return CarveGrid{};
    const double width = maxX - minX;
    const double height = maxY - minY;
    // The difference of two finite numbers can overflow to infinity: still too large.
    if (!(width <= CarveGridSpan()) || !(height <= CarveGridSpan())) {
        // Plain decimals while they stay short, the exponent form beyond.
        auto append = [](std::string& text, double value) {
            // At 1e15 or more, or when AppendNumber gives false, the shortest-decimal form is
            // used.
            if (std::abs(value) >= 1e15 || !AppendNumber(text, value))
                AppendShortestDecimal(text, value);
        };
        std::string text = "The drawing is ";
        append(text, width);
        text += " by ";
        append(text, height);
        text += " units, too large to V-carve: at most ";
        // Floored, so the stated limit, 214748, never exceeds the real span.
        append(text, std::floor(CarveGridSpan()));
        text += " units across.";
        return Failure{text};
    }
    return CarveGrid{minX + width / 2.0, minY + height / 2.0};
}

GridPoint ToGrid(const CarveGrid& grid, double x, double y) {
    return {std::llround((x - grid.CentreX) / kCarveGridStep),
            std::llround((y - grid.CentreY) / kCarveGridStep)};
}

GridAnchor AnchorOf(const CarveGrid& grid, const CarveShape& letter) {
    for (const CarveContour& contour : letter)
        if (!contour.empty())
            return {contour[0].X, contour[0].Y, ToGrid(grid, contour[0].X, contour[0].Y)};
    // With no points, the letter is anchored at the centre with grid point 0, 0, which matches
    // ToGrid(grid, ...) there.
    return {grid.CentreX, grid.CentreY, {}};
}

GridPoint ToGrid(const GridAnchor& anchor, double x, double y) {
    // Example: an anchor at X 10.00003 on grid 5, with a vertex at 10.00018, is 1.5 steps away.
    // llround rounds half away from zero, giving 2, so the vertex lands on 7.
    return {anchor.Point.X + std::llround((x - anchor.X) / kCarveGridStep),
            anchor.Point.Y + std::llround((y - anchor.Y) / kCarveGridStep)};
}
