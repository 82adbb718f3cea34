#pragma once

#include <string>
#include <string_view>

#include "base/Result.h"
#include "gcode/GCodeParams.h"

// A machine preset: what a user's machine needs around the engraving moves
// and the heights and rates that suit it. Stored as STEM.preset.
struct Preset {
    std::string Stem;  // the file name without ".preset"
    std::string Name;  // shown in menus and listings
    std::string Header;
    std::string Footer;
    GCodeParams Values;
};

// Same stem, texts and values (the values compared with ==).
bool operator==(const Preset& a, const Preset& b);

inline constexpr std::string_view kPresetExtension = ".preset";

// Reads a preset file. Each line is blank, a comment (its first non-blank
// character is "#"; a "#" anywhere else is text) or "key = value", split at
// the first "=", with blanks (spaces, tabs, a stray CR) around the key and
// the value dropped. The keys are name, header, footer, txtZRetract,
// txtZApproach, txtZDepth, txtPlungeRate and txtFeedrate, each exactly
// once; the name must not be empty. In the texts "\n" is a line break and
// "\\" a backslash; a backslash before anything else, or at the end, stands
// for itself, so other backslashes in G-code survive. The values are whole
// decimal numbers as from_chars reads them (an optional "+", an exponent
// allowed) and finite. Lines end in LF or CR LF; a UTF-8 byte order mark is
// skipped. The stem comes from the last part of `fileName`, which every
// failure names: "grbl-mm.preset:4: unknown key 'colour'", or without a
// line for a missing key.
Result<Preset> ParsePreset(std::string_view text, std::string_view fileName);

// The file ParsePreset reads back as the same preset: a comment line, then
// one line per key, LF line ends, backslashes and line breaks escaped and
// numbers in their shortest exact form (with ".0" when that is a whole
// number). The stem is the file's name and is not written. Blanks at the
// very start or end of a text are not kept by the format; values must be
// finite to be read back.
std::string FormatPreset(const Preset& preset);
