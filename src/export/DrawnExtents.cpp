/*
 * Finds the smallest and largest X and Y over the points of the chains with at least two points,
 * as a box with Z 0, or nothing when no chain qualifies.
 */
#include "export/DrawnExtents.h"

#include <algorithm>

std::optional<Extents> DrawnExtents(std::span<const std::vector<Point3D>> chains) {
    std::optional<Extents> box;
    for (const std::vector<Point3D>& chain : chains) {
        if (!IsDrawn(chain))
            continue;
        for (const Point3D& p : chain) {
            if (!box) {
                // The first drawn point seeds the box, so no sentinel bounds are needed.
                box = Extents{{p.X, p.Y, 0.0}, {p.X, p.Y, 0.0}};
                continue;
            }
            box->Min.X = std::min(box->Min.X, p.X);
            box->Min.Y = std::min(box->Min.Y, p.Y);
            box->Max.X = std::max(box->Max.X, p.X);
            box->Max.Y = std::max(box->Max.Y, p.Y);
        }
    }
    return box;
}
