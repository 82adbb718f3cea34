#pragma once

#include <string>
#include <string_view>

// Converts a Hershey font in .jhf form, whose glyphs stand in ASCII order
// from the space on, into a Tracelyne character file: one "CHR_" line per
// code 32 to 126 with the advance (the glyph's width) and its strokes. x is
// counted from the glyph's left bound, y upward from the baseline, so the
// 21-unit cap height of the Hershey sets is the format's height unit.
// A whole set (all 95 glyphs) also gets the Latin-1 letters and signs from
// A0 on, composed from its own glyphs: a letter with its mark scaled and
// placed above it or a cedilla below, ligatures, signs from the letters,
// and a few signs taken from the Hershey symbol sets.
// Throws std::runtime_error naming the line of a malformed glyph.
std::string JhfToChr(std::string_view jhf, std::string_view sourceName);
