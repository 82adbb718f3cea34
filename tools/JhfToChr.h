#pragma once

#include <string>
#include <string_view>

// Converts a Hershey font in .jhf form, whose glyphs stand in ASCII order
// from the space on, into a Tracelyne character file: one "CHR_" line per
// code 32 to 126 with the advance (the glyph's width) and its strokes. x is
// counted from the glyph's left bound, y upward from the baseline, so the
// 21-unit cap height of the Hershey sets is the format's height unit.
// Throws std::runtime_error naming the line of a malformed glyph.
std::string JhfToChr(std::string_view jhf, std::string_view sourceName);
