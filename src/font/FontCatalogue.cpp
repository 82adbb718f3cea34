/*
 * Lists the fonts the tool can offer, from its own folder, the given font folders and the system
 * fonts, and tells single-line fonts from outline fonts. ListFonts walks those sources in that
 * order, lists each path-and-face key once, and asks a KindCache about each font that is not a
 * character file. The cache opens a font only when no kept answer carries the file's current
 * stamp. It is read when built and written back through WriteFileAtomically when it is destroyed
 * at the end of ListFonts.
 */
#include "font/FontCatalogue.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>

#include "font/FontFiles.h"
#include "font/SystemFont.h"
#include "font/TrueTypeFont.h"
#include "platform/OutputFile.h"

namespace {

// XDG_CACHE_HOME is used only when it is an absolute path, and HOME/.cache otherwise; with
// neither, the empty name returned turns caching off.
std::string CacheFile() {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    std::string folder;
    if (cache != nullptr && *cache == '/') {
        folder = cache;
    } else if (home != nullptr && *home != '\0') {
        folder = std::string(home) + "/.cache";
    } else {
        return {};
    }
    return folder + "/Tracelyne/font-kinds";
}

// Which rule told single-line fonts from outline fonts: answers kept by
// an earlier rule are asked again.
constexpr std::string_view kRuleVersion = "font-kinds 2";

// The file as it stands: a file replaced or rewritten in place differs in
// one of these even within a second.
std::string StampOf(const struct stat& info) {
    // For example, size 2048, inode 7 and both times at 100 s plus 5 ns give 2048:7:100.5:100.5;
    // nanoseconds are not padded.
    return std::to_string(info.st_size) + ':' + std::to_string(info.st_ino) + ':' +
           std::to_string(info.st_mtim.tv_sec) + '.' + std::to_string(info.st_mtim.tv_nsec) + ':' +
           std::to_string(info.st_ctim.tv_sec) + '.' + std::to_string(info.st_ctim.tv_nsec);
}

// Kept answers: a first line naming the rule, then "stamp <tab> single-line
// or outline <tab> path" per font.
class KindCache {
  public:
    explicit KindCache(std::string file) : file_(std::move(file)) {
        if (file_.empty())
            return;
        const Result<std::string> contents = ReadWholeFile(file_);
        if (!contents)
            return;
        std::istringstream lines(contents.Value());
        std::string line;
        // A file written under another rule, or an empty one, is discarded and marked changed, so
        // the destructor rewrites it.
        if (!std::getline(lines, line) || line != kRuleVersion) {
            changed_ = true;
            return;
        }
        while (std::getline(lines, line)) {
            const std::size_t a = line.find('\t');
            const std::size_t b = a == std::string::npos ? a : line.find('\t', a + 1);
            // Lines with fewer than two tabs are skipped, and the path takes everything after the
            // second tab.
            if (b == std::string::npos)
                continue;
            entries_[line.substr(b + 1)] = {line.substr(0, a),
                                            line.substr(a + 1, b - a - 1) == "single-line"};
        }
    }

    // Each asked key is recorded so the destructor keeps it. A file that stat cannot reach reads
    // as outline and is not stored. A kept answer with the current stamp is reused; otherwise the
    // font is opened, and a failed open counts as outline.
    bool SingleLine(const std::string& pathAndFace, const std::string& path) {
        asked_.insert(pathAndFace);
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0)
            return false;
        const std::string stamp = StampOf(info);
        if (const auto found = entries_.find(pathAndFace);
            found != entries_.end() && found->second.first == stamp) {
            return found->second.second;
        }
        const Result<Font> font = OpenFontFile(pathAndFace);
        const bool single =
            font && font.Value().Outlines() != nullptr && font.Value().Outlines()->IsSingleLine();
        entries_[pathAndFace] = {stamp, single};
        changed_ = true;
        return single;
    }

    ~KindCache() {
        // Answers for files that are gone go; those merely not listed this
        // time (a folder not present) stay.
        std::erase_if(entries_, [&](const auto& entry) {
            if (asked_.contains(entry.first))
                return false;
            const std::string& key = entry.first;
            // A key may be path#N for a face; it counts as gone only when neither the whole key
            // nor the part before the last '#' exists.
            const std::size_t hash = key.rfind('#');
            struct stat info {};
            const bool gone =
                ::stat(key.c_str(), &info) != 0 &&
                (hash == std::string::npos || ::stat(key.substr(0, hash).c_str(), &info) != 0);
            changed_ = changed_ || gone;
            return gone;
        });
        // Nothing is written when no answer changed or caching is off.
        if (!changed_ || file_.empty())
            return;
        std::string text(kRuleVersion);
        text += '\n';
        for (const auto& [path, entry] : entries_)
            text += entry.first + '\t' + (entry.second ? "single-line" : "outline") + '\t' + path +
                    '\n';
        // The parent folder and the cache folder are created one level each before the write, and
        // their results are ignored.
        const std::string folder = file_.substr(0, file_.rfind('/'));
        ::mkdir(folder.substr(0, folder.rfind('/')).c_str(), 0700);
        ::mkdir(folder.c_str(), 0700);
        (void)WriteFileAtomically(file_, text);  // a cache that cannot be kept is only slower
    }
    KindCache(const KindCache&) = delete;
    KindCache& operator=(const KindCache&) = delete;

  private:
    std::string file_;
    std::map<std::string, std::pair<std::string, bool>> entries_;
    std::set<std::string> asked_;
    bool changed_ = false;
};

std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return names;
    // Only names that KindOfFontFile recognises and that are regular files (stat follows links)
    // are kept, and the list is sorted so its order does not depend on the directory.
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        struct stat info {};
        if (KindOfFontFile(name) != FontFileKind::None &&
            ::stat((folder + "/" + name).c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
            names.push_back(name);
        }
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

std::string KindName(std::string_view file) {
    const std::size_t dot = file.rfind('.');
    // This is the lower-cased text after the last dot, or empty when there is no dot; for example,
    // Sans.TTF gives ttf.
    std::string kind(dot == std::string_view::npos ? "" : file.substr(dot + 1));
    for (char& c : kind)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return kind;
}

}  // namespace

FontPlaces CurrentFontPlaces() {
    return {CacheFile(), FontFolders()};
}

namespace {

std::string EscapedForFontconfig(std::string_view value) {
    std::string escaped;
    for (const char c : value) {
        // Backslash, hyphen, comma and colon each get a backslash in front, so a family such as
        // A-B becomes A\-B.
        if (c == '\\' || c == '-' || c == ',' || c == ':')
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

}  // namespace

std::vector<FontListing> ListFonts(const std::string& toolFolder, const FontPlaces& places) {
    std::vector<FontListing> fonts;
    std::set<std::string> listed;  // "path#N": a file reached twice is listed once
    KindCache cache(places.CacheFile);
    auto addFolder = [&](const std::string& folder, bool bareNames) {
        for (const std::string& name : FilesIn(folder)) {
            const std::string path = folder + "/" + name;
            const FontFileKind kind = KindOfFontFile(name);
            // The tool's folder offers its character files and SVG fonts.
            if (bareNames && kind == FontFileKind::TrueType)
                continue;
            const unsigned faces =
                kind == FontFileKind::TrueType ? std::max(TrueTypeFont::CountFaces(path), 1u) : 1u;
            for (unsigned index = 0; index < faces; ++index) {
                const std::string face = WithFace({path, index});
                if (!listed.insert(face).second)
                    continue;
                // Character files are always single-line and never reach the cache.
                const bool single = kind == FontFileKind::Chr || cache.SingleLine(face, path);
                const std::string suffix = face.substr(path.size());
                fonts.push_back({KindName(name), single, (bareNames ? name : path) + suffix, face});
            }
        }
    };
    addFolder(toolFolder, true);
    for (const std::string& folder : places.Folders)
        addFolder(folder, false);
    for (const SystemFace& face : ListSystemFaces()) {
        const std::string path = WithFace(face.Face);
        if (!listed.insert(path).second)
            continue;
        // The family pattern --font reads back, escaped as fontconfig
        // reads names.
        std::string name = EscapedForFontconfig(face.Family);
        // Regular and Book are left unstated, and any other style is added as :style=.
        if (!face.Style.empty() && face.Style != "Regular" && face.Style != "Book")
            name += ":style=" + EscapedForFontconfig(face.Style);
        fonts.push_back(
            {KindName(face.Face.Path), cache.SingleLine(path, face.Face.Path), name, path});
    }
    return fonts;
}
