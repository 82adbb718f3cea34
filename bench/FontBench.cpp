// Fonts beyond character files: loading one, and laying out 2,000
// characters with an SVG font, with DejaVu Sans and, for comparison, with
// the default character file.
//   build/bin/font_bench
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "BenchText.h"
#include "font/Font.h"
#include "font/FontFiles.h"
#include "font/SvgFont.h"

namespace {

const char* const kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The default character file's glyphs as an SVG font: a single-line font
// of the size and kind engravers use.
std::string DefaultFontAsSvg() {
    std::string svg = "<svg><font horiz-adv-x='0'><font-face units-per-em='30' cap-height='21'/>";
    for (int code = 32; code < 127; ++code) {
        const std::string& definition = DefaultFont().Glyphs[static_cast<std::size_t>(code)];
        if (definition.empty())
            continue;
        const GlyphStrokes glyph = ReadGlyph(definition);
        std::string character(1, static_cast<char>(code));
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

Font Loaded(Result<Font> font) {
    if (!font)
        std::abort();
    return std::move(font).Value();
}

Font SvgFont() {
    const Result<std::shared_ptr<const ::SvgFont>> font = SvgFont::Read(DefaultFontAsSvg(), "svg");
    if (!font)
        std::abort();
    return Font::FromOutlines(font.Value());
}

void BM_LoadSvgFont(benchmark::State& state) {
    const std::string document = DefaultFontAsSvg();
    for (auto _ : state) {
        auto font = SvgFont::Read(document, "svg");
        benchmark::DoNotOptimize(font);
    }
}
BENCHMARK(BM_LoadSvgFont)->Unit(benchmark::kMillisecond);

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
    for (auto _ : state) {
        Font font = Loaded(OpenFont("DejaVu Sans", "/nonexistent"));
        benchmark::DoNotOptimize(font);
    }
}
BENCHMARK(BM_LoadSystemFamily)->Unit(benchmark::kMillisecond);

void LayOutWith(benchmark::State& state, const Font& font) {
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
        const Font font = Loaded(OpenFontFile(kDejaVuSans));
        if (!LayOutText(text, 5.0, 10.0, 20.0, TextLayout{}, font, segments))
            std::abort();
        benchmark::DoNotOptimize(segments);
    }
}
BENCHMARK(BM_LoadAndLayOut2000DejaVuSans)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
