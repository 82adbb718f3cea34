#include "font/SystemFont.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <mutex>
#include <tuple>

namespace {

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Fontconfig's set-up is not safe to run twice at once.
std::mutex& FontconfigLock() {
    static std::mutex lock;
    return lock;
}

// Fontconfig set up once, and its memory handed back at exit (FcInit
// alone keeps some that leak checkers report).
bool FontconfigReady() {
    struct Session {
        bool ready = FcInit() == FcTrue;
        Session() = default;
        Session(const Session&) = delete;
        Session& operator=(const Session&) = delete;
        ~Session() {
            if (ready)
                FcFini();
        }
    };
    static const Session session;
    return session.ready;
}

std::string StringOf(FcPattern* pattern, const char* object, int n = 0) {
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, n, &value) != FcResultMatch || value == nullptr)
        return {};
    return reinterpret_cast<const char*>(value);
}

// TrueType and OpenType (CFF) files and collections, web fonts among them:
// the formats FreeType reads as outlines for the tool. Type 1 and bitmap
// fonts are not offered.
bool ReadableFormat(FcPattern* pattern) {
    const std::string format = StringOf(pattern, FC_FONTFORMAT);
    return format == "TrueType" || format == "CFF";
}

}  // namespace

std::string WithFace(const FontFace& face) {
    std::string text = face.Path;
    if (face.Index > 0) {
        text += '#';
        text += std::to_string(face.Index);
    }
    return text;
}

Result<FontFace> FindSystemFont(std::string_view pattern) {
    const std::string text(pattern);
    const std::lock_guard<std::mutex> guard(FontconfigLock());
    if (!FontconfigReady())
        return Failure{"cannot read the system's font configuration"};
    FcPattern* wanted = FcNameParse(reinterpret_cast<const FcChar8*>(text.c_str()));
    if (wanted == nullptr)
        return Failure{"\"" + text + "\" is not a font family"};
    // Messages name the family as it was written (fontconfig reads
    // "sans-serif" as the family "sans" at the size "serif").
    std::string family;
    for (std::size_t i = 0; i < text.size() && text[i] != ':'; ++i) {
        if (text[i] == '\\' && i + 1 < text.size())
            ++i;  // an escaped "-", "," or ":" is part of the name
        family += text[i];
    }
    const std::string parsedFamily = StringOf(wanted, FC_FAMILY);
    if (parsedFamily.empty()) {
        FcPatternDestroy(wanted);
        return Failure{"\"" + text + "\" names no font family"};
    }
    FcConfigSubstitute(nullptr, wanted, FcMatchPattern);
    FcDefaultSubstitute(wanted);
    // The best match among the formats the tool reads: a family whose
    // nearest face is a Type 1 file is still found by its OpenType one.
    FcResult result = FcResultNoMatch;
    FcFontSet* sorted = FcFontSort(nullptr, wanted, FcFalse, nullptr, &result);
    FontFace face;
    bool same = false;
    for (int i = 0; sorted != nullptr && i < sorted->nfont && !same; ++i) {
        FcPattern* candidate = FcFontRenderPrepare(nullptr, wanted, sorted->fonts[i]);
        if (candidate == nullptr)
            continue;
        if (ReadableFormat(candidate)) {
            for (int n = 0;; ++n) {
                const std::string name = StringOf(candidate, FC_FAMILY, n);
                if (name.empty())
                    break;
                same = same || SameIgnoringCase(name, parsedFamily);
            }
            // Only the best readable face counts: a later one of the same
            // family may be another style.
            face.Path = StringOf(candidate, FC_FILE);
            int index = 0;
            if (FcPatternGetInteger(candidate, FC_INDEX, 0, &index) == FcResultMatch && index > 0)
                face.Index =
                    static_cast<unsigned>(index) & 0xFFFFu;  // the upper bits name an instance
            FcPatternDestroy(candidate);
            break;
        }
        FcPatternDestroy(candidate);
    }
    if (sorted != nullptr)
        FcFontSetDestroy(sorted);
    FcPatternDestroy(wanted);
    if (!same || face.Path.empty())
        return Failure{"no font of the family \"" + family + "\" is installed"};
    return face;
}

std::vector<SystemFace> ListSystemFaces() {
    std::vector<SystemFace> faces;
    const std::lock_guard<std::mutex> guard(FontconfigLock());
    if (!FontconfigReady())
        return faces;
    FcPattern* all = FcPatternCreate();
    FcPatternAddBool(all, FC_SCALABLE, FcTrue);
    FcObjectSet* objects =
        FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_FILE, FC_INDEX, FC_FONTFORMAT, nullptr);
    FcFontSet* set = FcFontList(nullptr, all, objects);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(all);
    if (set == nullptr)
        return faces;
    for (int i = 0; i < set->nfont; ++i) {
        SystemFace face;
        face.Family = StringOf(set->fonts[i], FC_FAMILY);
        face.Style = StringOf(set->fonts[i], FC_STYLE);
        face.Face.Path = StringOf(set->fonts[i], FC_FILE);
        int index = 0;
        if (FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &index) == FcResultMatch)
            face.Face.Index = static_cast<unsigned>(index);
        // Named instances of variable fonts repeat the file: the default
        // instance stands for them.
        if (face.Face.Index > 0xFFFFu || face.Family.empty() || face.Face.Path.empty() ||
            !ReadableFormat(set->fonts[i]))
            continue;
        faces.push_back(std::move(face));
    }
    FcFontSetDestroy(set);
    std::sort(faces.begin(), faces.end(), [](const SystemFace& a, const SystemFace& b) {
        return std::tie(a.Family, a.Style, a.Face.Path, a.Face.Index) <
               std::tie(b.Family, b.Style, b.Face.Path, b.Face.Index);
    });
    return faces;
}
