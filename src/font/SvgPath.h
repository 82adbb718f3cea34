#pragma once

#include <string_view>

#include "font/Outline.h"

// SVG path data (M, L, H, V, C, S, Q, T, A and Z, absolute and relative,
// with implicit repeats) read into contours; elliptical arcs become cubic
// curves. As SVG renders a path up to its first error, the contours read
// before an error are kept; `complete` tells whether there was one.
GlyphOutline ReadSvgPath(std::string_view data, bool* complete = nullptr);
