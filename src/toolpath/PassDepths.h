#pragma once

#include <cstddef>
#include <vector>

#include "base/Result.h"

// More passes than this are taken for a mistyped depth per pass.
inline constexpr std::size_t kMaxPasses = 10000;

// A depth per pass is a step down, given as a positive number; 0 cuts the
// full depth at once. A negative step (natural where depths are negative)
// is refused rather than silently taken for one full-depth pass.
Status CheckDepthPerPass(double depthPerPass);
inline constexpr const char* kDepthPerPassRule = "Depth per pass is a positive step, such as 0.1";

// The depth of each pass when every pass goes at most `depthPerPass` deeper:
// n passes, n the smallest whole number with n * depthPerPass reaching
// |zDepth| (less 1e-9, so that 0.27 at 0.09 is 3 passes, not 4), at
// zDepth * k / n for k = 1 .. n, the last exactly zDepth. One pass at
// zDepth when depthPerPass is 0 or less or zDepth is 0 or more. Fails when
// that would be more than kMaxPasses passes.
Result<std::vector<double>> PassDepths(double zDepth, double depthPerPass);
