#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/Result.h"
#include "font/Font.h"

// The kinds of font file, by their endings.
enum class FontFileKind { None, Chr, Svg, TrueType };

// The kind a file name ends in (".chr", ".svg", ".ttf", ".otf", ".ttc",
// ".otc", ".woff", ".woff2", any case), after an optional face number ("#2").
FontFileKind KindOfFontFile(std::string_view name);

// Whether a font value names a file (it holds a "/" or ends as a font file
// does) rather than a system font family.
bool NamesFontFile(std::string_view value);

// Where font files are looked for after the tool's folder, those present:
// the user's font folder ($XDG_DATA_HOME/Tracelyne/fonts, by default
// ~/.local/share/Tracelyne/fonts), then the folder of SVG fonts drawing
// programs ship.
std::vector<std::string> FontFolders();

// Opens a font file by its path, with an optional face number ("#N") for a
// font collection. A file of no known ending is told by its contents. Only
// regular files are read. A character file's failure is the one its
// reader gives.
Result<Font> OpenFontFile(std::string_view pathAndFace);

// Resolves a font value: a path; a bare name of a file in the tool's folder
// (whatever its ending) or, with a font ending, in the font folders; else a
// system font family. A bare name with a font ending found nowhere is a
// failure naming every folder tried.
Result<Font> OpenFont(std::string_view value, const std::string& toolFolder);
