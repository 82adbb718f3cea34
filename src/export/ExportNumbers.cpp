#include "export/ExportNumbers.h"

#include <charconv>
#include <cmath>

Status AppendShortest(std::string& out, double value) {
    if (!std::isfinite(value))
        return Failure{"Overflow: a number of the drawing is beyond the range of numbers"};
    // Adding 0.0 turns -0 into 0: a flipped Y of 0 would otherwise read "-0".
    value += 0.0;
    char buffer[32];
    const std::to_chars_result written = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, static_cast<std::size_t>(written.ptr - buffer));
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
