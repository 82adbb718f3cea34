#pragma once

#include <string_view>

#include "base/Result.h"
#include "font/GlyphTable.h"

// Character file.
//
// Loads the character file `name` from `folder` into `glyphs`. Glyph lines
// start with "CHR_", then two hexadecimal digits of the code, then the
// definition; codes 00 to FF are Latin-1. Entries the file does not define
// keep what they held; after a load the space (32) holds "13". Any failure
// (file missing or unreadable, a name that is empty or has a folder part, a
// file with no glyph line) empties all entries. It never reports anything: an empty table draws
// nothing.
void LoadCharacterFile(std::string_view name, std::string_view folder, GlyphTable& glyphs);

// LoadCharacterFile that also says why a load failed, for callers that must
// fail loudly. The table ends up the same.
Status ReadCharacterFile(std::string_view name, std::string_view folder, GlyphTable& glyphs);
