#pragma once

#include <string>
#include <vector>

// A font the tool can engrave with, as --list-fonts and the Font menu show it.
struct FontListing {
    std::string Kind;  // chr, svg, ttf, otf or ttc
    bool SingleLine = false;
    std::string Name;  // what --font takes: a bare name, a path, or a family pattern
    std::string Path;  // the file, with "#N" for a face of a collection past the first
};

// Where the listing looks and keeps its answers, read from the environment
// by the caller: the listing may run on a thread of its own.
struct FontPlaces {
    std::string CacheFile;             // empty: nothing is kept
    std::vector<std::string> Folders;  // the font folders present
};
FontPlaces CurrentFontPlaces();

// The character files and SVG fonts of the tool's folder, the fonts of the
// font folders, then the system's font families. Whether a font is
// single-line takes reading it: the answer is kept per file and
// modification time in the user's cache folder ($XDG_CACHE_HOME/Tracelyne).
std::vector<FontListing> ListFonts(const std::string& toolFolder, const FontPlaces& places);
