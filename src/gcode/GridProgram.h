#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/Result.h"
#include "geometry/SegmentList.h"
#include "toolpath/GCodeParams.h"
#include "toolpath/Toolpath.h"

// Where one plate of a grid lies in the grid's drawing: its segments are
// Count consecutive ones from index First.
struct PlateSpan {
    std::int64_t Number = 0;
    std::size_t First = 0;
    std::size_t Count = 0;
};

// The line before a plate's moves: "(plate N)" with the plate's number,
// ending in CR LF like the body's lines.
std::string PlateComment(std::int64_t number);

// How a grid is cut: plate by plate, so that every plate starts with its
// comment and an operator can find it.
struct GridPlan {
    // The chains of every plate, plate after plate; no chain runs on from
    // one plate into the next.
    Toolpath Path;
    // The plates (indices into the spans) in the order they are cut.
    std::vector<std::size_t> Plates;
    // Where each plate's chains start in Path.Chains, in cutting order, and
    // one more entry for the end.
    std::vector<std::size_t> FirstChain;
};

// In the drawing's order the plates follow their numbers, each cut in its
// own drawing's order. With shortest travel each plate's chains are ordered
// on their own (ShortestToolpath for `depths`' number of passes) and the
// plates follow the grid's rows of `columns` in a serpentine: left to
// right, then right to left on the next row. `plates` cover the drawing in
// order, one after the other.
Result<GridPlan> PlanGrid(const SegmentList& segments, const std::vector<PlateSpan>& plates,
                          bool shortest, std::int64_t columns, const std::vector<double>& depths);

// The plates of a grid in the order of a serpentine over rows of `columns`.
std::vector<std::size_t> SerpentineOrder(std::size_t plates, std::int64_t columns);

// The body of a grid's one program along the plan: each plate's comment,
// then its moves; between plates the tool lifts by the rule between any two
// chains.
Result<std::string> BuildGridBody(const GCodeParams& params, const SegmentList& segments,
                                  const std::vector<PlateSpan>& plates, const GridPlan& plan);
