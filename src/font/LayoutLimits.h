#pragma once

#include <cmath>

#include "base/Numbers.h"
#include "base/Result.h"

// Values of the layout that are refused as typing mistakes: past them the
// text runs backwards, the lines fly apart or an arc flattens by
// cancellation. Each check fails with the sentence that says why.

inline constexpr double kMinLetterSpacing = -0.5;
inline constexpr double kMaxLetterSpacing = 10.0;
inline constexpr double kMaxLineSpacing = 100.0;
inline constexpr double kMaxArcRadiusPerHeight = 1e6;

namespace layout_limits_detail {
inline std::string Shown(double value) {
    const Result<std::string> text = FormatNumber(value);
    return text ? text.Value() : std::string("(beyond the range of numbers)");
}
}  // namespace layout_limits_detail

inline Status CheckLetterSpacing(double spacing) {
    if (spacing >= kMinLetterSpacing && spacing <= kMaxLetterSpacing)
        return {};
    return Failure{"Letter spacing " + layout_limits_detail::Shown(spacing) +
                   " is out of range: it lies from -0.5 to 10 (times the height)."};
}

inline Status CheckLineSpacing(double spacing) {
    if (spacing > 0.0 && spacing <= kMaxLineSpacing)
        return {};
    return Failure{"Line spacing " + layout_limits_detail::Shown(spacing) +
                   " is out of range: it is above 0 and at most 100 (times the height)."};
}

// A text height of 0 leaves the radius alone: that is a finding of its own.
inline Status CheckArcRadius(double radius, double height) {
    if (height == 0.0 || std::fabs(radius) <= kMaxArcRadiusPerHeight * std::fabs(height))
        return {};
    return Failure{"Arc radius " + layout_limits_detail::Shown(radius) +
                   " is out of range: at most 1,000,000 times the text height either way."};
}

// Curves of outline and SVG fonts are cut into pieces that stray from them
// by no more than this, in the program's units.
inline Status CheckChordTolerance(double tolerance) {
    if (tolerance > 0.0 && std::isfinite(tolerance))
        return {};
    return Failure{"Curve tolerance " + layout_limits_detail::Shown(tolerance) +
                   " is out of range: it must be above 0."};
}
