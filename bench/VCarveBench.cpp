// V-carving text in DejaVu Sans at 20 mm, the font already read and its
// letters flattened: "Hello", and 2,000 characters of the usual text on one
// line, with a 60-degree bit, no depth limit and with one that makes flat
// bottoms.
//   build/bin/vcarve_bench
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "BenchText.h"
#include "FreeTypeLetters.h"
#include "toolpath/VCarve.h"

namespace {

const freetype_letters::Font& DejaVuSans() {
    static const freetype_letters::Font font("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    if (!font.Ok())
        std::abort();
    return font;
}

void Carve(benchmark::State& state, const std::string& text, double maxDepth) {
    const std::vector<CarveShape> letters = DejaVuSans().Letters(text, 20.0, 10.0, 20.0, 0.01);
    VCarveOptions options;
    options.MaxDepth = maxDepth;
    std::size_t points = 0;
    for (auto _ : state) {
        Result<VCarveResult> carved = VCarve(letters, options);
        if (!carved)
            std::abort();
        benchmark::DoNotOptimize(carved.Value().Paths.data());
        points = 0;
        for (const CarvePath& path : carved.Value().Paths)
            points += path.Points.size();
        state.counters["paths"] = static_cast<double>(carved.Value().Paths.size());
    }
    state.counters["points"] = static_cast<double>(points);
}

void BM_VCarve(benchmark::State& state) {
    Carve(state,
          state.range(0) == 0 ? std::string("Hello")
                              : TextOf(static_cast<std::size_t>(state.range(0))),
          static_cast<double>(state.range(1)) / 10.0);
}
// Arguments: the text (0 for "Hello", else its length) and the depth limit
// in tenths of a millimetre (0: none).
// A depth limit of 1 mm leaves flat bottoms in every stroke of 20 mm
// letters, cleared in passes 0.06 mm apart: 200 characters show the cost.
BENCHMARK(BM_VCarve)->Args({0, 0})->Args({0, 10})->Args({2000, 0})->Args({200, 10})->Unit(
    benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
