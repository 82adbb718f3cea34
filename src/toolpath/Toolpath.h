#pragma once

#include <vector>

#include "base/Result.h"
#include "geometry/SegmentList.h"
#include "toolpath/Chain.h"

// How the drawing is cut: its chains in cutting order, each segment in
// exactly one chain, and the depth of each pass.
struct Toolpath {
    std::vector<Chain> Chains;
    // The depth of each pass over a chain, the full depth last (PassDepths).
    // Empty is one pass at the parameters' Z depth.
    std::vector<double> Depths;
    // The chains are the drawing's own, in its order and direction. With one
    // pass the writer then gives the program it has always written (the
    // rule between chains is the same in any order).
    bool DrawingOrder = true;
};

// The drawing's order: a new chain wherever a segment does not start within
// kJoinTolerance of the previous end, every chain forwards from its start.
// No chains for an empty drawing, or one never laid out.
Result<Toolpath> DrawnToolpath(const SegmentList& segments);

// The distance in X and Y from where the tool leaves each chain to the start
// of the next, summed: what travel orders are compared by. The tool leaves
// a chain at its end, or, after an even number of passes (Depths) over an
// open chain, where it entered. Infinite when a distance is beyond the
// range of numbers.
double TravelDistance(const SegmentList& segments, const Toolpath& toolpath);

// Where the tool stands after cutting `chain` in `passes` passes.
Point3D ChainExit(const SegmentList& segments, const Chain& chain, std::size_t passes);
