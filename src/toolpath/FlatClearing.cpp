#include "toolpath/FlatClearing.h"

#include <cmath>

namespace {

RegionPaths Difference(const RegionPaths& from, const RegionPaths& minus) {
    ClipperLib::Clipper clipper;
    clipper.AddPaths(from, ClipperLib::ptSubject, true);
    clipper.AddPaths(minus, ClipperLib::ptClip, true);
    RegionPaths left;
    clipper.Execute(ClipperLib::ctDifference, left, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    return left;
}

}  // namespace

RegionPaths ClearingPasses(const RegionPaths& flat, double step, double arcTolerance) {
    RegionPaths passes = flat;
    RegionPaths current = flat;
    while (!current.empty()) {
        RegionPaths next = InsetRegion(current, step, arcTolerance);
        // What lies more than half a step inside this pass and more than
        // half a step from the next one's area: cut round it as well.
        const RegionPaths half = InsetRegion(current, step / 2.0, arcTolerance);
        const RegionPaths reached = InsetRegion(next, -step / 2.0, arcTolerance);
        for (ClipperLib::Path& missed : Difference(half, reached))
            if (std::abs(ClipperLib::Area(missed)) > step * arcTolerance)
                passes.push_back(std::move(missed));
        passes.insert(passes.end(), next.begin(), next.end());
        current = std::move(next);
    }
    return passes;
}
