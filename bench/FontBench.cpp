// Fonts beyond character files: loading one, and laying out 2,000
// characters with an SVG font, with DejaVu Sans and, for comparison, with
// the default character file; cleaning glyphs of many pieces.
//   build/bin/font_bench
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>

#include "BenchText.h"
#include "font/Font.h"
#include "font/FontFiles.h"
#include "font/Outline.h"
#include "font/SvgFont.h"

namespace {

// A fixed system path: every benchmark that opens it goes through Loaded, so a missing file aborts
// the whole run.
const char* const kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The default character file's glyphs as an SVG font: a single-line font
// of the size and kind engravers use.
std::string DefaultFontAsSvg() {
    std::string svg = "<svg><font horiz-adv-x='0'><font-face units-per-em='30' cap-height='21'/>";
    // Only printable ASCII, codes 32 to 126, is converted, and a code whose definition in the
    // table is empty gets no glyph element.
    for (int code = 32; code < 127; ++code) {
        const std::string& definition = DefaultFont().Glyphs[static_cast<std::size_t>(code)];
        if (definition.empty())
            continue;
        const GlyphStrokes glyph = ReadGlyph(definition);
        std::string character(1, static_cast<char>(code));
        // The character sits inside a single-quoted attribute, so <, & and ' must be written as
        // entities for the document to parse; every other printable character goes in as it is.
        if (character == "<")
            character = "&lt;";
        else if (character == "&")
            character = "&amp;";
        else if (character == "'")
            character = "&apos;";
        svg += "<glyph unicode='";
        svg += character;
        svg += "' horiz-adv-x='";
        svg += std::to_string(glyph.Advance);
        svg += "' d='";
        // Each piece becomes its own M...L... subpath, one straight line from start to end, so
        // pieces need nothing between them.
        for (const GlyphStrokes::Piece& p : glyph.Pieces) {
            svg += 'M';
            svg += std::to_string(p.StartX);
            svg += ' ';
            svg += std::to_string(p.StartY);
            svg += 'L';
            svg += std::to_string(p.EndX);
            svg += ' ';
            svg += std::to_string(p.EndY);
        }
        svg += "'/>";
    }
    return svg + "</font></svg>";
}

// Aborts on a failed load, so no timing is ever taken without its font.
Font Loaded(Result<Font> font) {
    if (!font)
        std::abort();
    return std::move(font).Value();
}

Font SvgFont() {
    // Inside this function the bare name SvgFont is the function itself, so the type is written
    // ::SvgFont; SvgFont:: still reaches the class because the name before :: is looked up only
    // among types and namespaces.
    const Result<std::shared_ptr<const ::SvgFont>> font = SvgFont::Read(DefaultFontAsSvg(), "svg");
    if (!font)
        std::abort();
    return Font::FromOutlines(font.Value());
}

void BM_LoadSvgFont(benchmark::State& state) {
    // The document is built once, so each iteration times only the parse.
    const std::string document = DefaultFontAsSvg();
    for (auto _ : state) {
        auto font = SvgFont::Read(document, "svg");
        benchmark::DoNotOptimize(font);
    }
}
BENCHMARK(BM_LoadSvgFont)->Unit(benchmark::kMillisecond);

// 6,000 glyphs and one hkern kerning every one of them against every one.
std::string WidelyKernedSvg() {
    std::string glyphs;
    std::string all;
    // 6,000 code points from U+4E00, all between U+0800 and U+FFFF, so each takes the three-byte
    // UTF-8 form: U+4E00 gives the bytes E4 B8 80.
    for (char32_t c = 0x4E00; c < 0x4E00 + 6000; ++c) {
        std::string utf8;
        utf8 += static_cast<char>(0xE0 | (c >> 12));
        utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        utf8 += static_cast<char>(0x80 | (c & 0x3F));
        glyphs += "<glyph unicode='" + utf8 + "' d='M0 0L500 700'/>";
        // A comma-separated list, the first entry without a leading comma.
        all += all.empty() ? "" : ",";
        all += utf8;
    }
    // The single hkern names the full list on both sides, so it covers 6,000 × 6,000 = 36,000,000
    // glyph pairs.
    return "<svg><font horiz-adv-x='600'>" + glyphs + "<hkern u1='" + all + "' u2='" + all +
           "' k='50'/></font></svg>";
}

void BM_LoadSvgFontWideKerning(benchmark::State& state) {
    const std::string document = WidelyKernedSvg();
    for (auto _ : state) {
        auto font = SvgFont::Read(document, "svg");
        benchmark::DoNotOptimize(font);
    }
    state.counters["bytes"] = static_cast<double>(document.size());
}
BENCHMARK(BM_LoadSvgFontWideKerning)->Unit(benchmark::kMillisecond);

void BM_LoadTrueTypeFile(benchmark::State& state) {
    for (auto _ : state) {
        Font font = Loaded(OpenFontFile(kDejaVuSans));
        benchmark::DoNotOptimize(font);
    }
}
BENCHMARK(BM_LoadTrueTypeFile)->Unit(benchmark::kMillisecond);

// Through fontconfig, its cache warm.
void BM_LoadSystemFamily(benchmark::State& state) {
    (void)Loaded(OpenFont("DejaVu Sans", "/nonexistent"));
    // Each iteration still opens the font anew; only the first lookup, before the loop, is
    // untimed.
    for (auto _ : state) {
        Font font = Loaded(OpenFont("DejaVu Sans", "/nonexistent"));
        benchmark::DoNotOptimize(font);
    }
}
BENCHMARK(BM_LoadSystemFamily)->Unit(benchmark::kMillisecond);

void LayOutWith(benchmark::State& state, const Font& font) {
    // The text passes through the font's TextFor before timing; each iteration lays it out with
    // the default TextLayout into the same list, and the counter reads the last layout.
    const std::string text = font.TextFor(TextOf(2000));
    SegmentList segments;
    for (auto _ : state) {
        if (!LayOutText(text, 5.0, 10.0, 20.0, TextLayout{}, font, segments))
            std::abort();
        benchmark::DoNotOptimize(segments);
    }
    state.counters["segments"] = static_cast<double>(RealSegmentCount(segments));
}

void BM_LayOut2000Chr(benchmark::State& state) {
    // The default table is copied into a shared GlyphTable so that it goes through the same Font
    // interface as the other fonts.
    LayOutWith(state, Font::FromTable(std::make_shared<GlyphTable>(DefaultFont())));
}
BENCHMARK(BM_LayOut2000Chr)->Unit(benchmark::kMicrosecond);

void BM_LayOut2000Svg(benchmark::State& state) {
    LayOutWith(state, SvgFont());
}
BENCHMARK(BM_LayOut2000Svg)->Unit(benchmark::kMicrosecond);

void BM_LayOut2000DejaVuSans(benchmark::State& state) {
    LayOutWith(state, Loaded(OpenFontFile(kDejaVuSans)));
}
BENCHMARK(BM_LayOut2000DejaVuSans)->Unit(benchmark::kMicrosecond);

// The first layout after a load, every glyph read and flattened.
void BM_LoadAndLayOut2000DejaVuSans(benchmark::State& state) {
    const std::string text = TextOf(2000);
    SegmentList segments;
    for (auto _ : state) {
        // The load sits inside the loop, so every iteration pays for opening the file as well as
        // for the layout.
        const Font font = Loaded(OpenFontFile(kDejaVuSans));
        if (!LayOutText(text, 5.0, 10.0, 20.0, TextLayout{}, font, segments))
            std::abort();
        benchmark::DoNotOptimize(segments);
    }
}
BENCHMARK(BM_LoadAndLayOut2000DejaVuSans)->Unit(benchmark::kMillisecond);

// A closed polygon of `points` corners on a circle, every piece kept.
GlyphOutline Circle(int points, double radius) {
    OutlineContour contour;
    contour.Closed = true;
    auto at = [&](int i) {
        const double a = 2 * std::numbers::pi * i / points;
        return OutlinePoint{radius * std::cos(a), radius * std::sin(a)};
    };
    // The modulo closes the ring: with 4 points the pieces run 0 to 1, 1 to 2, 2 to 3 and 3 back
    // to 0.
    for (int i = 0; i < points; ++i)
        contour.Curves.push_back({2, {{at(i), at((i + 1) % points)}}});
    GlyphOutline outline;
    outline.Contours.push_back(contour);
    return outline;
}

void BM_FlattenCircle(benchmark::State& state) {
    // Neighbouring corners on radius 500 lie 2π·500/n apart along the circle: about 0.157 for
    // 20,000 and 0.079 for 40,000.
    const GlyphOutline circle = Circle(static_cast<int>(state.range(0)), 500.0);
    for (auto _ : state) {
        FlatGlyph flat = FlattenOutline(circle, 0.1, 1e-3);
        benchmark::DoNotOptimize(flat);
    }
}
BENCHMARK(BM_FlattenCircle)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);

// Out along half a circle and back beside it, within the tolerance: every
// piece of the way back lies along the way out and is dropped.
void BM_FlattenRetraced(benchmark::State& state) {
    const int points = static_cast<int>(state.range(0));
    OutlineContour contour;
    auto at = [&](double i, double radius) {
        const double a = std::numbers::pi * i / points;
        return OutlinePoint{radius * std::cos(a), radius * std::sin(a)};
    };
    // The way out: one piece per step over angles 0 to π at radius 500.
    for (int i = 0; i < points; ++i)
        contour.Curves.push_back({2, {{at(i, 500.0), at(i + 1, 500.0)}}});
    // One step across to radius 500.02 and half an angle step back, which puts the way back 0.02
    // outside the way out and halfway between its corners.
    contour.Curves.push_back({2, {{at(points, 500.0), at(points - 0.5, 500.02)}}});
    // The way back runs from angle index points − 0.5 down to 0.5 in points − 1 pieces, so the
    // contour holds 2·points pieces, 40,000 for the registered 20,000; Closed is left unset.
    for (int i = points; i > 1; --i)
        contour.Curves.push_back({2, {{at(i - 0.5, 500.02), at(i - 1.5, 500.02)}}});
    GlyphOutline outline;
    outline.Contours.push_back(contour);
    for (auto _ : state) {
        FlatGlyph flat = FlattenOutline(outline, 0.1, 1e-3);
        benchmark::DoNotOptimize(flat);
    }
}
BENCHMARK(BM_FlattenRetraced)->Arg(20000)->Unit(benchmark::kMillisecond);

// DejaVu Sans's @ one unit high within 1e-7 (as tracelyne-cli's defaults
// make it): thousands of pieces in one glyph, read and cleaned afresh each
// time.
void BM_LayOutAtFineTolerance(benchmark::State& state) {
    TextLayout layout;
    // Set on the layout, so it applies to this one character at height 1.0 from the origin; the
    // counter reports the last iteration's segments.
    layout.ChordTolerance = 1e-7;
    SegmentList segments;
    for (auto _ : state) {
        const Font font = Loaded(OpenFontFile(kDejaVuSans));
        if (!LayOutText("@", 1.0, 0.0, 0.0, layout, font, segments))
            std::abort();
        benchmark::DoNotOptimize(segments);
    }
    state.counters["segments"] = static_cast<double>(RealSegmentCount(segments));
}
BENCHMARK(BM_LayOutAtFineTolerance)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
