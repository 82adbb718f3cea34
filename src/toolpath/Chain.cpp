#include "toolpath/Chain.h"

#include "font/Geometry.h"

namespace {

// Within the chain, counted from its first segment: both sums stay below
// twice the count, so one subtraction wraps them (a division costs more in
// the writer's inner loop).
std::size_t Wrapped(std::size_t index, std::size_t count) {
    return index < count ? index : index - count;
}

}  // namespace

Segment ChainStep(const SegmentList& segments, const Chain& chain, std::size_t k) {
    if (!chain.Reversed)
        return segments.Elements[chain.First + Wrapped(chain.Entry + k - 1, chain.Count)];
    // Backwards from the entry point: the segment that ends there comes first.
    const Segment& segment =
        segments.Elements[chain.First + Wrapped(chain.Entry + chain.Count - k, chain.Count)];
    return {segment.End, segment.Start};
}

Point3D ChainPoint(const SegmentList& segments, const Chain& chain, std::size_t k) {
    return k == 0 ? ChainStep(segments, chain, 1).Start : ChainStep(segments, chain, k).End;
}

bool IsClosed(const SegmentList& segments, const Chain& chain) {
    const Point3D& first = segments.Elements[chain.First].Start;
    const Point3D& last = segments.Elements[chain.First + chain.Count - 1].End;
    return Distance(last, first) <= kJoinTolerance;
}

Status CheckChain(const SegmentList& segments, const Chain& chain) {
    const std::size_t count = RealSegmentCount(segments);
    if (chain.Count == 0 || chain.First >= count || chain.Count > count - chain.First)
        return Failure{"Subscript out of range: a chain lies outside the drawing"};
    if (chain.Entry >= chain.Count || (chain.Entry != 0 && !IsClosed(segments, chain)))
        return Failure{"Subscript out of range: a chain is entered away from its start"};
    return {};
}
