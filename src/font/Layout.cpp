/*
 * Lays text out as line segments or, for V-carving, as closed polygons, from either a character
 * file's glyph table or an outline font. Layouter splits the text into lines, gives each line a
 * baseline from line spacing and vertical alignment and a starting pen from horizontal alignment,
 * and leaves drawing the line to a subclass. TableLayouter scales table strokes by height/21,
 * OutlineLayouter shapes each line through the font and draws flattened glyphs, and ClosedLayouter
 * collects placed glyph contours. Stroke segments go through Place, which bends them onto an arc
 * when a radius is set, then through the mirror when mirroring, then to the caller's sink. Every
 * coordinate is checked for finiteness, so an overflow comes back as a failure naming the
 * character.
 */
#include "font/Layout.h"

#include <array>
#include <charconv>
#include <cmath>
#include <new>
#include <string>
#include <vector>

#include "base/Latin1.h"
#include "font/Arc.h"
#include "font/Font.h"

namespace {

// The character as UTF-8 for a message, with its code.
std::string CharacterName(char32_t code) {
    // Code 65 gives "\"A\" (code 65)".
    std::string name = "\"";
    name += EncodeUtf8(code);
    name += "\" (code ";
    name += std::to_string(static_cast<unsigned long>(code));
    name += ')';
    return name;
}

Failure DefinitionOverflow(char32_t code) {
    return {"Overflow: a number in the definition of " + CharacterName(code) +
            " is beyond the range of numbers"};
}

Failure PlacementOverflow(char32_t code) {
    return {"Overflow: placing " + CharacterName(code) +
            " leaves the range of numbers; the text height or position is too large"};
}

// A number to three significant figures; rounded up where it is a bound
// the user may type back.
std::string Figures(double value, bool up) {
    char text[32];
    auto shown = [&](double v, int figures) {
        return std::string(
            text,
            std::to_chars(text, text + sizeof text, v, std::chars_format::general, figures).ptr);
    };
    // Not rounded up: general format with three figures, so 0.012345 shows as "0.0123".
    if (!up)
        return shown(value, 3);
    // The step is one unit in the third significant figure. For 0.012345, log10 is about -1.9, the
    // floor is -2, and the step is 1e-4; ceil gives 124 steps, shown as "0.0124", which is not
    // below the value and so is returned.
    const double step = std::pow(10.0, std::floor(std::log10(value)) - 2);
    // For zero, negative or non-finite values there is no usable step, so the shortest exact form
    // is printed instead.
    if (!(step > 0.0) || !std::isfinite(value / step))
        return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
    // Printing to three figures may round below the value, so the text is read back and the count
    // goes up one step at a time until the text is at least the value.
    for (double units = std::ceil(value / step);; ++units) {
        const std::string rounded = shown(units * step, 3);
        double back = 0.0;
        std::from_chars(rounded.data(), rounded.data() + rounded.size(), back);
        if (back >= value)
            return rounded;
    }
}

bool Finite(const Segment& s) {
    return std::isfinite(s.Start.X) && std::isfinite(s.Start.Y) && std::isfinite(s.End.X) &&
           std::isfinite(s.End.Y);
}

// The lines of a text: CR LF, LF and CR each end one. Without line breaks
// (the one-line layout) the whole text is one line and breaks are dropped
// like any other control code.
std::vector<std::string_view> SplitLines(std::string_view text, bool lineBreaks) {
    // "a\r\nb\rc\n" gives "a", "b", "c" and an empty last line: a trailing break leaves an empty
    // line after it.
    std::vector<std::string_view> lines;
    if (!lineBreaks) {
        lines.push_back(text);
        return lines;
    }
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n')
            continue;
        lines.push_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    lines.push_back(text.substr(start));
    return lines;
}

// Mirrors a segment about the vertical through the anchor, then hands it on.
class MirrorSink : public SegmentSink {
  public:
    MirrorSink(double anchorX, char32_t& code, SegmentSink& next)
        : twiceAnchorX_(2.0 * anchorX), code_(code), next_(next) {}
    // x becomes 2a - x and Z becomes 0: with the anchor at 10, x = 13 becomes 7.
    Status Add(const Segment& s) override {
        const Segment mirrored{{twiceAnchorX_ - s.Start.X, s.Start.Y, 0.0},
                               {twiceAnchorX_ - s.End.X, s.End.Y, 0.0}};
        if (!Finite(mirrored))
            return PlacementOverflow(code_);
        return next_.Add(mirrored);
    }

  private:
    double twiceAnchorX_;
    char32_t& code_;  // the character being placed, for the message
    SegmentSink& next_;
};

// Stands the lines of a text about the anchor; the font's kind lays out
// each line.
class Layouter {
  public:
    // `out_` is either the mirror or the caller's sink, fixed at construction. `layout` is held by
    // reference, so it must outlive the layouter.
    Layouter(double height, double anchorX, double anchorY, const TextLayout& layout,
             SegmentSink& sink)
        : height_(height),
          anchorX_(anchorX),
          anchorY_(anchorY),
          layout_(layout),
          mirror_(anchorX, code_, sink),
          out_(layout.Mirror ? static_cast<SegmentSink&>(mirror_) : sink) {}
    virtual ~Layouter() = default;
    Layouter(const Layouter&) = delete;
    Layouter& operator=(const Layouter&) = delete;

    Status Run(std::string_view text, bool lineBreaks) {
        text_ = text;
        // Height enters only through Scale, so checking Scale and the anchor up front catches an
        // overflowing height or position before any line is drawn.
        if (!std::isfinite(Scale()) || !std::isfinite(anchorX_) || !std::isfinite(anchorY_)) {
            return Failure{"Overflow: the text height or position is beyond the range of numbers"};
        }
        const std::vector<std::string_view> lines = SplitLines(text, lineBreaks);
        for (std::size_t k = 0; k < lines.size(); ++k) {
            const double baseline = Baseline(anchorY_, k, lines.size());
            double penX = anchorX_;
            // Alignment shifts the pen by the line's width: centred at anchor 100 with width 30
            // the pen starts at 85, and right-aligned at 70.
            if (layout_.Align != HorizontalAlign::Left) {
                const double width = LineWidth(lines[k]);
                penX += layout_.Align == HorizontalAlign::Centre ? -width / 2.0 : -width;
            }
            // The first failing line stops the run; segments already handed to the sink stay
            // there.
            if (Status laid = LayOutLine(lines[k], penX, baseline); !laid)
                return laid;
        }
        return {};
    }

    // The width and baseline of every line, for a layout at the origin.
    std::vector<LineMeasure> Measure(std::string_view text) {
        // Always splits at line breaks, whatever layout Run would use, and measures about an
        // anchor at 0.
        const std::vector<std::string_view> lines = SplitLines(text, true);
        std::vector<LineMeasure> measures;
        measures.reserve(lines.size());
        for (std::size_t k = 0; k < lines.size(); ++k)
            measures.push_back({LineWidth(lines[k]), Baseline(0.0, k, lines.size())});
        return measures;
    }

  protected:
    // Font units to drawing units.
    virtual double Scale() const = 0;
    // The advances the pen makes over the line, up to the end of the last
    // character's own advance: the spacing after it is no part of the line.
    virtual double LineWidth(std::string_view line) = 0;
    virtual Status LayOutLine(std::string_view line, double penX, double baseline) = 0;

    // The baseline of line k of `count` for a first baseline at `anchorY`.
    double Baseline(double anchorY, std::size_t k, std::size_t count) const {
        const double pitch = layout_.LineSpacing * height_;
        // Zero terms are left out, not added: the first line of a plain
        // layout stands exactly on the anchor, bit for bit.
        double baseline = anchorY;
        if (k > 0)
            baseline -= static_cast<double>(k) * pitch;
        if (layout_.VAlign == VerticalAlign::Top) {
            // Top moves every line down by the text height.
            baseline += -height_;
        } else if (layout_.VAlign == VerticalAlign::Middle) {
            baseline += (static_cast<double>(count - 1) * pitch - height_) / 2.0;
        }
        return baseline;
    }

    Status Place(const Segment& segment) {
        // A radius of 0 means straight text. Bent pieces go to `out_`, so mirroring comes after
        // bending.
        if (layout_.ArcRadius != 0.0)
            return BendOntoArc(segment, anchorX_, anchorY_, layout_.ArcRadius,
                               layout_.ChordTolerance, out_);
        return out_.Add(segment);
    }

    double height_;
    double anchorX_;
    double anchorY_;
    const TextLayout& layout_;
    // Set before each character is placed, so the mirror's and the overflow messages name it.
    char32_t code_ = 0;  // the character being placed
    // Kept so TooFine can reshape the whole text.
    std::string_view text_;

  private:
    MirrorSink mirror_;
    SegmentSink& out_;
};

// A character file's glyphs: 21 font units are the text height.
class TableLayouter : public Layouter {
  public:
    // 21 font units make the height: a height of 4.2 gives a scale of 0.2.
    TableLayouter(double height, double anchorX, double anchorY, const TextLayout& layout,
                  const GlyphTable& glyphs, SegmentSink& sink)
        : Layouter(height, anchorX, anchorY, layout, sink),
          scale_(height / 21.0),
          glyphs_(glyphs) {}

  private:
    double Scale() const override { return scale_; }

    // Only drawn codes with a non-empty definition count. Advance adds the spacing to each of
    // them, and one spacing is taken off so none follows the last. For "AB" with advances 10 and
    // 12, scale 0.2, spacing 0.1 and height 4.2: 2.42 + 2.82 - 0.42 = 4.82.
    double LineWidth(std::string_view line) override {
        double width = 0.0;
        bool any = false;
        for (const char c : line) {
            const auto code = static_cast<unsigned char>(c);
            if (IsDrawnCode(code) && !glyphs_.Glyphs[code].empty()) {
                width += Advance(code);
                any = true;
            }
        }
        if (any && layout_.LetterSpacing != 0.0)
            width -= layout_.LetterSpacing * height_;
        return width;
    }

    double Advance(unsigned char code) const {
        const GlyphStrokes& glyph = StrokesOf(glyphs_, code);
        // An out-of-range advance counts as 0 for width; LayOutLine refuses such a glyph instead.
        const double advance = glyph.AdvanceOverflows ? 0.0 : glyph.Advance * scale_;
        if (layout_.LetterSpacing == 0.0 || glyphs_.Glyphs[code].empty())
            return advance;
        return advance + layout_.LetterSpacing * height_;
    }

    Status LayOutLine(std::string_view line, double penX, double baseline) override {
        for (const char c : line) {
            const auto code = static_cast<unsigned char>(c);
            // Set even for codes that are skipped, so any message names the character last
            // reached.
            code_ = code;
            if (!IsDrawnCode(code))
                continue;
            const GlyphStrokes& glyph = StrokesOf(glyphs_, code);
            // Checked before any piece is placed, so a glyph with a bad advance draws nothing.
            if (glyph.AdvanceOverflows)
                return DefinitionOverflow(code_);
            const double advance = Advance(code);
            if (!std::isfinite(advance))
                return PlacementOverflow(code_);
            for (const GlyphStrokes::Piece& piece : glyph.Pieces) {
                // Font units are scaled, then shifted by the pen and the baseline, with y kept
                // pointing up as in the font.
                const Segment segment{
                    {piece.StartX * scale_ + penX, piece.StartY * scale_ + baseline, 0.0},
                    {piece.EndX * scale_ + penX, piece.EndY * scale_ + baseline, 0.0}};
                if (!Finite(segment))
                    return PlacementOverflow(code_);
                if (Status placed = Place(segment); !placed)
                    return placed;
            }
            // Reported only after this glyph's good pieces are placed, so the segments before the
            // bad number are kept.
            if (glyph.PiecesOverflow)
                return DefinitionOverflow(code_);
            penX += advance;
            if (!std::isfinite(penX))
                return PlacementOverflow(code_);
        }
        return {};
    }

    double scale_;
    const GlyphTable& glyphs_;
};

// An outline font's glyphs: the font's text height is the text height, and
// curves are cut into pieces within the chord tolerance of the drawing.
class OutlineLayouter : public Layouter {
  public:
    OutlineLayouter(double height, double anchorX, double anchorY, const TextLayout& layout,
                    const OutlineFont& font, SegmentSink& sink)
        : Layouter(height, anchorX, anchorY, layout, sink),
          scale_(height / font.TextHeight()),
          font_(font) {
        // The tolerance is in font units: a chord tolerance of 0.01 at scale 0.005 is 2 units. A
        // zero height gives an infinite tolerance, which is capped at units per em.
        tolerance_ = layout.ChordTolerance / std::abs(scale_);
        // A text of no height needs no detail.
        if (!std::isfinite(tolerance_) || tolerance_ > font.UnitsPerEm())
            tolerance_ = font.UnitsPerEm();
    }

  private:
    double Scale() const override { return scale_; }

    const std::vector<ShapedGlyph>& Shaped(std::string_view line) {
        // One line's shaping is cached, keyed by the view's start and length. LineWidth and
        // LayOutLine on the same line share it, because lines are views into the same text.
        if (shapedFor_ != line.data() || shapedSize_ != line.size()) {
            std::u32string drawn;
            // What the font lacks is shaped too: it may compose with its
            // neighbours into a glyph the font has.
            for (const char32_t c : DecodeUtf8(line)) {
                if (IsDrawnCodePoint(c))
                    drawn += c;
            }
            shaped_ = font_.Shape(drawn);
            shapedFor_ = line.data();
            shapedSize_ = line.size();
        }
        return shaped_;
    }

    double Advance(const ShapedGlyph& glyph) const {
        const double advance = glyph.Advance * scale_;
        // Spacing goes only on glyphs that start a character, so a glyph that continues one gets
        // none.
        if (layout_.LetterSpacing == 0.0 || !glyph.StartsCharacter)
            return advance;
        return advance + layout_.LetterSpacing * height_;
    }

    double LineWidth(std::string_view line) override {
        double width = 0.0;
        bool any = false;
        for (const ShapedGlyph& glyph : Shaped(line)) {
            width += Advance(glyph);
            any = any || glyph.StartsCharacter;
        }
        // As for table glyphs, the spacing after the last character is taken off again.
        if (any && layout_.LetterSpacing != 0.0)
            width -= layout_.LetterSpacing * height_;
        return width;
    }

    Status LayOutLine(std::string_view line, double penX, double baseline) override {
        for (const ShapedGlyph& glyph : Shaped(line)) {
            code_ = glyph.Character;
            const double advance = Advance(glyph);
            // Offsets move the glyph but not the pen, which advances by the glyph's advance alone.
            const double x = penX + glyph.OffsetX * scale_;
            const double y = baseline + glyph.OffsetY * scale_;
            if (!std::isfinite(advance) || !std::isfinite(x) || !std::isfinite(y))
                return PlacementOverflow(code_);
            if (Status drawn = DrawGlyph(glyph.Glyph, x, y); !drawn)
                return drawn;
            penX += advance;
            if (!std::isfinite(penX))
                return PlacementOverflow(code_);
        }
        return {};
    }

  protected:
    // Draws one glyph with its origin at (x, y).
    virtual Status DrawGlyph(std::uint32_t glyph, double x, double y) {
        // Flattened at the layouter's tolerance. PiecesCapped means some curve needed more pieces
        // than the limit.
        const std::shared_ptr<const FlatGlyph> strokes = font_.Strokes(glyph, tolerance_);
        if (strokes->PiecesCapped)
            return TooFine();
        for (const GlyphStrokes::Piece& piece : strokes->Pieces) {
            const Segment segment{{piece.StartX * scale_ + x, piece.StartY * scale_ + y, 0.0},
                                  {piece.EndX * scale_ + x, piece.EndY * scale_ + y, 0.0}};
            if (!Finite(segment))
                return PlacementOverflow(code_);
            if (Status placed = Place(segment); !placed)
                return placed;
        }
        return {};
    }

    // A curve would need more pieces than it is given: the tolerance is
    // refused, naming the smallest that serves every glyph of the text.
    Failure TooFine() {
        // Reshapes every line of the text and keeps the largest SmallestTolerance, so one value
        // serves every glyph. It is then scaled to drawing units with a tiny margin and rounded
        // up: 3 units at scale 0.005 gives "0.0151".
        double smallest = 0.0;
        for (const std::string_view line : SplitLines(text_, true)) {
            for (const ShapedGlyph& glyph : Shaped(line)) {
                smallest =
                    std::max(smallest, font_.Strokes(glyph.Glyph, tolerance_)->SmallestTolerance);
            }
        }
        std::string message = "Curve tolerance " + Figures(layout_.ChordTolerance, false) +
                              " is finer than this text's curves can be cut in this font (at "
                              "most 1,024 pieces a curve): ";
        const double drawn = smallest * std::abs(scale_) * (1 + 1e-9);
        // A smallest tolerance beyond units per em, NaN, infinite or zero offers no value to type.
        if (!(smallest <= font_.UnitsPerEm()) || !std::isfinite(drawn) || !(drawn > 0.0))
            return Failure{message + "its curves are too large for any tolerance."};
        return Failure{message + "the smallest that works is " + Figures(drawn, true) + "."};
    }

    double scale_;
    double tolerance_;
    const OutlineFont& font_;

  private:
    std::vector<ShapedGlyph> shaped_;
    const char* shapedFor_ = nullptr;
    std::size_t shapedSize_ = 0;
};

// Discards segments, for measuring and for ClosedLayouter, whose output goes to its shapes
// instead.
class NullSink : public SegmentSink {
  public:
    Status Add(const Segment&) override { return {}; }
};

// Collects the points of a bent edge after its start.
class BentPoints : public SegmentSink {
  public:
    explicit BentPoints(std::vector<Point3D>& points) : points_(points) {}
    Status Add(const Segment& s) override {
        // The first segment gives its start and end and later ones only their end, so the points
        // run once from the edge's start to its end.
        if (points_.empty())
            points_.push_back(s.Start);
        points_.push_back(s.End);
        return {};
    }

  private:
    std::vector<Point3D>& points_;
};

// An outline font's glyphs as closed polygons, one shape per glyph, placed
// exactly as the strokes are: the same scale and pen, then the arc, then
// the mirror.
class ClosedLayouter : public OutlineLayouter {
  public:
    // Strokes drawn through the base go to the null sink. Mirroring and bending are done by hand
    // in DrawGlyph instead.
    ClosedLayouter(double height, double anchorX, double anchorY, const TextLayout& layout,
                   const OutlineFont& font, NullSink& none, std::vector<CarveShape>& shapes,
                   std::vector<char32_t>* characters)
        : OutlineLayouter(height, anchorX, anchorY, layout, font, none),
          shapes_(shapes),
          characters_(characters) {}

  private:
    // Placed in the same order as strokes: scale and position, then bend, then mirror. A glyph
    // with no contours, such as a space, adds neither a shape nor a character, so `characters_`
    // stays parallel to `shapes_`.
    Status DrawGlyph(std::uint32_t glyph, double x, double y) override {
        const std::shared_ptr<const ClosedGlyph> closed = font_.Contours(glyph, tolerance_);
        if (closed->PiecesCapped)
            return TooFine();
        CarveShape shape;
        for (const CarveContour& contour : closed->Contours) {
            CarveContour placed;
            placed.reserve(contour.size());
            for (const CarveVertex& v : contour)
                placed.push_back({v.X * scale_ + x, v.Y * scale_ + y, v.Corner});
            if (layout_.ArcRadius != 0.0) {
                if (Status bent = Bend(placed); !bent)
                    return bent;
            }
            for (CarveVertex& v : placed) {
                if (layout_.Mirror)
                    v.X = 2.0 * anchorX_ - v.X;
                if (!std::isfinite(v.X) || !std::isfinite(v.Y))
                    return PlacementOverflow(code_);
            }
            shape.push_back(std::move(placed));
        }
        if (!shape.empty()) {
            shapes_.push_back(std::move(shape));
            if (characters_ != nullptr)
                characters_->push_back(code_);
        }
        return {};
    }

    // Bends each edge onto the arc in as many pieces as a stroke would be:
    // the points between an edge's ends are never corners.
    Status Bend(CarveContour& contour) {
        CarveContour bent;
        std::vector<Point3D> points;
        for (std::size_t i = 0; i < contour.size(); ++i) {
            const CarveVertex& from = contour[i];
            // The last vertex's edge wraps back to the first, closing the contour.
            const CarveVertex& to = contour[(i + 1) % contour.size()];
            points.clear();
            BentPoints collect(points);
            const Status done =
                BendOntoArc({{from.X, from.Y, 0.0}, {to.X, to.Y, 0.0}}, anchorX_, anchorY_,
                            layout_.ArcRadius, layout_.ChordTolerance, collect);
            if (!done)
                return done;
            // Each bent edge keeps every point but its last, which is the next edge's first. A
            // square whose edges bend into 3 pieces each keeps 4 × 3 = 12 vertices. Only the
            // edge's start keeps its corner flag.
            bent.push_back({points.front().X, points.front().Y, from.Corner});
            for (std::size_t k = 1; k + 1 < points.size(); ++k)
                bent.push_back({points[k].X, points[k].Y, false});
        }
        contour = std::move(bent);
        return {};
    }

    std::vector<CarveShape>& shapes_;
    std::vector<char32_t>* characters_;
};

// How many segments a straight layout makes, so the list grows once.
std::size_t ExpectedSegments(std::string_view text, const GlyphTable& glyphs) {
    // One extra element is counted for the spare, plus each drawn character's pieces. Reading the
    // strokes here fills the table's cache ahead of layout.
    std::size_t expected = 1;
    for (const char c : text) {
        const auto code = static_cast<unsigned char>(c);
        if (IsDrawnCode(code))
            expected += StrokesOf(glyphs, code).Pieces.size();
    }
    return expected;
}

Status LayOutIntoList(std::string_view text, double height, double anchorX, double anchorY,
                      const TextLayout& layout, bool lineBreaks, const GlyphTable& glyphs,
                      SegmentList& segments) {
    try {
        // The list is reset before reserving, and running out of memory while reserving is caught
        // below like any other allocation.
        ResetToSpare(segments);
        segments.Elements.reserve(ExpectedSegments(text, glyphs));
        SegmentListSink sink(segments);
        return TableLayouter(height, anchorX, anchorY, layout, glyphs, sink).Run(text, lineBreaks);
    } catch (const std::bad_alloc&) {
        return Failure{"Out of memory: the text is too long to lay out"};
    }
}

}  // namespace

std::vector<LineMeasure> MeasureLines(std::string_view text, double height,
                                      const TextLayout& layout, const GlyphTable& glyphs) {
    NullSink none;
    // A null sink with an anchor at the origin: only widths and baselines are produced.
    return TableLayouter(height, 0.0, 0.0, layout, glyphs, none).Measure(text);
}

Status StringToGeometry(std::string_view text, double height, double anchorX, double anchorY,
                        const GlyphTable& glyphs, SegmentList& segments) {
    // The default layout with no line breaks: breaks are dropped like other control codes.
    return LayOutIntoList(text, height, anchorX, anchorY, TextLayout{}, false, glyphs, segments);
}

Status LayOutText(std::string_view text, double height, double anchorX, double anchorY,
                  const TextLayout& layout, const GlyphTable& glyphs, SegmentList& segments) {
    return LayOutIntoList(text, height, anchorX, anchorY, layout, true, glyphs, segments);
}

Status LayOutText(std::string_view text, double height, double anchorX, double anchorY,
                  const TextLayout& layout, const GlyphTable& glyphs, SegmentSink& sink) {
    try {
        return TableLayouter(height, anchorX, anchorY, layout, glyphs, sink).Run(text, true);
    } catch (const std::bad_alloc&) {
        return Failure{"Out of memory: the text is too long to lay out"};
    }
}

std::vector<LineMeasure> MeasureLines(std::string_view text, double height,
                                      const TextLayout& layout, const Font& font) {
    // A table font takes the table path. A font with neither a table nor outlines measures no
    // lines.
    if (const GlyphTable* table = font.Table())
        return MeasureLines(text, height, layout, *table);
    NullSink none;
    if (const OutlineFont* outlines = font.Outlines())
        return OutlineLayouter(height, 0.0, 0.0, layout, *outlines, none).Measure(text);
    return {};
}

Status LayOutText(std::string_view text, double height, double anchorX, double anchorY,
                  const TextLayout& layout, const Font& font, SegmentSink& sink) {
    if (const GlyphTable* table = font.Table())
        return LayOutText(text, height, anchorX, anchorY, layout, *table, sink);
    if (const OutlineFont* outlines = font.Outlines()) {
        try {
            return OutlineLayouter(height, anchorX, anchorY, layout, *outlines, sink)
                .Run(text, true);
        } catch (const std::bad_alloc&) {
            return Failure{"Out of memory: the text is too long to lay out"};
        }
    }
    // A font with neither a table nor outlines draws nothing and succeeds.
    return {};
}

Status LayOutText(std::string_view text, double height, double anchorX, double anchorY,
                  const TextLayout& layout, const Font& font, SegmentList& segments) {
    // A table font goes through the list path, which reserves room first; outline fonts reset the
    // list and add to it through a sink.
    if (const GlyphTable* table = font.Table())
        return LayOutText(text, height, anchorX, anchorY, layout, *table, segments);
    try {
        ResetToSpare(segments);
        SegmentListSink sink(segments);
        return LayOutText(text, height, anchorX, anchorY, layout, font, sink);
    } catch (const std::bad_alloc&) {
        return Failure{"Out of memory: the text is too long to lay out"};
    }
}

Status CheckCarvable(const Font& font, std::string_view fontName) {
    const OutlineFont* outlines = font.Outlines();
    // Only an outline font that is not single-line passes; everything else gets a failure naming
    // the font.
    if (outlines != nullptr && !outlines->IsSingleLine())
        return {};
    if (!font.Loaded())
        return Failure{"No font is loaded: V-carving needs a font of closed outlines"};
    std::string name(fontName);
    // With no name given, the outline font's own name or "the character file" is used.
    if (name.empty())
        name = outlines != nullptr ? outlines->Name() : "the character file";
    const char* kind =
        outlines != nullptr ? " is a single-line font" : " is a character file of strokes";
    return Failure{name + kind + ": V-carving needs closed outlines"};
}

Result<std::vector<CarveShape>> LayOutClosedOutlines(std::string_view text, double height,
                                                     double anchorX, double anchorY,
                                                     const TextLayout& layout, const Font& font,
                                                     std::vector<char32_t>* characters) {
    // No name is given, so the message uses the font's own name.
    if (Status carvable = CheckCarvable(font, {}); !carvable)
        return carvable.Error();
    try {
        std::vector<CarveShape> shapes;
        NullSink none;
        // CheckCarvable succeeds only when the font has outlines, so the pointer is not null here.
        ClosedLayouter layouter(height, anchorX, anchorY, layout, *font.Outlines(), none, shapes,
                                characters);
        if (Status laid = layouter.Run(text, true); !laid)
            return laid.Error();
        return shapes;
    } catch (const std::bad_alloc&) {
        return Failure{"Out of memory: the text is too long to lay out"};
    }
}

Status CheckGlyphsOf(std::string_view text, const GlyphTable& glyphs) {
    // Each code is checked once: "AAA" reads A a single time.
    std::array<bool, GlyphTable::kSize> checked{};
    for (const char c : text) {
        const auto code = static_cast<unsigned char>(c);
        if (checked[code] || !IsDrawnCode(code))
            continue;
        checked[code] = true;
        const GlyphStrokes& glyph = StrokesOf(glyphs, code);
        // Checks every number for finiteness without placing anything, together with the overflow
        // flags recorded at reading.
        bool finite = std::isfinite(glyph.Advance);
        for (const GlyphStrokes::Piece& piece : glyph.Pieces) {
            finite = finite && std::isfinite(piece.StartX) && std::isfinite(piece.StartY) &&
                     std::isfinite(piece.EndX) && std::isfinite(piece.EndY);
        }
        if (glyph.AdvanceOverflows || glyph.PiecesOverflow || !finite)
            return DefinitionOverflow(code);
    }
    return {};
}
