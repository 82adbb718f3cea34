/*
 * Number checks and formatting shared by the exporters. AppendShortest writes one finite double
 * through AppendShortestDecimal, and CheckChainsFinite scans every point's X and Y before any text
 * is built.
 */
#include "export/ExportNumbers.h"

#include <cmath>

#include "base/Numbers.h"

// It returns before appending anything, so a failure leaves out unchanged.
Status AppendShortest(std::string& out, double value) {
    if (!std::isfinite(value))
        return Failure{"Overflow: a number of the drawing is beyond the range of numbers"};
    // A flipped Y of 0 would otherwise read "-0".
    AppendShortestDecimal(out, value, {.ZeroUnsigned = true});
    return {};
}

Status CheckChainsFinite(std::span<const std::vector<Point3D>> chains) {
    for (const std::vector<Point3D>& chain : chains) {
        for (const Point3D& point : chain) {
            if (!std::isfinite(point.X) || !std::isfinite(point.Y))
                return Failure{"Overflow: a point of the drawing is beyond the range of numbers"};
        }
    }
    return {};
}
