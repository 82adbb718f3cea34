#include "toolpath/Toolpath.h"

#include <new>

#include "font/Geometry.h"

Result<Toolpath> DrawnToolpath(const SegmentList& segments) {
    try {
        Toolpath toolpath;
        const std::size_t count = RealSegmentCount(segments);
        for (std::size_t i = 0; i < count; ++i) {
            // A distance that is not a number parts the chains too: the writer
            // reports it at the chain's start.
            const bool joined = i > 0 && Distance(segments.Elements[i - 1].End,
                                                  segments.Elements[i].Start) <= kJoinTolerance;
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

double TravelDistance(const SegmentList& segments, const Toolpath& toolpath) {
    double total = 0.0;
    for (std::size_t i = 1; i < toolpath.Chains.size(); ++i) {
        const Chain& from = toolpath.Chains[i - 1];
        total += Distance(ChainPoint(segments, from, from.Count),
                          ChainPoint(segments, toolpath.Chains[i], 0));
    }
    return total;
}
