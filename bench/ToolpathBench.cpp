// Ordering the chains of a text for less travel: the time it takes, and the
// travel with the pen up (TravelDistance) of the drawing's own order, of the
// greedy nearest-neighbour order and of the shortest-travel order.
//   build/bin/toolpath_bench
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "BenchText.h"
#include "toolpath/ShortestTravel.h"

namespace {

void SetTravelCounters(benchmark::State& state, const SegmentList& segments,
                       const Toolpath& shortest) {
    const Result<Toolpath> drawn = DrawnToolpath(segments);
    const Result<Toolpath> greedy = GreedyToolpath(segments);
    if (!drawn || !greedy)
        std::abort();
    state.counters["chains"] = static_cast<double>(drawn.Value().Chains.size());
    state.counters["drawn"] = TravelDistance(segments, drawn.Value());
    state.counters["greedy"] = TravelDistance(segments, greedy.Value());
    state.counters["ours"] = TravelDistance(segments, shortest);
}

void BM_ShortestToolpath(benchmark::State& state) {
    SegmentList segments;
    Extents extents;
    LayOut(TextOf(static_cast<std::size_t>(state.range(0))), segments, extents);
    Toolpath shortest;
    for (auto _ : state) {
        Result<Toolpath> ordered = ShortestToolpath(segments);
        if (!ordered)
            std::abort();
        benchmark::DoNotOptimize(ordered.Value().Chains.data());
        shortest = std::move(ordered).Value();
    }
    SetTravelCounters(state, segments, shortest);
}
BENCHMARK(BM_ShortestToolpath)->Arg(200)->Arg(2000)->Arg(30000)->Unit(benchmark::kMillisecond);

// The yardstick alone, which the shortest order computes as well.
void BM_GreedyToolpath(benchmark::State& state) {
    SegmentList segments;
    Extents extents;
    LayOut(TextOf(static_cast<std::size_t>(state.range(0))), segments, extents);
    for (auto _ : state) {
        const Result<Toolpath> ordered = GreedyToolpath(segments);
        if (!ordered)
            std::abort();
        benchmark::DoNotOptimize(ordered.Value().Chains.data());
    }
}
BENCHMARK(BM_GreedyToolpath)->Arg(200)->Arg(2000)->Arg(30000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
