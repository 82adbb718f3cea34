// Small made-up drawings, joined into chains and closed here and there, and
// arbitrary machine parameters: the shortest-travel order cuts every segment
// exactly once and never travels further than the greedy order, and the
// body written along it, in one pass or several, never holds inf or nan.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "gcode/GCodeBody.h"
#include "toolpath/PassDepths.h"
#include "toolpath/ShortestTravel.h"
#include "toolpath/Statistics.h"

namespace {

// Mostly points of a coarse grid, so that strokes meet, nearly meet and
// close; now and then anything at all.
double Coordinate(FuzzedDataProvider& input) {
    switch (input.ConsumeIntegralInRange(0, 7)) {
        case 0:
            return input.ConsumeFloatingPoint<double>();
        case 1:
            return input.ConsumeFloatingPointInRange(-1000.0, 1000.0);
        default:
            return static_cast<double>(input.ConsumeIntegralInRange(0, 12)) * 0.5 +
                   static_cast<double>(input.ConsumeIntegralInRange(-2, 2)) * 0.002;
    }
}

double AnyValue(FuzzedDataProvider& input) {
    return input.ConsumeBool() ? input.ConsumeFloatingPoint<double>()
                               : input.ConsumeFloatingPointInRange(-10.0, 10.0);
}

SegmentList Drawing(FuzzedDataProvider& input) {
    SegmentList segments;
    ResetToSpare(segments);
    const int count = input.ConsumeIntegralInRange(0, 48);
    Point3D chainStart;
    Point3D last;
    for (int i = 0; i < count && input.remaining_bytes() > 0; ++i) {
        Segment s;
        switch (i == 0 ? 0 : input.ConsumeIntegralInRange(0, 3)) {
            case 0:  // a new stroke anywhere
                s.Start = {Coordinate(input), Coordinate(input), 0.0};
                chainStart = s.Start;
                break;
            case 3:  // a stroke beside the last end
                s.Start = {last.X + Coordinate(input) * 0.001, last.Y, 0.0};
                break;
            default:  // going on from the last end
                s.Start = last;
                break;
        }
        s.End = input.ConsumeIntegralInRange(0, 5) == 0
                    ? chainStart
                    : Point3D{Coordinate(input), Coordinate(input), 0.0};
        AppendSegment(segments, s);
        last = s.End;
    }
    return segments;
}

// Every segment in exactly one chain, the chains those of the drawing, and
// every step one of the drawing's segments, in one direction or the other.
void CheckCutsEverySegmentOnce(const SegmentList& segments, const Toolpath& toolpath) {
    const Toolpath drawn = DrawnToolpath(segments).Value();
    FUZZ_CHECK(toolpath.Chains.size() == drawn.Chains.size());
    std::vector<Chain> chains = toolpath.Chains;
    for (const Chain& chain : chains) {
        FUZZ_CHECK(CheckChain(segments, chain).HasValue());
        for (std::size_t k = 1; k <= chain.Count; ++k) {
            const Segment step = ChainStep(segments, chain, k);
            const Segment& drawnSegment =
                segments.Elements[chain.First +
                                  (chain.Entry + (chain.Reversed ? chain.Count - k : k - 1)) %
                                      chain.Count];
            const bool same =
                step == drawnSegment || step == Segment{drawnSegment.End, drawnSegment.Start};
            FUZZ_CHECK(same);
        }
    }
    for (Chain& chain : chains) {
        chain.Reversed = false;
        chain.Entry = 0;
    }
    std::sort(chains.begin(), chains.end(),
              [](const Chain& a, const Chain& b) { return a.First < b.First; });
    FUZZ_CHECK(chains == drawn.Chains);
}

void CheckBody(const std::string& body) {
    FUZZ_CHECK(body.ends_with("\r\n"));
    FUZZ_CHECK(body.find("inf") == std::string::npos && body.find("nan") == std::string::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    GCodeParams params;
    params.ZRetract = AnyValue(input);
    params.ZApproach = AnyValue(input);
    params.ZDepth = AnyValue(input);
    params.PlungeRate = AnyValue(input);
    params.Feedrate = AnyValue(input);
    const double depthPerPass = AnyValue(input);
    const SegmentList segments = Drawing(input);

    const Result<Toolpath> greedy = GreedyToolpath(segments);
    const Result<Toolpath> shortest = ShortestToolpath(segments);
    FUZZ_CHECK(greedy.HasValue() && shortest.HasValue());
    CheckCutsEverySegmentOnce(segments, greedy.Value());
    CheckCutsEverySegmentOnce(segments, shortest.Value());
    FUZZ_CHECK(
        !(TravelDistance(segments, shortest.Value()) > TravelDistance(segments, greedy.Value())));

    Toolpath toolpath = shortest.Value();
    const Result<std::vector<double>> depths = PassDepths(params.ZDepth, depthPerPass);
    if (depths)
        toolpath.Depths = depths.Value();
    for (const Toolpath& written : {shortest.Value(), toolpath}) {
        const Result<std::string> body = BuildGCodeBody(params, segments, written);
        if (body)
            CheckBody(body.Value());
        else
            FUZZ_CHECK(!body.Error().Description.empty());
        const Result<ToolpathStatistics> statistics = ComputeStatistics(params, segments, written);
        FUZZ_CHECK(statistics.HasValue() || !statistics.Error().Description.empty());
        if (statistics && statistics.Value().Seconds)
            FUZZ_CHECK(std::isfinite(*statistics.Value().Seconds));
    }
    return 0;
}
