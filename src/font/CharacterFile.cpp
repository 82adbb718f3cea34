#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <string>
#include <system_error>

#include "base/Numbers.h"
#include "font/CharacterFile.h"
#include "platform/FileDescriptor.h"

namespace {

// A code digit; anything else, a missing digit included, counts as 0.
int CodeDigit(char c) {
    return std::max(0, HexDigitValue(c));
}

// Applies every glyph line of the file; how many there were. Two
// hexadecimal digits reach every code of the table, 00 to FF.
std::size_t ApplyGlyphLines(std::string_view contents, GlyphTable& glyphs) {
    std::size_t applied = 0;
    std::size_t lineStart = 0;
    while (lineStart < contents.size()) {
        // Lines end in CR LF, LF or CR; a last line without an end counts too.
        std::size_t lineEnd = contents.find_first_of("\r\n", lineStart);
        if (lineEnd == std::string_view::npos)
            lineEnd = contents.size();
        const std::string_view line = contents.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
        if (lineEnd < contents.size() && contents[lineEnd] == '\r' && lineStart < contents.size() &&
            contents[lineStart] == '\n') {
            ++lineStart;
        }

        if (!line.starts_with("CHR_"))
            continue;
        const int high = line.size() > 4 ? CodeDigit(line[4]) : 0;
        const int low = line.size() > 5 ? CodeDigit(line[5]) : 0;
        const int code = 16 * high + low;
        glyphs.Glyphs[static_cast<std::size_t>(code)] =
            line.size() > 6 ? std::string(line.substr(6)) : std::string();
        ++applied;
    }
    return applied;
}

void EmptyTable(GlyphTable& glyphs) {
    for (std::string& glyph : glyphs.Glyphs)
        glyph.clear();
}

Status ApplyCharacterFile(std::string_view name, std::string_view folder, GlyphTable& glyphs) {
    // Only a bare name counts: the file must lie in the tool's own folder.
    if (name.empty())
        return Failure{"no character file is named"};
    if (name.find('/') != std::string_view::npos || name.find('\0') != std::string_view::npos) {
        return Failure{"the character file name " + std::string(name) + " is not a bare file name"};
    }
    std::string path(folder);
    path += '/';
    path += name;

    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!file.IsOpen()) {
        return Failure{"cannot open " + path + ": " + std::generic_category().message(errno)};
    }
    // Anything but a regular file (a folder, a pipe that would block, a
    // device) counts as a file that cannot be read.
    struct stat info {};
    if (::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        return Failure{"cannot read " + path + ": not a regular file"};
    }
    std::string contents;
    if (!ReadToEnd(file.fd, contents)) {
        return Failure{"cannot read " + path + ": " + std::generic_category().message(errno)};
    }
    // A file with no glyph line (a text, an empty file, random bytes) is no
    // font, though it reads.
    if (ApplyGlyphLines(contents, glyphs) == 0)
        return Failure{path + " defines no characters"};
    glyphs.Glyphs[32] = "13";
    return {};
}

}  // namespace

Status ReadCharacterFile(std::string_view name, std::string_view folder, GlyphTable& glyphs) {
    Status status;
    try {
        status = ApplyCharacterFile(name, folder, glyphs);
    } catch (const std::bad_alloc&) {
        status = Failure{"out of memory reading the character file " + std::string(name)};
    }
    // A failed load leaves nothing behind, not even what was read before.
    if (!status)
        EmptyTable(glyphs);
    return status;
}

void LoadCharacterFile(std::string_view name, std::string_view folder, GlyphTable& glyphs) {
    (void)ReadCharacterFile(name, folder, glyphs);
}
