// Arbitrary bytes as a character file: a file with a glyph line loads, the
// space then "13"; one without is refused and leaves the table empty.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "font/CharacterFile.h"

namespace {

const std::string& Folder() {
    static const std::string folder = [] {
        std::string pattern = std::filesystem::temp_directory_path() / "tracelyne-fuzz-XXXXXX";
        return std::string(::mkdtemp(pattern.data()));
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        std::ofstream file(Folder() + "/input.chr", std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    GlyphTable glyphs;
    // Something from an earlier file, which a successful load keeps.
    glyphs.Glyphs['~'] = "earlier";
    const bool loaded = ReadCharacterFile("input.chr", Folder(), glyphs).HasValue();

    FUZZ_CHECK(glyphs.Glyphs.size() == 256);
    // A file with a glyph line loads (two hexadecimal digits reach every
    // code); one without is no font and leaves the table empty.
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const bool glyphLine = bytes.starts_with("CHR_") || bytes.find("\nCHR_") != bytes.npos ||
                           bytes.find("\rCHR_") != bytes.npos;
    FUZZ_CHECK(loaded == glyphLine);
    if (loaded) {
        FUZZ_CHECK(glyphs.Glyphs[32] == "13");
    } else {
        for (const std::string& glyph : glyphs.Glyphs)
            FUZZ_CHECK(glyph.empty());
    }
    // What layout reads into numbers is what the definitions say.
    for (int code = 0; code < GlyphTable::kSize; ++code) {
        const GlyphStrokes& read = StrokesOf(glyphs, static_cast<unsigned char>(code));
        const GlyphStrokes again = ReadGlyph(glyphs.Glyphs[static_cast<std::size_t>(code)]);
        FUZZ_CHECK(read.Pieces.size() == again.Pieces.size());
        FUZZ_CHECK(read.AdvanceOverflows == again.AdvanceOverflows);
        FUZZ_CHECK(read.PiecesOverflow == again.PiecesOverflow);
    }
    return 0;
}
