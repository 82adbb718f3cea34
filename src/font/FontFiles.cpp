#include "font/FontFiles.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "font/CharacterFile.h"
#include "font/SvgFont.h"
#include "font/SystemFont.h"
#include "font/TrueTypeFont.h"
#include "platform/OutputFile.h"

namespace {

struct FaceOf {
    std::string_view Path;
    unsigned Index = 0;
    bool HasIndex = false;
};

// Splits "file.ttc#2" into the file and the face.
FaceOf SplitFace(std::string_view value) {
    const std::size_t hash = value.rfind('#');
    if (hash == std::string_view::npos || hash + 1 == value.size())
        return {value};
    unsigned index = 0;
    for (std::size_t i = hash + 1; i < value.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(value[i])) || index > 0xFFFF)
            return {value};
        index = index * 10 + static_cast<unsigned>(value[i] - '0');
    }
    return {value.substr(0, hash), index, true};
}

bool EndsWith(std::string_view name, std::string_view ending) {
    return name.size() >= ending.size() &&
           std::equal(
               ending.begin(), ending.end(), name.end() - static_cast<long>(ending.size()),
               [](char e, char c) { return e == std::tolower(static_cast<unsigned char>(c)); });
}

bool IsFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string FileName(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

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

}  // namespace

FontFileKind KindOfFontFile(std::string_view name) {
    const std::string_view file = SplitFace(name).Path;
    if (EndsWith(file, ".chr"))
        return FontFileKind::Chr;
    if (EndsWith(file, ".svg"))
        return FontFileKind::Svg;
    if (EndsWith(file, ".ttf") || EndsWith(file, ".otf") || EndsWith(file, ".ttc"))
        return FontFileKind::TrueType;
    return FontFileKind::None;
}

bool NamesFontFile(std::string_view value) {
    return value.find('/') != std::string_view::npos || KindOfFontFile(value) != FontFileKind::None;
}

std::vector<std::string> FontFolders() {
    std::vector<std::string> folders;
    const char* data = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (data != nullptr && *data == '/') {
        folders.push_back(std::string(data) + "/Tracelyne/fonts");
    } else if (home != nullptr && *home != '\0') {
        folders.push_back(std::string(home) + "/.local/share/Tracelyne/fonts");
    }
    folders.emplace_back("/usr/share/inkscape/extensions/svg_fonts");
    std::erase_if(folders, [](const std::string& folder) {
        struct stat info {};
        return ::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode);
    });
    return folders;
}

Result<Font> OpenFontFile(std::string_view pathAndFace) {
    const FaceOf face = SplitFace(pathAndFace);
    const std::string path(face.Path);
    FontFileKind kind = KindOfFontFile(pathAndFace);
    if (kind == FontFileKind::Chr && !face.HasIndex)
        return OpenTable(path);
    Result<std::string> bytes = ReadWholeFile(path);
    if (!bytes)
        return bytes.Error();
    // A file of no known ending is told by its contents.
    if (kind == FontFileKind::None && !face.HasIndex) {
        const std::string_view start = std::string_view(bytes.Value()).substr(0, 4);
        if (start == std::string_view("\0\1\0\0", 4) || start == "OTTO" || start == "true" ||
            start == "ttcf") {
            kind = FontFileKind::TrueType;
        } else if (bytes.Value().find("<font") != std::string::npos) {
            kind = FontFileKind::Svg;
        } else {
            return OpenTable(path);
        }
    }
    try {
        if (kind == FontFileKind::Svg) {
            Result<std::shared_ptr<const SvgFont>> svg =
                SvgFont::Read(bytes.Value(), FileName(path));
            if (!svg)
                return Failure{path + ": " + svg.Error().Description};
            return Font::FromOutlines(std::move(svg).Value());
        }
        Result<std::shared_ptr<const TrueTypeFont>> font =
            TrueTypeFont::FromBytes(std::move(bytes).Value(), face.Index, FileName(path));
        if (!font)
            return Failure{path + ": " + font.Error().Description};
        return Font::FromOutlines(std::move(font).Value());
    } catch (const std::bad_alloc&) {
        return Failure{path + ": out of memory reading the font"};
    }
}

Result<Font> OpenFont(std::string_view value, const std::string& toolFolder) {
    if (value.find('/') != std::string_view::npos)
        return OpenFontFile(value);
    // A bare name: the tool's folder first, then the font folders. A file
    // there of any ending is read as a font (a character file unless its
    // contents say otherwise); a name no file has is a system font family
    // unless it ends as a font file does.
    const FaceOf face = SplitFace(value);
    std::vector<std::string> folders{toolFolder};
    for (std::string& folder : FontFolders())
        folders.push_back(std::move(folder));
    for (const std::string& folder : folders) {
        if (IsFile(folder + "/" + std::string(face.Path)))
            return OpenFontFile(folder + "/" + std::string(value));
    }
    if (!NamesFontFile(value)) {
        const Result<FontFace> family = FindSystemFont(value);
        if (!family)
            return family.Error();
        return OpenFontFile(WithFace(family.Value()));
    }
    return OpenFontFile(toolFolder + "/" + std::string(value));
}
