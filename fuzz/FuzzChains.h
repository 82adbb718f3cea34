/*
 * Turns fuzzer bytes into coordinates, point chains and export options, and gives the fuzzers
 * checks on them: whether every input coordinate is finite, whether written text holds inf or nan,
 * and reading a written number back. All draws share one provider, so the order of calls decides
 * which bytes feed which value.
 */
#pragma once

// Arbitrary drawings for the export fuzzers: up to 12 chains of up to 12
// points, the coordinates small, huge, tiny or not finite at all.
#include <fuzzer/FuzzedDataProvider.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>
#include <vector>

#include "export/ExportOptions.h"
#include "geometry/Point3D.h"

inline double AnyCoordinate(FuzzedDataProvider& input) {
    // Four of the eight selector values fall to the default, so ordinary values within ±1000 are
    // the commonest pick.
    switch (input.ConsumeIntegralInRange(0, 7)) {
        case 0:
            return input.ConsumeFloatingPoint<double>();
        case 1:
            return input.ConsumeFloatingPointInRange(-1e-300, 1e-300);
        case 2:
            // Quarter steps from −125 to 125 are exact in binary, which makes repeated and
            // coinciding points likely.
            return static_cast<double>(input.ConsumeIntegralInRange(-500, 500)) * 0.25;
        case 3: {
            constexpr double kOdd[] = {std::numeric_limits<double>::infinity(),
                                       -std::numeric_limits<double>::infinity(),
                                       std::numeric_limits<double>::quiet_NaN(),
                                       std::numeric_limits<double>::max(),
                                       std::numeric_limits<double>::lowest(),
                                       std::numeric_limits<double>::denorm_min(),
                                       -0.0};
            return kOdd[input.ConsumeIntegralInRange<std::size_t>(0, std::size(kOdd) - 1)];
        }
        default:
            return input.ConsumeFloatingPointInRange(-1000.0, 1000.0);
    }
}

inline std::vector<std::vector<Point3D>> AnyChains(FuzzedDataProvider& input) {
    // Chain and point counts may each be zero, so empty drawings and empty chains both occur; Z is
    // always 0.
    std::vector<std::vector<Point3D>> chains(input.ConsumeIntegralInRange(0, 12));
    for (auto& chain : chains) {
        chain.resize(input.ConsumeIntegralInRange(0, 12));
        for (Point3D& point : chain)
            point = {AnyCoordinate(input), AnyCoordinate(input), 0.0};
    }
    return chains;
}

inline ExportOptions AnyOptions(FuzzedDataProvider& input) {
    ExportOptions options;
    options.Unit = input.ConsumeBool() ? DrawingUnit::Inches : DrawingUnit::Millimetres;
    // Besides the usual 0.1, the width can be NaN, infinite, negative or zero.
    options.StrokeWidth = input.ConsumeBool() ? 0.1 : AnyCoordinate(input);
    return options;
}

inline bool AllFinite(const std::vector<std::vector<Point3D>>& chains) {
    for (const auto& chain : chains) {
        for (const Point3D& p : chain) {
            if (!std::isfinite(p.X) || !std::isfinite(p.Y))
                return false;
        }
    }
    return true;
}

// A plain, case-sensitive search: it matches inf, infinity and nan, but not INF or NaN.
inline bool HasInfOrNan(std::string_view text) {
    return text.find("inf") != std::string_view::npos || text.find("nan") != std::string_view::npos;
}

// A whole number as written, or nan when `text` is not exactly one.
inline double ReadNumber(std::string_view text) {
    // The whole text must parse: "12x" and "+1" give nan, as do an empty text and a number out of
    // range, while "1.5" gives 1.5.
    double value = std::numeric_limits<double>::quiet_NaN();
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size()
               ? value
               : std::numeric_limits<double>::quiet_NaN();
}
