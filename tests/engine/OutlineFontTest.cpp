// Fonts beyond character files: SVG path data, SVG fonts, TrueType through
// FreeType and HarfBuzz, system families, and how their strokes are cut.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <thread>

#include "ScratchFolder.h"
#include "base/Latin1.h"
#include "font/CharacterFile.h"
#include "font/Font.h"
#include "font/FontFiles.h"
#include "font/Layout.h"
#include "font/SvgFont.h"
#include "font/SvgPath.h"
#include "font/SystemFont.h"
#include "gcode/Preflight.h"

namespace {

const std::string kTestFonts = TRACELYNE_SOURCE_DIR "/tests/fonts";
const std::string kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

Font Open(const std::string& path) {
    Result<Font> font = OpenFontFile(path);
    EXPECT_TRUE(font) << (font ? "" : font.Error().Description);
    return font ? font.Value() : Font();
}

const Font& SvgStrokes() {
    static const Font font = Open(kTestFonts + "/test-strokes.svg");
    return font;
}
const Font& TtfStrokes() {
    static const Font font = Open(kTestFonts + "/test-strokes.ttf");
    return font;
}
const Font& DejaVu() {
    static const Font font = Open(kDejaVuSans);
    return font;
}

std::vector<Segment> Draw(const Font& font, std::string_view text, double height,
                          double tolerance = 0.01) {
    TextLayout layout;
    layout.ChordTolerance = tolerance;
    SegmentList list;
    EXPECT_TRUE(LayOutText(text, height, 0, 0, layout, font, list));
    if (list.Elements.empty())
        return {};
    return {list.Elements.begin(), list.Elements.end() - 1};
}

double Top(const std::vector<Segment>& segments) {
    double top = -1e300;
    for (const Segment& s : segments)
        top = std::max({top, s.Start.Y, s.End.Y});
    return top;
}
double Right(const std::vector<Segment>& segments) {
    double right = -1e300;
    for (const Segment& s : segments)
        right = std::max({right, s.Start.X, s.End.X});
    return right;
}

double DistanceToSegment(double px, double py, const Segment& s) {
    const double dx = s.End.X - s.Start.X;
    const double dy = s.End.Y - s.Start.Y;
    const double length2 = dx * dx + dy * dy;
    double t = length2 > 0 ? ((px - s.Start.X) * dx + (py - s.Start.Y) * dy) / length2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(px - (s.Start.X + t * dx), py - (s.Start.Y + t * dy));
}

// A pair of segments where one lies along the other: the tool would cut
// that stretch twice.
bool CutTwice(const Segment& a, const Segment& b, double within) {
    for (int i = 0; i < 2; ++i) {
        const Segment& inner = i == 0 ? a : b;
        const Segment& outer = i == 0 ? b : a;
        const double length = std::hypot(inner.End.X - inner.Start.X, inner.End.Y - inner.Start.Y);
        if (length <= within)
            continue;
        bool along = true;
        for (double t = 0; t <= 1.0 && along; t += 0.125) {
            along = DistanceToSegment(inner.Start.X + t * (inner.End.X - inner.Start.X),
                                      inner.Start.Y + t * (inner.End.Y - inner.Start.Y),
                                      outer) <= within;
        }
        if (along)
            return true;
    }
    return false;
}

void ExpectNothingCutTwice(const std::vector<Segment>& segments, double within) {
    for (std::size_t i = 0; i < segments.size(); ++i) {
        for (std::size_t j = i + 1; j < segments.size(); ++j) {
            EXPECT_FALSE(CutTwice(segments[i], segments[j], within))
                << "segments " << i << " and " << j << " overlap";
        }
    }
}

bool Joined(const Segment& a, const Segment& b) {
    return std::hypot(a.End.X - b.Start.X, a.End.Y - b.Start.Y) < 1e-9;
}

// A closed chain: each segment starts where the one before ends, and the
// last ends where the first starts.
void ExpectClosedChain(const std::vector<Segment>& segments) {
    ASSERT_GE(segments.size(), 3u);
    for (std::size_t i = 1; i < segments.size(); ++i)
        EXPECT_TRUE(Joined(segments[i - 1], segments[i])) << "gap before segment " << i;
    EXPECT_TRUE(Joined(segments.back(), segments.front()));
}

}  // namespace

// Each command drawn absolute and relative (with implicit repeats) gives
// the same strokes.
class AbsoluteAndRelative : public ::testing::TestWithParam<std::pair<const char*, const char*>> {};

TEST_P(AbsoluteAndRelative, DrawTheSameStrokes) {
    const std::vector<Segment> absolute = Draw(SvgStrokes(), GetParam().first, 7);
    const std::vector<Segment> relative = Draw(SvgStrokes(), GetParam().second, 7);
    ASSERT_FALSE(absolute.empty());
    ASSERT_EQ(absolute.size(), relative.size());
    for (std::size_t i = 0; i < absolute.size(); ++i) {
        EXPECT_NEAR(absolute[i].Start.X, relative[i].Start.X, 1e-9);
        EXPECT_NEAR(absolute[i].Start.Y, relative[i].Start.Y, 1e-9);
        EXPECT_NEAR(absolute[i].End.X, relative[i].End.X, 1e-9);
        EXPECT_NEAR(absolute[i].End.Y, relative[i].End.Y, 1e-9);
    }
}

INSTANTIATE_TEST_SUITE_P(SvgPath, AbsoluteAndRelative,
                         ::testing::Values(std::make_pair("H", "h"),  // M L H V
                                           std::make_pair("C", "c"),  // C S
                                           std::make_pair("S", "s"),  // Q T
                                           std::make_pair("O", "o"),  // A Z
                                           std::make_pair("Z", "z"),  // implicit lines after M
                                           std::make_pair("D", "d")));

TEST(SvgPath, ReadsTheGrammarsNumbersAndStopsAtAnError) {
    struct Case {
        const char* data;
        std::size_t curves;
        double endX, endY;
        std::optional<std::size_t> errorAt;  // where the command in error starts
    } cases[] = {
        {"M1.5.5L2-2", 1, 2, -2, {}},                // ".5" and "-2" start numbers
        {"M0,0 1e1,0 l0 1E1", 2, 10, 10, {}},        // exponents, commas
        {"M0 0a5 5 0 0110 0", 4, 10, 0, {}},         // flags with no separator
        {"M0 0 L10 10 X 5 5", 1, 10, 10, 12},        // kept up to the error
        {"M0 0 L10", 0, 0, 0, 5},                    // a pair cut short
        {"M0 0L nan 5 L 10 10", 0, 0, 0, 4},         // not a number
        {"M0 0 L10 10 20", 1, 10, 10, 5},            // a repeat cut short
        {"M0 0 h5 v5 H0 Z m1 1 l1 0", 5, 2, 1, {}},  // after Z, m is from the start
    };
    for (const Case& c : cases) {
        std::optional<std::size_t> errorAt = 99;
        const GlyphOutline outline = ReadSvgPath(c.data, &errorAt);
        std::size_t curves = 0;
        for (const OutlineContour& contour : outline.Contours)
            curves += contour.Curves.size();
        EXPECT_EQ(curves, c.curves) << c.data;
        EXPECT_EQ(errorAt, c.errorAt) << c.data;
        if (curves > 0) {
            const OutlinePoint end = outline.Contours.back().Curves.back().End();
            EXPECT_NEAR(end.X, c.endX, 1e-9) << c.data;
            EXPECT_NEAR(end.Y, c.endY, 1e-9) << c.data;
        }
    }
}

TEST(OutlineFont, TextHeightIsTheTopOfTheH) {
    for (const Font* font : {&SvgStrokes(), &TtfStrokes(), &DejaVu()}) {
        const std::vector<Segment> h = Draw(*font, "H", 10);
        ASSERT_FALSE(h.empty());
        EXPECT_NEAR(Top(h), 10.0, 1e-9) << font->Outlines()->Name();
    }
}

TEST(OutlineFont, WithoutAnHTheCapHeightThenSevenTenthsOfTheEm) {
    ScratchFolder folder;
    const auto font = [&](const char* face) {
        return "<svg><font horiz-adv-x='500'>" + std::string(face) +
               "<glyph unicode='I' d='M0 0 V500'/></font></svg>";
    };
    folder.Write("cap.svg", font("<font-face units-per-em='1000' cap-height='250'/>"));
    folder.Write("em.svg", font("<font-face units-per-em='2000'/>"));
    // The I's top at 500 units: twice the cap height, a third of 0.7 em.
    EXPECT_NEAR(Top(Draw(Open(folder.Name() + "/cap.svg"), "I", 10)), 20.0, 1e-9);
    EXPECT_NEAR(Top(Draw(Open(folder.Name() + "/em.svg"), "I", 14)), 5.0, 1e-9);
}

TEST(OutlineFont, StrokesRetracedAreCutOnce) {
    // V runs out and back along its two lines; U repeats its curve reversed.
    EXPECT_EQ(Draw(SvgStrokes(), "V", 7).size(), 2u);
    const std::vector<Segment> once = Draw(SvgStrokes(), "U", 7);
    ScratchFolder folder;
    folder.Write("half.svg",
                 "<svg><font><font-face units-per-em='1000' cap-height='700'/>"
                 "<glyph unicode='U' d='M0 0 Q300 600 600 0'/></font></svg>");
    EXPECT_EQ(once.size(), Draw(Open(folder.Name() + "/half.svg"), "U", 7).size());
    // The single-line TrueType font stores each stroke as a closed contour
    // out and back: H is three lines, I one.
    EXPECT_EQ(Draw(TtfStrokes(), "H", 7).size(), 3u);
    EXPECT_EQ(Draw(TtfStrokes(), "I", 7).size(), 1u);
    for (const Font* font : {&SvgStrokes(), &TtfStrokes()}) {
        for (const char* text : {"V", "U", "H", "I", "O", "Ж"})
            ExpectNothingCutTwice(Draw(*font, text, 7), 0.01);
    }
    ExpectNothingCutTwice(Draw(DejaVu(), "HOUSE", 7), 0.01);
}

TEST(OutlineFont, PiecesLyingOnEarlierOnesAreDroppedAfterFlattening) {
    // The way back is not the same curve (its control point differs) but
    // lies within the tolerance of the way out; the straight part back along
    // a line drawn as two pieces out is covered piece by piece.
    GlyphOutline outline;
    OutlineContour contour;
    OutlineCurve out{3, {{{0, 0}, {500, 0.001}, {1000, 0}}}};
    OutlineCurve back{3, {{{1000, 0}, {500, 0.002}, {0, 0}}}};
    OutlineCurve line1{2, {{{0, 100}, {400, 100}}}};
    OutlineCurve line2{2, {{{400, 100}, {1000, 100}}}};
    OutlineCurve whole{2, {{{1000, 100}, {0, 100}}}};
    contour.Curves = {out, back, line1, line2, whole};
    outline.Contours.push_back(contour);
    const FlatGlyph flat = FlattenOutline(outline, 0.01, 1e-6);
    EXPECT_EQ(flat.Pieces.size(), 3u);  // the curve's one piece and the two lines out
    EXPECT_FALSE(flat.EnclosesArea);
}

TEST(OutlineFont, OnlyTheRunLyingOnEarlierPiecesIsCutAway) {
    using Piece = GlyphStrokes::Piece;
    struct Case {
        const char* name;
        std::vector<Piece> lines;     // drawn in this order as one contour's lines
        std::vector<Piece> expected;  // what is cut
    };
    const Case cases[] = {
        {"the way back overshoots where the way out began",
         {{0, 0, 1000, 0}, {1000, 0, -500, 0}},
         {{0, 0, 1000, 0}, {0, 0, -500, 0}}},
        {"the way back runs on past both ends of a short stroke",
         {{0, 0, 100, 0}, {300, 0, -200, 0}},
         {{0, 0, 100, 0}, {300, 0, 100, 0}, {0, 0, -200, 0}}},
        {"a stroke carrying straight on is not cut",
         {{0, 0, 500, 0}, {500, 0, 1000, 0}},
         {{0, 0, 500, 0}, {500, 0, 1000, 0}}},
        {"a crossing at 20 degrees is not worth a lift",
         {{0, 0, 1000, 0}, {0, -182, 1000, 182}},
         {{0, 0, 1000, 0}, {0, -182, 1000, 182}}},
        {"an overlap shorter than ten tolerances is left",
         {{0, 0, 1000, 0}, {999.95, 0, 2000, 0}},
         {{0, 0, 1000, 0}, {999.95, 0, 2000, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OutlineContour contour;
        for (const Piece& line : c.lines)
            contour.Curves.push_back({2, {{{line.StartX, line.StartY}, {line.EndX, line.EndY}}}});
        GlyphOutline outline;
        outline.Contours.push_back(contour);
        const FlatGlyph flat = FlattenOutline(outline, 0.01, 1e-6);
        ASSERT_EQ(flat.Pieces.size(), c.expected.size());
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_NEAR(flat.Pieces[i].StartX, c.expected[i].StartX, 1e-9) << i;
            EXPECT_NEAR(flat.Pieces[i].StartY, c.expected[i].StartY, 1e-9) << i;
            EXPECT_NEAR(flat.Pieces[i].EndX, c.expected[i].EndX, 1e-9) << i;
            EXPECT_NEAR(flat.Pieces[i].EndY, c.expected[i].EndY, 1e-9) << i;
        }
    }
}

// A long stroke, short ticks across it beside it (so that pieces are
// sorted into cells much shorter than the stroke), then the way back along
// the stroke in short pieces beside it within the tolerance, starting past
// its far end: all of the way back lies along the stroke, however far from
// its ends. The ticks stand at many distances, so that the cells' edges
// fall between the stroke and its way back somewhere.
struct Retrace {
    const char* name;
    double degrees;
    double length;
    int ticks;
};

class RetracedLongStroke : public ::testing::TestWithParam<Retrace> {};

TEST_P(RetracedLongStroke, IsCutOnce) {
    const Retrace& r = GetParam();
    const double tolerance = 0.1;
    const double ux = std::cos(r.degrees * M_PI / 180);
    const double uy = std::sin(r.degrees * M_PI / 180);
    auto at = [&](double along, double across) {
        return OutlinePoint{along * ux - across * uy, along * uy + across * ux};
    };
    for (double away = 5; away < 9; away += 0.2) {
        SCOPED_TRACE(away);
        GlyphOutline outline;
        outline.Contours.resize(2);
        outline.Contours[0].Curves.push_back({2, {{at(0, 0), at(r.length, 0)}}});
        for (int i = 0; i < r.ticks; ++i) {
            const double along = r.length * (i + 0.5) / r.ticks;
            OutlineContour tick;
            tick.Curves.push_back({2, {{at(along, -away), at(along, -away - 1)}}});
            outline.Contours.push_back(tick);
        }
        const int steps = 100;
        auto backAt = [&](int i) {
            const double along =
                (r.length + 1.8 * tolerance) * (1.0 - double(i) / steps) - 0.9 * tolerance;
            return at(along, (i % 2 == 0 ? -0.9 : -0.85) * tolerance);
        };
        for (int i = 0; i < steps; ++i)
            outline.Contours[1].Curves.push_back({2, {{backAt(i), backAt(i + 1)}}});
        std::swap(outline.Contours[1], outline.Contours.back());
        const FlatGlyph flat = FlattenOutline(outline, tolerance, 1e-6);
        EXPECT_EQ(flat.Pieces.size(), 1u + static_cast<std::size_t>(r.ticks));
    }
}

INSTANTIATE_TEST_SUITE_P(OutlineFont, RetracedLongStroke,
                         ::testing::Values(Retrace{"level", 0, 1000, 200},
                                           Retrace{"slanting", 37, 1000, 200},
                                           Retrace{"upright", 90, 1000, 200},
                                           Retrace{"diagonal_across_many_cells", 45, 20000, 500},
                                           Retrace{"longer_than_the_grid_holds", 0, 100000, 1200}),
                         [](const ::testing::TestParamInfo<Retrace>& info) {
                             return std::string(info.param.name);
                         });

// The pieces in runs joined end to start; whether each run closes.
std::vector<bool> ChainsClosed(const std::vector<GlyphStrokes::Piece>& pieces) {
    std::vector<bool> closed;
    std::size_t first = 0;
    for (std::size_t i = 1; i <= pieces.size(); ++i) {
        if (i < pieces.size() && pieces[i].StartX == pieces[i - 1].EndX &&
            pieces[i].StartY == pieces[i - 1].EndY)
            continue;
        closed.push_back(pieces[i - 1].EndX == pieces[first].StartX &&
                         pieces[i - 1].EndY == pieces[first].StartY);
        first = i;
    }
    return closed;
}

// An outline font's contours run close along each other and along
// themselves where shapes are thin; with a coarse tolerance cutting once
// breaks them open, keeping them whole does not.
TEST(OutlineFont, ContoursKeptWholeStayWholeAndClosed) {
    const struct {
        const char* name;
        const char* path;
        std::size_t contours;  // kept whole
        std::size_t pieces;    // 0: curves, not counted
        bool brokenWhenCutOnce;
    } cases[] = {
        {"a thin frame", "M0 0 H1000 V1000 H0 Z M20 20 V980 H980 V20 Z", 2, 8, true},
        {"a sliver coming back along itself", "M0 0 L1000 10 L0 20 Z", 1, 3, true},
        {"a thin crescent of curves", "M0 0 Q500 300 1000 0 Q500 320 0 0 Z", 1, 0, true},
        {"two squares sharing an edge", "M0 0 H500 V500 H0 Z M500 0 H1000 V500 H500 Z", 2, 8, true},
        {"a contour drawn twice", "M0 0 H500 V500 H0 Z M0 0 H500 V500 H0 Z", 1, 4, false},
        {"a contour drawn again backwards", "M0 0 H500 V500 H0 Z M0 0 V500 H500 V0 Z", 1, 4, false},
    };
    const double tolerance = 30;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const GlyphOutline outline = ReadSvgPath(c.path);
        const FlatGlyph whole =
            FlattenOutline(outline, tolerance, 1e-3, Doubled::KeepContoursWhole);
        EXPECT_EQ(ChainsClosed(whole.Pieces), std::vector<bool>(c.contours, true));
        if (c.pieces > 0) {
            EXPECT_EQ(whole.Pieces.size(), c.pieces);
        }
        EXPECT_TRUE(whole.EnclosesArea);
        if (c.brokenWhenCutOnce) {
            const FlatGlyph once = FlattenOutline(outline, tolerance, 1e-3);
            EXPECT_NE(ChainsClosed(once.Pieces), std::vector<bool>(c.contours, true));
        }
    }
}

TEST(OutlineFont, ClosedShapesStayClosed) {
    ExpectClosedChain(Draw(SvgStrokes(), "D", 7));
    ExpectClosedChain(Draw(SvgStrokes(), "O", 7));
    ExpectClosedChain(Draw(TtfStrokes(), "O", 7));
    // DejaVu's O: two closed contours, each a chain.
    const std::vector<Segment> o = Draw(DejaVu(), "O", 7);
    std::size_t breaks = 0;
    for (std::size_t i = 1; i < o.size(); ++i)
        breaks += Joined(o[i - 1], o[i]) ? 0 : 1;
    EXPECT_EQ(breaks, 1u);
}

// No point of a curve is further than the tolerance from its pieces.
class ChordTolerance : public ::testing::TestWithParam<double> {};

TEST_P(ChordTolerance, BoundsTheDistanceFromTheCurve) {
    const double tolerance = GetParam();
    const double height = 70.0;
    const double scale = height / 700.0;
    const std::vector<Segment> s = Draw(SvgStrokes(), "S", height, tolerance);
    const std::vector<Segment> o = Draw(SvgStrokes(), "O", height, tolerance);
    auto worst = [](const std::vector<Segment>& pieces, auto curve) {
        double most = 0.0;
        for (int i = 0; i <= 4000; ++i) {
            const auto [x, y] = curve(i / 4000.0);
            double nearest = 1e300;
            for (const Segment& piece : pieces)
                nearest = std::min(nearest, DistanceToSegment(x, y, piece));
            most = std::max(most, nearest);
        }
        return most;
    };
    // S: Q150 300 300 0 then its reflection to 600 0.
    const double sWorst = worst(s, [&](double u) {
        const double t = u < 0.5 ? 2 * u : 2 * u - 1;
        const double x0 = u < 0.5 ? 0 : 300;
        const double cy = u < 0.5 ? 300 : -300;
        return std::pair{scale * (x0 + 300 * t), scale * (2 * (1 - t) * t * cy)};
    });
    // O: the ellipse about (300, 350) with radii 300 and 350.
    const double oWorst = worst(o, [&](double u) {
        const double a = 2 * M_PI * u;
        return std::pair{scale * (300 + 300 * std::cos(a)), scale * (350 + 350 * std::sin(a))};
    });
    EXPECT_LE(sWorst, tolerance * (1 + 1e-6));
    EXPECT_LE(oWorst,
              tolerance * (1 + 1e-3));  // the arcs' cubic pieces add under 5e-6 of the radius
    // Not needlessly fine: a tenth of the tolerance would be missed.
    EXPECT_GT(sWorst, tolerance / 10);
}

INSTANTIATE_TEST_SUITE_P(OutlineFont, ChordTolerance, ::testing::Values(0.1, 0.01, 0.001));

// A tolerance finer than 1,024 pieces a curve can keep is refused, naming
// the smallest that serves the whole text: that one lays it out, one a
// hundredth finer does not.
TEST(OutlineFont, ToleranceTooFineForTheCurvesIsRefusedNamingTheSmallest) {
    auto layOut = [](std::string_view text, double tolerance) {
        TextLayout layout;
        layout.ChordTolerance = tolerance;
        SegmentList list;
        return LayOutText(text, 70, 0, 0, layout, SvgStrokes(), list);
    };
    auto smallest = [&](std::string_view text) {
        const Status refused = layOut(text, 1e-9);
        EXPECT_FALSE(refused) << text;
        if (refused)
            return 0.0;
        const std::string& message = refused.Error().Description;
        EXPECT_NE(message.find("Curve tolerance 1e-09 "), std::string::npos) << message;
        const std::string named = "the smallest that works is ";
        const std::size_t at = message.find(named);
        EXPECT_NE(at, std::string::npos) << message;
        return at == std::string::npos ? 0.0
                                       : std::strtod(message.c_str() + at + named.size(), nullptr);
    };
    // S's and C's curves bend unlike each other; H has none.
    const double s = smallest("S");
    const double c = smallest("C");
    const double all = smallest("H\nSC");
    EXPECT_NE(s, c);
    EXPECT_EQ(all, std::max(s, c));
    EXPECT_TRUE(layOut("H\nSC", all));
    EXPECT_FALSE(layOut("H\nSC", all * 0.99));
    EXPECT_TRUE(layOut("S", s));
    EXPECT_TRUE(layOut("H", 1e-9));
}

TEST(OutlineFont, KerningBringsPairsCloser) {
    // The SVG font's hkern pulls V 100 units towards A.
    const std::vector<Segment> av = Draw(SvgStrokes(), "AV", 7);
    ASSERT_EQ(av.size(), 5u);
    EXPECT_NEAR(av[3].Start.X, 5.0, 1e-9);
    // DejaVu Sans: where V starts after A, against where H does.
    const double afterA_V = Right(Draw(DejaVu(), "AV", 10)) - Right(Draw(DejaVu(), "V", 10));
    const double afterA_H = Right(Draw(DejaVu(), "AH", 10)) - Right(Draw(DejaVu(), "H", 10));
    EXPECT_LT(afterA_V, afterA_H - 0.1);
}

// What each pair is kerned by: the first <hkern> naming both sides, by
// character, U+ range or glyph name, wins over later ones.
TEST(SvgFont, KerningTakesTheFirstRuleForEachPair) {
    const Result<std::shared_ptr<const SvgFont>> font = SvgFont::Read(
        "<svg><font horiz-adv-x='1000'>"
        "<glyph unicode='A' glyph-name='a1'/><glyph unicode='B'/><glyph unicode='V' "
        "glyph-name='vee'/>"
        "<glyph unicode='W' glyph-name='dubya'/><glyph unicode='T' glyph-name='tee'/>"
        "<glyph unicode='o'/><glyph unicode='p'/><glyph unicode='q'/><glyph unicode=','/>"
        "<glyph unicode='x'/><glyph unicode='&#xE9;'/><glyph unicode='&#x4E01;'/>"
        "<glyph unicode='&#x10400;'/>"
        "<glyph unicode='A' glyph-name='A.alt'/><glyph unicode='fi' glyph-name='f_i'/>"
        "<hkern u1='A' u2='V' k='100'/>"
        "<hkern u1='A' u2='V,W' k='30'/>"
        "<hkern g1='tee' u2='U+006F-0070' k='40'/>"
        "<hkern u1='U+0041-0042' g2='vee, dubya' k='7'/>"
        "<hkern u1=',,x' u2='o' k='5'/>"
        "<hkern u1='u+00e9' u2=' q ' k='-20'/>"
        "<hkern u1='A.alt' g1='A.alt,f_i,nothing' u2='q' k='9'/>"
        "<hkern g1='a1' u2='U+4E00-4E0F,p' k='11'/>"
        "<hkern u1='o' u2='o'/><hkern u1='o' u2='p' k='wide'/>"
        "<hkern u1='U+0000-10FFFF' u2='U+0000-10FFFF' k='1'/>"
        "</font></svg>",
        "kerned");
    ASSERT_TRUE(font) << font.Error().Description;
    const struct {
        const char32_t* pair;
        double kerning;
    } cases[] = {
        {U"AV", 100},     {U"AW", 30}, {U"To", 40}, {U"Tp", 40},       {U"Tq", 1}, {U"BV", 7},
        {U"BW", 7},       {U",o", 5},  {U"xo", 5},  {U"\u00E9q", -20}, {U"Aq", 1}, {U"Ap", 11},
        {U"A\u4E01", 11}, {U"oo", 1},  {U"op", 0},  {U"VA", 1},
    };
    for (const auto& c : cases) {
        const std::vector<ShapedGlyph> shaped = font.Value()->Shape(c.pair);
        ASSERT_EQ(shaped.size(), 2u);
        EXPECT_EQ(shaped[0].Advance, 1000 - c.kerning)
            << static_cast<unsigned>(c.pair[0]) << " " << static_cast<unsigned>(c.pair[1]);
        EXPECT_EQ(shaped[1].Advance, 1000);
    }
}

// Rules over hundreds of glyphs each side, among rules of single pairs
// before and after them: the first rule holding a pair still wins.
TEST(SvgFont, WideKerningRulesKeepTheirPlaceAmongPairs) {
    auto utf8 = [](char32_t c) { return "&#" + std::to_string(static_cast<unsigned>(c)) + ";"; };
    std::string glyphs = "<glyph unicode='A'/>";
    std::string all;
    for (char32_t c = 0x4E00; c < 0x4E00 + 600; ++c) {
        glyphs += "<glyph unicode='" + utf8(c) + "'/>";
        if (!all.empty())
            all += ',';
        all += utf8(c);
    }
    const Result<std::shared_ptr<const SvgFont>> font =
        SvgFont::Read("<svg><font horiz-adv-x='1000'>" + glyphs +
                          "<hkern u1='&#x4E01;' u2='&#x4E02;' k='5'/>"
                          "<hkern u1='U+4E00-4FFF' u2='" +
                          all +
                          "' k='50'/>"
                          "<hkern u1='&#x4E00;' u2='&#x4E00;' k='7'/>"
                          "<hkern u1='A' u2='U+4E00-6000' k='3'/>"
                          "<hkern u1='" +
                          all +
                          ",A' u2='A' k='60'/>"
                          "</font></svg>",
                      "wide");
    ASSERT_TRUE(font) << font.Error().Description;
    const struct {
        char32_t left, right;
        double kerning;
    } cases[] = {
        {0x4E01, 0x4E02, 5}, {0x4E00, 0x4E00, 50}, {0x4FFF, 0x5057, 50}, {0x5000, 0x4E00, 0},
        {'A', 0x4E00, 3},    {0x4E05, 'A', 60},    {'A', 'A', 60},       {0x5057, 0x5000, 0},
    };
    for (const auto& c : cases) {
        const std::vector<ShapedGlyph> shaped =
            font.Value()->Shape(std::u32string{c.left, c.right});
        ASSERT_EQ(shaped.size(), 2u);
        EXPECT_EQ(shaped[0].Advance, 1000 - c.kerning)
            << std::hex << static_cast<unsigned>(c.left) << " " << static_cast<unsigned>(c.right);
    }
}

TEST(OutlineFont, UnicodeTextIsDrawnAndMissingCharactersAreNamed) {
    const std::string word = "Привет";
    for (const char32_t c : std::u32string(U"Привет"))
        EXPECT_TRUE(DejaVu().Draws(c));
    const std::vector<Segment> drawn = Draw(DejaVu(), word, 10);
    EXPECT_GT(Right(drawn), 6 * 5.0);  // six letters, each wider than half the height

    PreflightInput input;
    input.FontLoaded = true;
    input.Strokes = 1;
    input.Params = {5, 1, -1, 100, 100};
    input.Height = 10;
    input.Text = "Ж€H";
    input.Source = &SvgStrokes();
    const std::vector<PreflightFinding> findings = PreflightFindings(input);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_NE(findings[0].Text.find("\"€\" (U+20AC)"), std::string::npos) << findings[0].Text;
    EXPECT_EQ(findings[0].Text.find("U+0416"), std::string::npos) << findings[0].Text;
    // The SVG font has Ж and H, so it draws them and skips the euro.
    EXPECT_EQ(Draw(SvgStrokes(), input.Text, 7).size(), Draw(SvgStrokes(), "ЖH", 7).size());
}

// A glyph whose path data breaks off is drawn up to the error, as SVG
// renders it, and the check before writing says so for each character of
// the text it affects, naming the glyph and quoting where the data breaks.
TEST(SvgFont, BrokenPathDataIsWarnedOfByCharacter) {
    std::string longTail = "M0 0 L";
    for (int i = 0; i < 30; ++i)
        longTail += "\u00E9";
    const Result<std::shared_ptr<const SvgFont>> svg = SvgFont::Read(
        "<svg><font horiz-adv-x='500'><font-face units-per-em='1000' cap-height='700'/>"
        "<glyph unicode='H' d='M0 0 V700'/>"
        "<glyph unicode='B' d='M0 0L nan 5 L 10 10'/>"
        "<glyph unicode='C' glyph-name='cee' d='M0 0 L300 700\n L600 0 X 1'/>"
        "<glyph unicode='D' d='M0 0 L700 0 Z M0 0 L 1 2 3 4 5 6 7 8 9 10 11 12 13'/>"
        "<glyph unicode='E' d='" +
            longTail +
            "'/>"
            "<glyph unicode='F' d='M0 0 L1 1 Q'/>"
            "</font></svg>",
        "broken");
    ASSERT_TRUE(svg) << svg.Error().Description;
    const Font font = Font::FromOutlines(svg.Value());
    // C keeps its two lines; D its first contour (a line there and back)
    // and the six lines before the 13 left without a pair.
    EXPECT_EQ(Draw(font, "C", 7).size(), 2u);
    EXPECT_EQ(Draw(font, "D", 7).size(), 7u);
    EXPECT_TRUE(Draw(font, "B", 7).empty());

    PreflightInput input;
    input.FontLoaded = true;
    input.Strokes = 1;
    input.Params = {5, 1, -1, 100, 100};
    input.Height = 10;
    input.Source = &font;
    input.Text = "HBCBDE\nC";
    const std::vector<PreflightFinding> findings = PreflightFindings(input);
    const std::vector<std::string> expected = {
        "\"B\" (U+0042): the glyph breaks off where its path data reads \"L nan 5 L 10 "
        "10\"; only what comes before is drawn.",
        "\"C\" (U+0043): the glyph named \"cee\" breaks off where its path data reads \"X "
        "1\"; only what comes before is drawn.",
        "\"D\" (U+0044): the glyph breaks off where its path data reads \"L 1 2 3 4 5 6 7 8 "
        "9 10 1...\"; only what comes before is drawn.",
        "\"E\" (U+0045): the glyph breaks off where its path data reads \"L" +
            longTail.substr(6, 24) + "...\"; only what comes before is drawn.",
    };
    ASSERT_EQ(findings.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(findings[i].Text, expected[i]);
        EXPECT_TRUE(IsValidUtf8(findings[i].Text));
    }
    input.Text = "HH";
    EXPECT_TRUE(PreflightFindings(input).empty());
    input.Source = &SvgStrokes();
    input.Text = "HAVOCS";
    EXPECT_TRUE(PreflightFindings(input).empty());
}

TEST(OutlineFont, SingleLineFontsAreToldFromOutlineFonts) {
    EXPECT_TRUE(SvgStrokes().Outlines()->IsSingleLine());
    EXPECT_TRUE(TtfStrokes().Outlines()->IsSingleLine());
    EXPECT_FALSE(DejaVu().Outlines()->IsSingleLine());
    ScratchFolder folder;
    folder.Write("none.svg", "<svg><font><glyph unicode='A' d='M0 0 L1 1'/></font></svg>");
    EXPECT_FALSE(Open(folder.Name() + "/none.svg").Outlines()->IsSingleLine());
}

TEST(OutlineFont, ThreadsShareAFont) {
    const std::string text = "The quick brown fox jumps over the lazy dog";
    const std::vector<Segment> small = Draw(DejaVu(), text, 3);
    const std::vector<Segment> large = Draw(DejaVu(), text, 30);
    const Font fresh = Open(kDejaVuSans);
    std::vector<Segment> a;
    std::vector<Segment> b;
    std::thread first([&] { a = Draw(fresh, text, 3); });
    std::thread second([&] { b = Draw(fresh, text, 30); });
    first.join();
    second.join();
    EXPECT_EQ(a, small);
    EXPECT_EQ(b, large);
}

// The letter spacing after a line's last character is no part of its
// width, so a centred line stands symmetric about the anchor.
TEST(OutlineFont, LineWidthLeavesOutTheSpacingAfterTheLastCharacter) {
    TextLayout plain;
    TextLayout spaced;
    spaced.LetterSpacing = 0.5;
    const double height = 4;
    for (const std::string_view text : {"H", "HIH"}) {
        const std::vector<LineMeasure> without = MeasureLines(text, height, plain, SvgStrokes());
        const std::vector<LineMeasure> with = MeasureLines(text, height, spaced, SvgStrokes());
        ASSERT_EQ(without.size(), 1u);
        ASSERT_EQ(with.size(), 1u);
        const double gaps = static_cast<double>(text.size() - 1);
        EXPECT_NEAR(with[0].Width - without[0].Width, gaps * 0.5 * height, 1e-9) << text;
    }
    spaced.Align = HorizontalAlign::Centre;
    plain.Align = HorizontalAlign::Centre;
    SegmentList a;
    SegmentList b;
    ASSERT_TRUE(LayOutText("H", height, 0, 0, plain, SvgStrokes(), a));
    ASSERT_TRUE(LayOutText("H", height, 0, 0, spaced, SvgStrokes(), b));
    ASSERT_EQ(a.Elements.size(), b.Elements.size());
    for (std::size_t i = 0; i < a.Elements.size(); ++i) {
        EXPECT_NEAR(a.Elements[i].Start.X, b.Elements[i].Start.X, 1e-9) << i;
        EXPECT_NEAR(a.Elements[i].End.X, b.Elements[i].End.X, 1e-9) << i;
    }
}

TEST(OutlineFont, CharacterFilesAreLaidOutAsBefore) {
    auto table = std::make_shared<GlyphTable>();
    ASSERT_TRUE(ReadCharacterFile("default.chr", TRACELYNE_FONTS_DIR, *table));
    const Font font = Font::FromTable(table);
    TextLayout layout;
    layout.Align = HorizontalAlign::Centre;
    layout.ArcRadius = 50;
    layout.Mirror = true;
    const std::string text = font.TextFor("Grüße\nau café");
    SegmentList viaFont;
    SegmentList viaTable;
    ASSERT_TRUE(LayOutText(text, 5, 1, 2, layout, font, viaFont));
    ASSERT_TRUE(LayOutText(text, 5, 1, 2, layout, *table, viaTable));
    EXPECT_EQ(viaFont.Elements, viaTable.Elements);
}

TEST(FontFiles, ValuesAreFilesOrFamilies) {
    EXPECT_TRUE(NamesFontFile("default.chr"));
    EXPECT_TRUE(NamesFontFile("x.TTC#2"));
    EXPECT_TRUE(NamesFontFile("fonts/x"));
    EXPECT_FALSE(NamesFontFile("DejaVu Sans:bold"));

    ScratchFolder tool;
    tool.Write("mine.svg", ReadFile(kTestFonts + "/test-strokes.svg"));
    EXPECT_TRUE(OpenFont("mine.svg", tool.Name()));
    const Result<Font> missing = OpenFont("gone.ttf", tool.Name());
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.Error().Description.find("cannot find gone.ttf; looked in " + tool.Name()),
              0u)
        << missing.Error().Description;
    const Result<Font> noFace = OpenFontFile(kTestFonts + "/test-strokes.ttf#1");
    ASSERT_FALSE(noFace);
    EXPECT_NE(noFace.Error().Description.find("test-strokes.ttf"), std::string::npos);
    const Result<Font> notAFont = OpenFontFile(kTestFonts + "/make-test-strokes-ttf.py#0");
    EXPECT_FALSE(notAFont);
}

TEST(SystemFont, OnlyTheFamilyAskedForCounts) {
    const Result<FontFace> regular = FindSystemFont("DejaVu Sans");
    ASSERT_TRUE(regular) << regular.Error().Description;
    EXPECT_EQ(regular.Value().Path, kDejaVuSans);
    const Result<FontFace> bold = FindSystemFont("dejavu sans:bold");
    ASSERT_TRUE(bold);
    EXPECT_NE(bold.Value().Path.find("Bold"), std::string::npos);
    for (const char* family : {"sans-serif", "monospace", "Helvetica", "No Such Family"}) {
        const Result<FontFace> face = FindSystemFont(family);
        ASSERT_FALSE(face) << family;
        EXPECT_NE(face.Error().Description.find(std::string("\"") + family + "\""),
                  std::string::npos)
            << face.Error().Description;
    }
    const Result<Font> font = OpenFont("DejaVu Sans", "/nonexistent");
    ASSERT_TRUE(font);
    EXPECT_EQ(font.Value().Outlines()->Name(), "DejaVu Sans");
}
