#include "font/TrueTypeFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include <fcntl.h>
#include <hb.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>

// FreeType reads the face from the file's bytes in memory or, for a file
// opened by descriptor, through a stream of positioned reads: nothing is
// mapped, so a font overwritten while it is held reads wrong glyphs at
// worst, never a fault. FreeType's face is not thread-safe, so outlines and
// the tables HarfBuzz asks for are read under `faceLock`; HarfBuzz keeps
// each table it was given and shapes from any thread.
struct TrueTypeFont::Handles {
    std::string bytes;
    int fd = -1;
    FT_StreamRec stream{};
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    std::mutex faceLock;
    hb_face_t* hbFace = nullptr;
    hb_font_t* hbFont = nullptr;

    Handles() = default;
    Handles(const Handles&) = delete;
    Handles& operator=(const Handles&) = delete;
    ~Handles() {
        if (hbFont != nullptr)
            hb_font_destroy(hbFont);
        if (hbFace != nullptr)
            hb_face_destroy(hbFace);
        if (face != nullptr)
            FT_Done_Face(face);
        if (library != nullptr)
            FT_Done_FreeType(library);
        if (fd >= 0)
            ::close(fd);
    }
};

namespace {

// Outlines are loaded at one pixel per font unit in 26.6 fixed point, so
// points arrive in 1/64 of a unit: the on-curve points TrueType implies
// between two off-curve points keep their halves, and CFF and variable
// fonts their fractions.
constexpr double kSubunits = 64.0;

struct Decomposed {
    GlyphOutline outline;
    OutlinePoint at;
};

OutlinePoint PointOf(const FT_Vector* v) {
    return {static_cast<double>(v->x) / kSubunits, static_cast<double>(v->y) / kSubunits};
}

void Add(Decomposed& d, int order, std::initializer_list<OutlinePoint> points) {
    if (d.outline.Contours.empty())
        d.outline.Contours.emplace_back();
    OutlineCurve curve;
    curve.Order = order;
    std::size_t i = 0;
    for (const OutlinePoint& p : points)
        curve.P[i++] = p;
    d.outline.Contours.back().Curves.push_back(curve);
    d.at = curve.End();
}

int MoveTo(const FT_Vector* to, void* user) {
    auto& d = *static_cast<Decomposed*>(user);
    OutlineContour contour;
    contour.Closed = true;
    d.outline.Contours.push_back(contour);
    d.at = PointOf(to);
    return 0;
}

int LineTo(const FT_Vector* to, void* user) {
    auto& d = *static_cast<Decomposed*>(user);
    Add(d, 2, {d.at, PointOf(to)});
    return 0;
}

int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
    auto& d = *static_cast<Decomposed*>(user);
    Add(d, 3, {d.at, PointOf(control), PointOf(to)});
    return 0;
}

int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    auto& d = *static_cast<Decomposed*>(user);
    Add(d, 4, {d.at, PointOf(c1), PointOf(c2), PointOf(to)});
    return 0;
}

// A single-line font stores each stroke as a contour whose closing segment
// is no part of the design: the straight segment FreeType adds from the
// last point back to the first is left out. A contour whose last point
// meets its first is closed by its own segments.
void OpenContours(GlyphOutline& outline) {
    for (OutlineContour& contour : outline.Contours) {
        if (contour.Curves.empty())
            continue;
        if (contour.Curves.back().Order == 2)
            contour.Curves.pop_back();
        contour.Closed = false;
        if (!contour.Curves.empty()) {
            const OutlinePoint& start = contour.Curves.front().Start();
            const OutlinePoint& end = contour.Curves.back().End();
            contour.Closed = start.X == end.X && start.Y == end.Y;
        }
    }
}

// The area a contour's points enclose, curves by their control points: a
// stroke running out and back encloses none.
double ContourArea(const OutlineContour& contour) {
    double twice = 0.0;
    for (const OutlineCurve& curve : contour.Curves) {
        for (int i = 0; i + 1 < curve.Order; ++i) {
            const OutlinePoint& a = curve.P[static_cast<std::size_t>(i)];
            const OutlinePoint& b = curve.P[static_cast<std::size_t>(i + 1)];
            twice += a.X * b.Y - b.X * a.Y;
        }
    }
    return std::abs(twice) / 2.0;
}

bool HasTwoDistinctPoints(const OutlineContour& contour) {
    if (contour.Curves.empty())
        return false;
    const OutlinePoint& first = contour.Curves.front().Start();
    for (const OutlineCurve& curve : contour.Curves) {
        for (int i = 0; i < curve.Order; ++i) {
            const OutlinePoint& p = curve.P[static_cast<std::size_t>(i)];
            if (p.X != first.X || p.Y != first.Y)
                return true;
        }
    }
    return false;
}

unsigned long ReadAt(FT_Stream stream, unsigned long offset, unsigned char* buffer,
                     unsigned long count) {
    // A count of 0 asks only whether the position exists.
    if (count == 0)
        return offset <= stream->size ? 0 : 1;
    const int fd = static_cast<int>(stream->descriptor.value);
    unsigned long done = 0;
    while (done < count) {
        const ssize_t got =
            ::pread(fd, buffer + done, count - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += static_cast<unsigned long>(got);
    }
    return done;
}

// HarfBuzz's tables come from FreeType, which has already unpacked a web
// font's compressed ones.
hb_blob_t* TableOf(hb_face_t*, hb_tag_t tag, void* user) {
    auto& handles = *static_cast<TrueTypeFont::Handles*>(user);
    if (tag == 0)
        return nullptr;
    const std::lock_guard<std::mutex> guard(handles.faceLock);
    FT_ULong length = 0;
    if (FT_Load_Sfnt_Table(handles.face, tag, 0, nullptr, &length) != 0 || length == 0)
        return nullptr;
    auto* data = static_cast<FT_Byte*>(std::malloc(length));
    if (data == nullptr)
        return nullptr;
    if (FT_Load_Sfnt_Table(handles.face, tag, 0, data, &length) != 0) {
        std::free(data);
        return nullptr;
    }
    return hb_blob_create(reinterpret_cast<const char*>(data), static_cast<unsigned>(length),
                          HB_MEMORY_MODE_WRITABLE, data, std::free);
}

// Opens face `index` of the file behind `handles.fd`, read by positioned
// reads through the handles' stream.
FT_Error OpenStreamed(TrueTypeFont::Handles& handles, FT_Long index) {
    const off_t size = ::lseek(handles.fd, 0, SEEK_END);
    if (size < 0)
        return FT_Err_Cannot_Open_Stream;
    handles.stream.size = static_cast<unsigned long>(size);
    handles.stream.descriptor.value = handles.fd;
    handles.stream.read = ReadAt;
    if (const FT_Error error = FT_Init_FreeType(&handles.library); error != 0)
        return error;
    FT_Open_Args args{};
    args.flags = FT_OPEN_STREAM;
    args.stream = &handles.stream;
    return FT_Open_Face(handles.library, &args, index, &handles.face);
}

Failure OpenFailure(FT_Error error, unsigned index) {
    if (error == FT_Err_Invalid_Argument && index > 0)
        return Failure{"the font file has no face " + std::to_string(index)};
    return Failure{std::string("not a font file that can be read: ") +
                   (FT_Error_String(error) != nullptr ? FT_Error_String(error) : "unknown format")};
}

}  // namespace

TrueTypeFont::TrueTypeFont(std::string name, double unitsPerEm, std::unique_ptr<Handles> handles)
    : OutlineFont(std::move(name), unitsPerEm), handles_(std::move(handles)) {}

TrueTypeFont::~TrueTypeFont() = default;

Result<std::shared_ptr<const TrueTypeFont>> TrueTypeFont::FromBytes(std::string bytes,
                                                                    unsigned index,
                                                                    const std::string& name) {
    auto handles = std::make_unique<Handles>();
    handles->bytes = std::move(bytes);
    if (FT_Init_FreeType(&handles->library) != 0)
        return Failure{"cannot start the font reader"};
    const auto* data = reinterpret_cast<const FT_Byte*>(handles->bytes.data());
    if (index > 0xFFFF)
        return Failure{"the font file has no face " + std::to_string(index)};
    const FT_Error error =
        FT_New_Memory_Face(handles->library, data, static_cast<FT_Long>(handles->bytes.size()),
                           static_cast<FT_Long>(index), &handles->face);
    if (error != 0)
        return OpenFailure(error, index);
    return Finish(std::move(handles), index, name);
}

Result<std::shared_ptr<const TrueTypeFont>> TrueTypeFont::FromDescriptor(int fd, unsigned index,
                                                                         const std::string& name) {
    auto handles = std::make_unique<Handles>();
    handles->fd = fd;
    if (index > 0xFFFF)
        return Failure{"the font file has no face " + std::to_string(index)};
    const FT_Error error = OpenStreamed(*handles, static_cast<FT_Long>(index));
    if (error == FT_Err_Cannot_Open_Stream)
        return Failure{std::string("cannot read the font file: ") + std::strerror(errno)};
    if (error != 0)
        return OpenFailure(error, index);
    return Finish(std::move(handles), index, name);
}

unsigned TrueTypeFont::CountFaces(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    Handles handles;
    handles.fd = fd;
    struct stat info {};
    // Face -1 only counts the faces.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || OpenStreamed(handles, -1) != 0)
        return 0;
    return handles.face->num_faces > 0 ? static_cast<unsigned>(handles.face->num_faces) : 0;
}

Result<std::shared_ptr<const TrueTypeFont>> TrueTypeFont::Finish(std::unique_ptr<Handles> handles,
                                                                 unsigned index,
                                                                 const std::string& name) {
    FT_Face face = handles->face;
    // FreeType reads the low 16 bits as the face and the rest as a named
    // instance: only a face of the file counts.
    if (static_cast<FT_Long>(index) >= face->num_faces) {
        return Failure{"the font file has " + std::to_string(face->num_faces) +
                       (face->num_faces == 1 ? " face" : " faces") + ", so no face " +
                       std::to_string(index)};
    }
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0)
        return Failure{"the font has no outlines"};
    const FT_F26Dot6 size = static_cast<FT_F26Dot6>(face->units_per_EM) * 64;
    if (FT_Set_Char_Size(face, size, size, 72, 72) != 0)
        return Failure{"the font cannot be read at its own size"};
    handles->hbFace = hb_face_create_for_tables(TableOf, handles.get(), nullptr);
    hb_face_set_index(handles->hbFace, index);
    hb_face_set_upem(handles->hbFace, face->units_per_EM);
    hb_face_set_glyph_count(handles->hbFace, static_cast<unsigned>(face->num_glyphs));
    handles->hbFont = hb_font_create(handles->hbFace);
    // Positions in font units, as the outlines are read.
    hb_font_set_scale(handles->hbFont, face->units_per_EM, face->units_per_EM);
    hb_font_make_immutable(handles->hbFont);

    std::string family = face->family_name != nullptr ? face->family_name : "";
    if (const std::string style = face->style_name != nullptr ? face->style_name : "";
        !family.empty() && !style.empty() && style != "Regular" && style != "Book") {
        family += ' ';
        family += style;
    }
    const double unitsPerEm = face->units_per_EM;
    std::shared_ptr<TrueTypeFont> font(
        new TrueTypeFont(family.empty() ? name : family, unitsPerEm, std::move(handles)));
    if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        os2 != nullptr && os2->version >= 2 && os2->sCapHeight > 0) {
        font->capHeight_ = os2->sCapHeight;
    }
    font->Prepare();
    return std::shared_ptr<const TrueTypeFont>(std::move(font));
}

bool TrueTypeFont::HasCharacter(char32_t c) const {
    return GlyphOf(c).has_value();
}

std::optional<std::uint32_t> TrueTypeFont::GlyphOf(char32_t c) const {
    hb_codepoint_t glyph = 0;
    if (hb_font_get_nominal_glyph(handles_->hbFont, c, &glyph) && glyph != 0)
        return glyph;
    return std::nullopt;
}

std::vector<ShapedGlyph> TrueTypeFont::Shape(std::u32string_view line) const {
    return ShapeLine(line, nullptr);
}

std::vector<char32_t> TrueTypeFont::Undrawn(std::u32string_view line) const {
    std::vector<char32_t> missing;
    (void)ShapeLine(line, &missing);
    return missing;
}

// The whole line is shaped, characters the font lacks included, so that a
// letter and a combining accent the font has only composed ("e" U+0301 as
// "é") are drawn; only what then falls to the missing glyph is left out.
std::vector<ShapedGlyph> TrueTypeFont::ShapeLine(std::u32string_view line,
                                                 std::vector<char32_t>* missing) const {
    std::vector<ShapedGlyph> shaped;
    if (line.empty())
        return shaped;
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf32(buffer, reinterpret_cast<const std::uint32_t*>(line.data()),
                        static_cast<int>(line.size()), 0, static_cast<int>(line.size()));
    hb_buffer_guess_segment_properties(buffer);
    // Left to right whatever the script: no reordering.
    hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
    // Contextual alternates stay on (HarfBuzz's default): connected scripts
    // keep their joins. Ligatures are off, so each letter is its own.
    static const hb_feature_t features[] = {
        {HB_TAG('k', 'e', 'r', 'n'), 1, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
        {HB_TAG('c', 'c', 'm', 'p'), 1, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
        {HB_TAG('m', 'a', 'r', 'k'), 1, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
        {HB_TAG('r', 'l', 'i', 'g'), 1, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
        {HB_TAG('l', 'i', 'g', 'a'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
        {HB_TAG('c', 'l', 'i', 'g'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
        {HB_TAG('d', 'l', 'i', 'g'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
    };
    hb_shape(handles_->hbFont, buffer, features, sizeof features / sizeof features[0]);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* position = hb_buffer_get_glyph_positions(buffer, &count);
    shaped.reserve(count);
    bool startsCharacter = true;
    for (unsigned i = 0; i < count; ++i) {
        const unsigned cluster = info[i].cluster < line.size() ? info[i].cluster : 0;
        if (i > 0 && info[i].cluster != info[i - 1].cluster)
            startsCharacter = true;
        if (info[i].codepoint == 0) {
            // The cluster's characters run up to where the next one starts
            // (clusters rise along a left-to-right run).
            if (missing != nullptr) {
                std::size_t end = line.size();
                for (unsigned j = i + 1; j < count; ++j) {
                    if (info[j].cluster != info[i].cluster) {
                        end = std::min<std::size_t>(info[j].cluster, line.size());
                        break;
                    }
                }
                for (std::size_t k = cluster; k < end; ++k) {
                    if (std::find(missing->begin(), missing->end(), line[k]) == missing->end())
                        missing->push_back(line[k]);
                }
            }
            continue;
        }
        shaped.push_back({info[i].codepoint, line[cluster],
                          static_cast<double>(position[i].x_advance),
                          static_cast<double>(position[i].x_offset),
                          static_cast<double>(position[i].y_offset), startsCharacter});
        startsCharacter = false;
    }
    hb_buffer_destroy(buffer);
    return shaped;
}

GlyphOutline TrueTypeFont::Decompose(std::uint32_t glyph, bool openContours) const {
    const std::lock_guard<std::mutex> guard(handles_->faceLock);
    FT_Face face = handles_->face;
    if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
        face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
        return {};
    }
    static const FT_Outline_Funcs funcs = {MoveTo, LineTo, ConicTo, CubicTo, 0, 0};
    Decomposed decomposed;
    if (FT_Outline_Decompose(&face->glyph->outline, &funcs, &decomposed) != 0)
        return {};
    if (openContours)
        OpenContours(decomposed.outline);
    return std::move(decomposed.outline);
}

GlyphOutline TrueTypeFont::ReadOutline(std::uint32_t glyph) const {
    return Decompose(glyph, IsSingleLine());
}

// Single-line when no contour of the H (or, lacking one, of I, l or 1) with
// two distinct points encloses area: an outline font's H is a contour
// enclosing area, a single-line font's is strokes. A stray point or a flat
// contour left over from hinting tells nothing.
bool TrueTypeFont::ClassifySingleLine() const {
    const double least = 1e-6 * UnitsPerEm() * UnitsPerEm();
    for (const char32_t c : {U'H', U'I', U'l', U'1'}) {
        const std::optional<std::uint32_t> glyph = GlyphOf(c);
        if (!glyph)
            continue;
        const GlyphOutline outline = Decompose(*glyph, false);
        bool strokes = false;
        for (const OutlineContour& contour : outline.Contours) {
            if (!HasTwoDistinctPoints(contour))
                continue;
            if (ContourArea(contour) > least)
                return false;
            strokes = true;
        }
        if (strokes)
            return true;
    }
    return false;
}
