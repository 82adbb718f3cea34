#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "font/Outline.h"

// SVG path data (M, L, H, V, C, S, Q, T, A and Z, absolute and relative,
// with implicit repeats) read into contours; elliptical arcs become cubic
// curves. As SVG renders a path up to its first error, the contours read
// before an error are kept; `errorAt` is set to where the command holding
// the error starts in `data`, or to none when there was no error.
GlyphOutline ReadSvgPath(std::string_view data, std::optional<std::size_t>* errorAt = nullptr);
