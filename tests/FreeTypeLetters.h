/*
 * Reads glyphs through FreeType into V-carving shapes. Font opens the library and the face and
 * takes the unscaled H's top as the cap height. Letters then loads each character and passes its
 * outline through the four callbacks, which fill a Collector with pieces. It flattens each piece
 * into contour vertices, using Tangents and Turns to mark where the outline bends. Letters divides
 * by the cap height, so it is meaningful only once Ok() holds.
 */
#pragma once

// Letters of a TrueType or OpenType font as V-carving takes them, read
// with FreeType straight from the file: each glyph's contours flattened
// within a tolerance, its on-curve points marked as corners where the
// outline's direction turns, laid out on one line without kerning.

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "geometry/Carve.h"

namespace freetype_letters {

// One outline piece in font units: P[0] is the start and P[Order-1] the end, with Order-2 control
// points between them; entries past P[Order-1] stay zero.
struct Piece {
    int Order = 2;  // 2 a line, 3 a quadratic, 4 a cubic curve
    FT_Vector P[4]{};
};

// State shared by the decomposition callbacks: At is the point where each callback starts its
// piece, and it then moves to that piece's end.
struct Collector {
    std::vector<std::vector<Piece>> Contours;
    FT_Vector At{};
};

// Starts a new contour; the other callbacks append to the last one, so they rely on a move coming
// first in each contour. Returning 0 lets the decomposition go on.
inline int MoveTo(const FT_Vector* to, void* user) {
    auto* c = static_cast<Collector*>(user);
    c->Contours.emplace_back();
    c->At = *to;
    return 0;
}
inline int LineTo(const FT_Vector* to, void* user) {
    auto* c = static_cast<Collector*>(user);
    c->Contours.back().push_back({2, {c->At, *to, {}, {}}});
    c->At = *to;
    return 0;
}
inline int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
    auto* c = static_cast<Collector*>(user);
    c->Contours.back().push_back({3, {c->At, *control, *to, {}}});
    c->At = *to;
    return 0;
}
inline int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    auto* c = static_cast<Collector*>(user);
    c->Contours.back().push_back({4, {c->At, *c1, *c2, *to}});
    c->At = *to;
    return 0;
}

inline double X(const FT_Vector& v) {
    return static_cast<double>(v.x);
}
inline double Y(const FT_Vector& v) {
    return static_cast<double>(v.y);
}

// The direction leaving a piece's start and the one arriving at its end.
inline void Tangents(const Piece& piece, double out[2], double in[2]) {
    // When a curve's first control point coincides with its start, the tangent comes from the next
    // control point instead, since a zero vector has no direction; the end is treated the same
    // way.
    const FT_Vector& start = piece.P[0];
    const FT_Vector& end = piece.P[piece.Order - 1];
    const FT_Vector* first = &piece.P[1];
    if (piece.Order > 2 && X(*first) == X(start) && Y(*first) == Y(start))
        first = &piece.P[2];
    const FT_Vector* last = &piece.P[piece.Order - 2];
    if (piece.Order > 2 && X(*last) == X(end) && Y(*last) == Y(end))
        last = &piece.P[piece.Order - 3];
    out[0] = X(*first) - X(start), out[1] = Y(*first) - Y(start);
    in[0] = X(end) - X(*last), in[1] = Y(end) - Y(*last);
}

// Compares the normalised cross and dot products: a sine above 1e-3 (about 0.06 degrees) or a
// reversal counts as a corner, and so does a zero-length tangent.
inline bool Turns(const double in[2], const double out[2]) {
    const double a = std::hypot(in[0], in[1]), b = std::hypot(out[0], out[1]);
    if (a == 0 || b == 0)
        return true;
    const double cross = (in[0] * out[1] - in[1] * out[0]) / (a * b);
    const double dot = (in[0] * out[0] + in[1] * out[1]) / (a * b);
    return std::abs(cross) > 1e-3 || dot < 0;
}

class Font {
  public:
    explicit Font(const std::string& path) {
        // ok_ holds only when both the library and the face open; the cap height stays 0 if the H
        // does not load.
        ok_ =
            FT_Init_FreeType(&library_) == 0 && FT_New_Face(library_, path.c_str(), 0, &face_) == 0;
        if (ok_ && FT_Load_Char(face_, 'H', FT_LOAD_NO_SCALE) == 0) {
            FT_BBox box;
            FT_Outline_Get_CBox(&face_->glyph->outline, &box);
            capHeight_ = static_cast<double>(box.yMax);
        }
    }
    // Each handle is released only if it was made, the face before the library it came from.
    ~Font() {
        if (face_ != nullptr)
            FT_Done_Face(face_);
        if (library_ != nullptr)
            FT_Done_FreeType(library_);
    }
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // A font without an H, or with an H that reaches no higher than 0, is not Ok.
    bool Ok() const { return ok_ && capHeight_ > 0; }

    // The text's letters, the H `height` tall, from (x, y); curves within
    // `tolerance` drawing units.
    std::vector<CarveShape> Letters(const std::string& text, double height, double x, double y,
                                    double tolerance) const {
        std::vector<CarveShape> letters;
        // Converts font units to drawing units: with a cap height of 1456 units and a height of
        // 10, one unit is about 0.00687.
        const double scale = height / capHeight_;
        double pen = x;
        for (const char character : text) {
            // Characters go in byte by byte, so a multibyte UTF-8 letter loads as separate bytes.
            // A byte that fails to load is skipped without moving the pen.
            if (FT_Load_Char(face_, static_cast<unsigned char>(character), FT_LOAD_NO_SCALE) != 0)
                continue;
            Collector collector;
            // With zero shift and delta, the callbacks get the outline's own font-unit
            // coordinates.
            FT_Outline_Funcs funcs{MoveTo, LineTo, ConicTo, CubicTo, 0, 0};
            FT_Outline_Decompose(&face_->glyph->outline, &funcs, &collector);
            CarveShape letter;
            for (std::vector<Piece>& pieces : collector.Contours) {
                // The closing line FreeType adds can be empty.
                std::erase_if(pieces, [](const Piece& piece) {
                    return piece.Order == 2 && piece.P[0].x == piece.P[1].x &&
                           piece.P[0].y == piece.P[1].y;
                });
                CarveContour contour;
                // Each piece gives its start point and, if it is a curve, interior samples. Its
                // end is the next piece's start, so the contour closes without repeating its first
                // point.
                for (std::size_t i = 0; i < pieces.size(); ++i) {
                    const Piece& piece = pieces[i];
                    double out[2], ignore[2], before[2];
                    Tangents(piece, out, ignore);
                    // The piece before this one, which wraps to the last piece for the first,
                    // gives the direction that arrives at this start.
                    Tangents(pieces[(i + pieces.size() - 1) % pieces.size()], ignore, before);
                    auto put = [&](double px, double py, bool corner) {
                        contour.push_back({pen + px * scale, y + py * scale, corner});
                    };
                    put(X(piece.P[0]), Y(piece.P[0]), Turns(before, out));
                    if (piece.Order == 2)
                        continue;
                    // Second differences bound how far a chord strays.
                    double bend = 0;
                    for (int k = 0; k + 2 < piece.Order; ++k)
                        bend = std::max(
                            bend,
                            std::hypot(X(piece.P[k]) - 2 * X(piece.P[k + 1]) + X(piece.P[k + 2]),
                                       Y(piece.P[k]) - 2 * Y(piece.P[k + 1]) + Y(piece.P[k + 2])));
                    // A degree-n Bezier's second derivative is bounded by n(n-1) times its largest
                    // second difference, and a chord strays at most one eighth of that times the
                    // span squared. Example: a quadratic with bend 200, scale 0.01 and tolerance
                    // 0.01 gives ceil(sqrt(2·1·2/0.08)) = ceil(7.07) = 8 segments.
                    const double order = piece.Order - 1;
                    const int count = std::max(
                        1, static_cast<int>(std::ceil(
                               std::sqrt(order * (order - 1) * bend * scale / (8 * tolerance)))));
                    // Samples at t = s/count for s from 1 to count-1; t = 0 was already put as the
                    // start, and t = 1 is the next piece's start.
                    for (int s = 1; s < count; ++s) {
                        const double t = static_cast<double>(s) / count, u = 1 - t;
                        double px, py;
                        if (piece.Order == 3) {
                            px = u * u * X(piece.P[0]) + 2 * u * t * X(piece.P[1]) +
                                 t * t * X(piece.P[2]);
                            py = u * u * Y(piece.P[0]) + 2 * u * t * Y(piece.P[1]) +
                                 t * t * Y(piece.P[2]);
                        } else {
                            px = u * u * u * X(piece.P[0]) + 3 * u * u * t * X(piece.P[1]) +
                                 3 * u * t * t * X(piece.P[2]) + t * t * t * X(piece.P[3]);
                            py = u * u * u * Y(piece.P[0]) + 3 * u * u * t * Y(piece.P[1]) +
                                 3 * u * t * t * Y(piece.P[2]) + t * t * t * Y(piece.P[3]);
                        }
                        put(px, py, false);
                    }
                }
                // A contour with fewer than three points encloses nothing and is dropped. A glyph
                // left with no contours gives no shape but still advances the pen.
                if (contour.size() >= 3)
                    letter.push_back(std::move(contour));
            }
            if (!letter.empty())
                letters.push_back(std::move(letter));
            // Under FT_LOAD_NO_SCALE the advance is in font units, so it is scaled like the
            // points.
            pen += static_cast<double>(face_->glyph->advance.x) * scale;
        }
        return letters;
    }

  private:
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
    bool ok_ = false;
    // In font units; 0 until an H has loaded.
    double capHeight_ = 0.0;
};

}  // namespace freetype_letters
