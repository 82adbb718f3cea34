/*
 * Opens a font given as a path, a bare name or a system family name. The kind of file is decided
 * first by its ending and, when the ending says nothing, by the file's first bytes. OpenFont
 * resolves a bare name through the tool's folder, then the font folders, then the system font
 * lookup, and hands the path it finds to OpenFontFile. OpenFontFile splits off a "#N" face number
 * with SplitFace, sends character files to OpenTable and every other file to OpenOutlineFile,
 * which reads only regular files and passes SVG text or an open descriptor to the matching reader.
 * Failures come back as Result values naming the path, and running out of memory while reading an
 * outline font becomes a failure too.
 */
#include "font/FontFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "font/CharacterFile.h"
#include "font/SvgFont.h"
#include "font/SystemFont.h"
#include "font/TrueTypeFont.h"
#include "platform/FileDescriptor.h"
#include "platform/OutputFile.h"

namespace {

// The parts of a font value as SplitFace gives them. Path is a view into the value passed in, so
// it is valid only while that text lives. HasIndex is set when a number follows the "#", including
// an out-of-range one.
struct FaceOf {
    std::string_view Path;
    unsigned Index = 0;
    bool HasIndex = false;
    bool BadIndex = false;  // a "#" follows a font file's name, but no face number
};

// Only the name's characters are lowered, so `ending` must be written in lower case: "Font.TTF"
// ends with ".ttf", but nothing ends with ".TTF".
bool EndsWith(std::string_view name, std::string_view ending) {
    return name.size() >= ending.size() &&
           std::equal(
               ending.begin(), ending.end(), name.end() - static_cast<long>(ending.size()),
               [](char e, char c) { return e == std::tolower(static_cast<unsigned char>(c)); });
}

// WOFF and WOFF2 endings count as TrueType, because the same outline reader takes them.
FontFileKind KindOfName(std::string_view file) {
    if (EndsWith(file, ".chr"))
        return FontFileKind::Chr;
    if (EndsWith(file, ".svg"))
        return FontFileKind::Svg;
    for (const std::string_view ending : {".ttf", ".otf", ".ttc", ".otc", ".woff", ".woff2"}) {
        if (EndsWith(file, ending))
            return FontFileKind::TrueType;
    }
    return FontFileKind::None;
}

// Splits "file.ttc#2" into the file and the face. After a font file's name
// anything but a face number is an error; elsewhere a "#" may be part of a
// file's name.
FaceOf SplitFace(std::string_view value) {
    // Only the last "#" counts, so "a#b.ttc#2" splits into "a#b.ttc" and face 2.
    const std::size_t hash = value.rfind('#');
    if (hash == std::string_view::npos)
        return {value};
    const std::string_view path = value.substr(0, hash);
    const std::string_view digits = value.substr(hash + 1);
    unsigned long index = 0;
    // At most six digits are taken, so the index cannot overflow while it is built up. Seven
    // digits, as in "#1234567", are not read as a number.
    bool number = !digits.empty() && digits.size() <= 6;
    for (const char c : digits) {
        // After the first non-digit, `number` stays false and the index stops growing.
        number = number && std::isdigit(static_cast<unsigned char>(c));
        if (number)
            index = index * 10 + static_cast<unsigned>(c - '0');
    }
    // When no number follows the "#", the whole value, "#" included, stays the path. It is a bad
    // index only when the part before the "#" has a font ending: "notes#x" is a file of that name,
    // but "a.ttc#x" is refused.
    if (!number)
        return {value, 0, false, KindOfName(path) != FontFileKind::None};
    // Six digits can exceed the face range: "a.ttc#70000" keeps its path but is flagged bad, and
    // BadFaceNumber then names "70000".
    if (index > 0xFFFF)
        return {path, 0, true, true};
    return {path, static_cast<unsigned>(index), true};
}

// Called only after SplitFace has set BadIndex, which needs a "#", so `hash` is found here.
Failure BadFaceNumber(std::string_view value) {
    const std::size_t hash = value.rfind('#');
    return {std::string(value) + ": the face number \"" + std::string(value.substr(hash + 1)) +
            "\" is not a face of a font collection (a whole number from 0 to 65535)"};
}

// Whether there is something by that name: what is not a regular file is
// then refused by name rather than passed over.
bool Exists(const std::string& path) {
    // stat follows symbolic links and succeeds for folders and devices too, so any entry by that
    // name counts.
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

// Gives the text after the last "/", or the whole path when it has none.
std::string FileName(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// The character file reader takes the name and the folder separately. With no slash the folder is
// ".", and for a file at the root, such as "/x.chr", the folder passed is empty. The reader's own
// failure is returned unchanged.
Result<Font> OpenTable(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    auto table = std::make_shared<GlyphTable>();
    if (const Status loaded = ReadCharacterFile(FileName(path), slash == 0 ? "" : folder, *table);
        !loaded) {
        return loaded.Error();
    }
    return Font::FromTable(std::move(table));
}

// What the first bytes of a file say it is.
FontFileKind KindOfContents(std::string_view start) {
    // A file shorter than four bytes gives a shorter view that matches none of the tags. Any of
    // the listed tags marks a file for the TrueType reader.
    const std::string_view magic = start.substr(0, 4);
    if (magic == std::string_view("\0\1\0\0", 4) || magic == "OTTO" || magic == "true" ||
        magic == "ttcf" || magic == "wOFF" || magic == "wOF2") {
        return FontFileKind::TrueType;
    }
    // The whole head, up to 512 bytes, is searched, so a prolog or comment may come before the tag
    // as long as the tag starts within the head.
    if (start.find("<font") != std::string_view::npos ||
        start.find("<svg") != std::string_view::npos)
        return FontFileKind::Svg;
    return FontFileKind::None;
}

// A Type 1 font (PFB or PFA): a format the tool does not read.
bool IsTypeOne(std::string_view start) {
    // The binary form is told by its two-byte segment header, the text form by its PostScript
    // header line.
    return (start.size() >= 2 && static_cast<unsigned char>(start[0]) == 0x80 &&
            static_cast<unsigned char>(start[1]) == 0x01) ||
           start.starts_with("%!PS-AdobeFont") || start.starts_with("%!FontType1");
}

// Reads the whole file from offset 0. The message takes errno as the failing call left it.
Result<std::string> ReadRest(int fd, const std::string& path) {
    std::string contents;
    if (::lseek(fd, 0, SEEK_SET) != 0 || !ReadToEnd(fd, contents))
        return Failure{"cannot read " + path + ": " + std::generic_category().message(errno)};
    return contents;
}

Result<Font> OpenOutlineFile(const std::string& path, const FaceOf& face, FontFileKind kind) {
    // Only a regular file: a pipe would block and a device never end.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.IsOpen())
        return Failure{"cannot open " + path + ": " + std::generic_category().message(errno)};
    struct stat info {};
    // fstat checks the descriptor already opened, so the file checked is the one read even if the
    // path changes in between.
    if (::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode))
        return Failure{"cannot read " + path + ": not a regular file"};
    // 512 bytes hold the four-byte tag and leave room to find an SVG opening tag.
    char head[512];
    ssize_t got = 0;
    // pread reads at offset 0 without moving the file offset, and it is retried when a signal
    // interrupts it. An empty file gives an empty head, which has no kind.
    do {
        got = ::pread(file.fd, head, sizeof head, 0);
    } while (got < 0 && errno == EINTR);
    if (got < 0)
        return Failure{"cannot read " + path + ": " + std::generic_category().message(errno)};
    const std::string_view start(head, static_cast<std::size_t>(got));
    // The contents are examined only when the ending gave no kind; a file with a known ending is
    // trusted to be of that kind.
    if (kind == FontFileKind::None) {
        if (IsTypeOne(start)) {
            return Failure{path +
                           ": a Type 1 font, which Tracelyne does not read; use a TrueType or "
                           "OpenType edition of it"};
        }
        kind = KindOfContents(start);
        if (kind == FontFileKind::None) {
            // A face number belongs only to outline files, so a file whose contents show no kind
            // is refused rather than read as a character file.
            if (face.HasIndex)
                return Failure{path + ": not a font file that can be read"};
            // A file of unknown ending and contents, such as an empty one, is tried as a character
            // file; OpenTable opens it again by its path.
            return OpenTable(path);
        }
    }
    if (kind == FontFileKind::Svg) {
        // An SVG font is read whole into memory and parsed from text; its descriptor stays with
        // `file`.
        Result<std::string> bytes = ReadRest(file.fd, path);
        if (!bytes)
            return bytes.Error();
        Result<std::shared_ptr<const SvgFont>> svg = SvgFont::Read(bytes.Value(), FileName(path));
        if (!svg)
            return Failure{path + ": " + svg.Error().Description};
        return Font::FromOutlines(std::move(svg).Value());
    }
    const int fd = file.fd;
    file.fd = -1;  // the font owns it from here
    // The face index is 0 when no "#N" was given, which is the first face of a collection.
    Result<std::shared_ptr<const TrueTypeFont>> font =
        TrueTypeFont::FromDescriptor(fd, face.Index, FileName(path));
    if (!font)
        return Failure{path + ": " + font.Error().Description};
    return Font::FromOutlines(std::move(font).Value());
}

}  // namespace

FontFileKind KindOfFontFile(std::string_view name) {
    // The face number is stripped first, so "x.ttc#2" is TrueType. A bad one such as "x.ttc#a"
    // keeps "#a" in the path and so has no kind.
    return KindOfName(SplitFace(name).Path);
}

bool NamesFontFile(std::string_view value) {
    // Any "/" makes a value a file, even without a font ending.
    return value.find('/') != std::string_view::npos || KindOfFontFile(value) != FontFileKind::None;
}

std::vector<std::string> FontFolders() {
    std::vector<std::string> folders;
    const char* data = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // XDG_DATA_HOME counts only when it is an absolute path; otherwise HOME is used, and with
    // neither there is no user folder.
    if (data != nullptr && *data == '/') {
        folders.push_back(std::string(data) + "/Tracelyne/fonts");
    } else if (home != nullptr && *home != '\0') {
        folders.push_back(std::string(home) + "/.local/share/Tracelyne/fonts");
    }
    folders.emplace_back("/usr/share/inkscape/extensions/svg_fonts");
    // Entries that are missing or are not folders are dropped, so the list may be empty.
    std::erase_if(folders, [](const std::string& folder) {
        struct stat info {};
        return ::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode);
    });
    return folders;
}

Result<Font> OpenFontFile(std::string_view pathAndFace) {
    const FaceOf face = SplitFace(pathAndFace);
    // A bad face number is refused before any file is touched.
    if (face.BadIndex)
        return BadFaceNumber(pathAndFace);
    const std::string path(face.Path);
    const FontFileKind kind = KindOfName(path);
    // A ".chr" ending goes straight to the character file reader; the contents are never examined.
    if (kind == FontFileKind::Chr) {
        if (face.HasIndex)
            return Failure{std::string(pathAndFace) + ": a character file has no faces"};
        return OpenTable(path);
    }
    // Only running out of memory is turned into a failure; any other exception passes to the
    // caller.
    try {
        return OpenOutlineFile(path, face, kind);
    } catch (const std::bad_alloc&) {
        return Failure{path + ": out of memory reading the font"};
    }
}

Result<Font> OpenFont(std::string_view value, const std::string& toolFolder) {
    // A value with a "/" is opened as it stands, with no search.
    if (value.find('/') != std::string_view::npos)
        return OpenFontFile(value);
    // A bare name: a file in the tool's folder, whatever its ending (a
    // character file unless its contents say otherwise); else a file with
    // a font ending in the font folders; else a system font family, unless
    // it ends as a font file does.
    const FaceOf face = SplitFace(value);
    if (face.BadIndex)
        return BadFaceNumber(value);
    const std::string name(face.Path);
    // The tool's folder is checked for the name without its face number, but the full value is
    // passed on, so "x.ttc#1" found there opens face 1. An entry that is not a regular file is
    // then refused by OpenFontFile.
    if (Exists(toolFolder + "/" + name))
        return OpenFontFile(toolFolder + "/" + std::string(value));
    const std::vector<std::string> folders = FontFolders();
    // Only a name with a font ending is looked for in the font folders, and the first folder
    // holding it wins.
    if (KindOfName(name) != FontFileKind::None) {
        for (const std::string& folder : folders) {
            if (Exists(folder + "/" + name))
                return OpenFontFile(folder + "/" + std::string(value));
        }
    }
    // A name found in no folder and with no font ending is taken as a family: "Sans" goes to
    // FindSystemFont, and the face found is opened through its path with "#N" added by WithFace.
    if (!NamesFontFile(value)) {
        const Result<FontFace> family = FindSystemFont(value);
        if (!family)
            return family.Error();
        return OpenFontFile(WithFace(family.Value()));
    }
    // The message lists the tool's folder, then each font folder present.
    std::string tried = toolFolder;
    for (const std::string& folder : folders)
        tried += ", " + folder;
    return Failure{"cannot find " + name + "; looked in " + tried};
}
