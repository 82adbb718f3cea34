#include "font/TrueTypeFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include <hb.h>

// The file's bytes stay with the font: FreeType and HarfBuzz read them in
// place. The FreeType face is only used under the glyph cache's lock;
// HarfBuzz's font is immutable and shapes from any thread.
struct TrueTypeFont::Handles {
    std::string bytes;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    hb_blob_t* blob = nullptr;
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
        if (blob != nullptr)
            hb_blob_destroy(blob);
        if (face != nullptr)
            FT_Done_Face(face);
        if (library != nullptr)
            FT_Done_FreeType(library);
    }
};

namespace {

struct Decomposed {
    GlyphOutline outline;
    OutlinePoint at;
};

OutlinePoint PointOf(const FT_Vector* v) {
    return {static_cast<double>(v->x), static_cast<double>(v->y)};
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
    contour.Closed = true;  // every contour of these fonts is closed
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
    const FT_Error error =
        FT_New_Memory_Face(handles->library, data, static_cast<FT_Long>(handles->bytes.size()),
                           static_cast<FT_Long>(index), &handles->face);
    if (error != 0) {
        if (error == FT_Err_Invalid_Argument && index > 0)
            return Failure{"the font file has no face " + std::to_string(index)};
        return Failure{
            std::string("not a font file that can be read: ") +
            (FT_Error_String(error) != nullptr ? FT_Error_String(error) : "unknown format")};
    }
    FT_Face face = handles->face;
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0)
        return Failure{"the font has no outlines"};
    handles->blob =
        hb_blob_create(handles->bytes.data(), static_cast<unsigned>(handles->bytes.size()),
                       HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    handles->hbFace = hb_face_create(handles->blob, index);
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
    font->MeasureTextHeight();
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
    std::vector<ShapedGlyph> shaped;
    if (line.empty())
        return shaped;
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf32(buffer, reinterpret_cast<const std::uint32_t*>(line.data()),
                        static_cast<int>(line.size()), 0, static_cast<int>(line.size()));
    hb_buffer_guess_segment_properties(buffer);
    // Left to right whatever the script: no reordering.
    hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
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
    for (unsigned i = 0; i < count; ++i) {
        const unsigned cluster = info[i].cluster < line.size() ? info[i].cluster : 0;
        shaped.push_back(
            {info[i].codepoint, line[cluster], static_cast<double>(position[i].x_advance),
             static_cast<double>(position[i].x_offset), static_cast<double>(position[i].y_offset),
             i == 0 || info[i].cluster != info[i - 1].cluster});
    }
    hb_buffer_destroy(buffer);
    return shaped;
}

GlyphOutline TrueTypeFont::ReadOutline(std::uint32_t glyph) const {
    FT_Face face = handles_->face;
    if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) !=
            0 ||
        face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
        return {};
    }
    static const FT_Outline_Funcs funcs = {MoveTo, LineTo, ConicTo, CubicTo, 0, 0};
    Decomposed decomposed;
    if (FT_Outline_Decompose(&face->glyph->outline, &funcs, &decomposed) != 0)
        return {};
    return std::move(decomposed.outline);
}
