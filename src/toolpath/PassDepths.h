#pragma once

#include <cstddef>
#include <vector>

#include "base/Result.h"

// More passes than this are taken for a mistyped depth per pass.
inline constexpr std::size_t kMaxPasses = 10000;

// The depth of each pass when every pass goes at most `depthPerPass` deeper:
// n passes, n the smallest whole number with n * depthPerPass reaching
// |zDepth| (less 1e-9, so that 0.27 at 0.09 is 3 passes, not 4), at
// zDepth * k / n for k = 1 .. n, the last exactly zDepth. One pass at
// zDepth when depthPerPass is 0 or less or zDepth is 0 or more. Fails when
// that would be more than kMaxPasses passes.
Result<std::vector<double>> PassDepths(double zDepth, double depthPerPass);
