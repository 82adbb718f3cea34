#pragma once

#include "base/Result.h"
#include "font/SegmentList.h"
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

// An order improved while it pays (Tour): the best direction of every chain
// and entry point of every closed one for the order, then 2-opt moves
// (turning a run of chains round) and Or-opt moves (taking one to three
// chains elsewhere, either way round) between near neighbours, and again.
// Improved from the drawing's own order, and from the greedy order too when
// that one is not far behind; never longer than the greedy order. About
// n log n: 30,000 characters of text in some tens of milliseconds.
Result<Toolpath> ShortestToolpath(const SegmentList& segments);
