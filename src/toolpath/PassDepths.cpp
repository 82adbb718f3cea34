/*
 * Splits a cut's depth into evenly spaced pass depths; CheckDepthPerPass is the separate test that
 * refuses a negative step.
 */
#include "toolpath/PassDepths.h"

#include <cmath>
#include <new>

namespace {

constexpr double kSlack = 1e-9;
const Failure kTooMany{"Overflow: the depth per pass gives more than 10000 passes"};

// The smallest n with n * depthPerPass >= depth, or 0 beyond kMaxPasses.
std::size_t PassCount(double depth, double depthPerPass) {
    const double estimate = std::ceil(depth / depthPerPass);
    // Written negated so that a NaN quotient fails too.
    if (!(estimate <= static_cast<double>(kMaxPasses) + 1.0))
        return 0;
    // The quotient is rounded; settle n on the product the rule compares.
    std::size_t passes = estimate < 1.0 ? 1 : static_cast<std::size_t>(estimate);
    while (passes > 1 && static_cast<double>(passes - 1) * depthPerPass >= depth)
        --passes;
    while (static_cast<double>(passes) * depthPerPass < depth)
        ++passes;
    return passes > kMaxPasses ? 0 : passes;
}

}  // namespace

// NaN fails as well, since every comparison with it is false.
Status CheckDepthPerPass(double depthPerPass) {
    if (depthPerPass >= 0.0)
        return {};
    return Failure{kDepthPerPassRule};
}

Result<std::vector<double>> PassDepths(double zDepth, double depthPerPass) {
    try {
        if (!(depthPerPass > 0.0) || !(zDepth < 0.0))
            return std::vector<double>{zDepth};
        // The slack keeps a product that rounds just past the depth from adding a pass.
        const std::size_t passes = PassCount(-zDepth - kSlack, depthPerPass);
        if (passes == 0)
            return kTooMany;
        std::vector<double> depths;
        depths.reserve(passes);
        const double n = static_cast<double>(passes);
        // Evenly spaced: zDepth -0.3 at 0.1 gives 3 passes, at about -0.1 and -0.2, then exactly
        // -0.3.
        for (std::size_t k = 1; k < passes; ++k)
            depths.push_back(zDepth * static_cast<double>(k) / n);
        depths.push_back(zDepth);
        return depths;
    } catch (const std::bad_alloc&) {
        return Failure{"Out of memory: too many passes"};
    }
}
