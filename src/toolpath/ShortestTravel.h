#pragma once

#include "base/Result.h"
#include "geometry/SegmentList.h"
#include "toolpath/Toolpath.h"

// Orders of the drawing's chains (DrawnToolpath) that shorten the travel
// between them (TravelDistance). Both give one pass and leave the first
// chain first, in its own direction, where the drawing starts. A drawing
// with a coordinate that is not finite keeps its own order: the writer
// cannot write it anyway.

// The yardstick: the first chain, then always the free chain whose start or
// end lies nearest the end of the last, reversed when its end is the nearer;
// ties go to the lower chain index, a start before an end. Closed chains are
// entered at their first point. About n log n in the number of chains.
Result<Toolpath> GreedyToolpath(const SegmentList& segments);

// With `passes` passes over every chain. Passes alternate direction on an
// open chain, so after an even number the tool leaves it where it entered:
// the order is planned from that exit. With an odd number (one included)
// these are the orders above, chain for chain.
//
// Greedy with an even number: from where the tool stands, the nearest free
// chain start (or, for an open chain, either end) next, entered there.
Result<Toolpath> GreedyToolpath(const SegmentList& segments, std::size_t passes);

// An order improved while it pays (Tour): the best direction of every chain
// and entry point of every closed one for the order, then 2-opt moves
// (turning a run of chains round) and Or-opt moves (taking one to three
// chains elsewhere, either way round) between near neighbours, and again.
// Improved from the drawing's own order, and from the greedy order too when
// that one is not far behind; never longer than the greedy order. About
// n log n: 30,000 characters of text in some tens of milliseconds.
Result<Toolpath> ShortestToolpath(const SegmentList& segments);

// Shortest with an even number of passes: the drawing's order, the greedy
// order and the improved one-pass order, each with every chain entered at
// the end that makes its order shortest; the shortest of them. Never longer
// than the drawing's order nor the greedy order for the same passes.
Result<Toolpath> ShortestToolpath(const SegmentList& segments, std::size_t passes);
