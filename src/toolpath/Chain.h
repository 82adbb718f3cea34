#pragma once

#include <cstddef>

#include "base/Result.h"
#include "geometry/Point3D.h"
#include "geometry/Segment.h"
#include "geometry/SegmentList.h"

// Two points no further apart than this are one for the tool: it goes on
// without lifting. The body writer has always made this strict test.
inline constexpr double kJoinTolerance = 0.003;

// A run of consecutive segments of the drawing that the tool cuts without
// lifting: each one starts within kJoinTolerance of the previous one's end.
// A chain is closed when its last end lies within kJoinTolerance of its first
// start; only a closed chain may be entered at another of its points.
struct Chain {
    std::size_t First = 0;  // index of its first segment in the drawing
    std::size_t Count = 0;  // number of its segments
    bool Reversed = false;  // cut backwards, every segment from its end to its start
    // The point the tool enters at: the start of segment First + Entry, and
    // from there all the way round. Always 0 for an open chain.
    std::size_t Entry = 0;

    friend bool operator==(const Chain&, const Chain&) = default;
};

// Steps and points below take a chain that lies within the drawing
// (CheckChain), so that they can run in the writer's inner loop unchecked.

// Step k (1 .. Count) of the chain in cutting order, as the tool cuts it:
// a reversed chain gives its segments with Start and End swapped.
// Inline: orders and the writer's inner loop take millions of steps.
inline Segment ChainStep(const SegmentList& segments, const Chain& chain, std::size_t k) {
    // Within the chain, counted from its first segment: both sums stay
    // below twice the count, so one subtraction wraps them.
    auto wrapped = [count = chain.Count](std::size_t index) {
        return index < count ? index : index - count;
    };
    if (!chain.Reversed)
        return segments.Elements[chain.First + wrapped(chain.Entry + k - 1)];
    // Backwards from the entry point: the segment that ends there comes first.
    const Segment& segment =
        segments.Elements[chain.First + wrapped(chain.Entry + chain.Count - k)];
    return {segment.End, segment.Start};
}

// Point k (0 .. Count) of the chain in cutting order: where the tool starts,
// then the end of each step. A closed chain entered at a later point goes
// all the way round, so its last point is back beside its first.
inline Point3D ChainPoint(const SegmentList& segments, const Chain& chain, std::size_t k) {
    return k == 0 ? ChainStep(segments, chain, 1).Start : ChainStep(segments, chain, k).End;
}

bool IsClosed(const SegmentList& segments, const Chain& chain);

// Fails unless the chain holds at least one segment, lies within the real
// segments and is entered at 0 or, when closed, at one of its own points.
Status CheckChain(const SegmentList& segments, const Chain& chain);
