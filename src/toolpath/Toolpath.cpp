/*
 * Builds the toolpath that follows the drawing's order and measures the pen-up travel between its
 * chains. DrawnToolpath groups consecutive segments into chains by the gap between one segment's
 * end and the next one's start. ChainExit and TravelDistance find where the tool leaves each
 * chain, so different chain orders can be compared by their travel.
 */
#include "toolpath/Toolpath.h"

#include <new>

#include "geometry/Geometry.h"

Result<Toolpath> DrawnToolpath(const SegmentList& segments) {
    try {
        Toolpath toolpath;
        const std::size_t count = RealSegmentCount(segments);
        for (std::size_t i = 0; i < count; ++i) {
            // A distance that is not a number parts the chains too: the writer
            // reports it at the chain's start.
            const bool joined = i > 0 && Distance(segments.Elements[i - 1].End,
                                                  segments.Elements[i].Start) <= kJoinTolerance;
            // joined is false at i == 0, so a chain already exists before any Count is raised.
            if (joined) {
                ++toolpath.Chains.back().Count;
            } else {
                toolpath.Chains.push_back({i, 1, false, 0});
            }
        }
        return toolpath;
    } catch (const std::bad_alloc&) {
        return Failure{"Out of memory: the drawing is too large"};
    }
}

Point3D ChainExit(const SegmentList& segments, const Chain& chain, std::size_t passes) {
    // Over an even number of passes an open chain is cut back and forth, so two passes leave the
    // tool at point 0. Zero passes count as leaving at the end.
    const bool backAtEntry = passes % 2 == 0 && passes > 0 && !IsClosed(segments, chain);
    return ChainPoint(segments, chain, backAtEntry ? 0 : chain.Count);
}

double TravelDistance(const SegmentList& segments, const Toolpath& toolpath) {
    // Empty Depths counts as one pass, so each open chain is left at its end.
    const std::size_t passes = toolpath.Depths.empty() ? 1 : toolpath.Depths.size();
    double total = 0.0;
    for (std::size_t i = 1; i < toolpath.Chains.size(); ++i) {
        total += Distance(ChainExit(segments, toolpath.Chains[i - 1], passes),
                          ChainPoint(segments, toolpath.Chains[i], 0));
    }
    return total;
}
