/*
 * Appends inset after inset of the previous ones; the loop stops only when InsetRegion returns an
 * empty region.
 */
#include "toolpath/FlatClearing.h"

RegionPaths ClearingPasses(const RegionPaths& flat, double step, double arcTolerance) {
    RegionPaths passes = flat;
    RegionPaths current = flat;
    while (!current.empty()) {
        current = InsetRegion(current, step, arcTolerance);
        passes.insert(passes.end(), current.begin(), current.end());
    }
    return passes;
}
