#pragma once

#include <cmath>
#include <stdexcept>

#include "base/Numbers.h"

// Single precision for the view; a value beyond it ends the operation with
// an exception that the window turns into a warning (or the worker into a
// failed regeneration).
[[gnu::cold]] inline float CheckedSingle(double value) {
    const Result<float> single = RoundToSingle(value);
    if (!single)
        throw std::overflow_error(single.Error().Description);
    return single.Value();
}

// A finite plain conversion is exactly RoundToSingle's value; taking it
// inline spares a drawing pass a million calls at 30,000 characters.
inline float Single(double value) {
    const float plain = static_cast<float>(value);
    if (std::isfinite(plain)) [[likely]]
        return plain;
    return CheckedSingle(value);
}
