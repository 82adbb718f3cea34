#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/Result.h"
#include "font/SegmentList.h"
#include "toolpath/GCodeParams.h"
#include "toolpath/Toolpath.h"

// Where one plate of a grid lies in the grid's drawing: its segments are
// Count consecutive ones from index First.
struct PlateSpan {
    std::int64_t Number = 0;
    std::size_t First = 0;
    std::size_t Count = 0;
};

// The line before a plate's moves in the drawing's order: "(plate N)" with
// the plate's number, ending in CR LF like the body's lines.
std::string PlateComment(std::int64_t number);

// The body of a grid's one program. `plates` cover the drawing in order, one
// after the other. In the drawing's order (toolpath.DrawingOrder) each
// plate's chains follow its PlateComment, an empty plate's comment standing
// alone, and no chain runs on from one plate into the next: the moves of
// each plate are those of its own drawing, and between plates the tool
// lifts by the rule between any two chains. In another order the chains cross from plate
// to plate, so there are no comments: the body is BuildGCodeBody's.
Result<std::string> BuildGridBody(const GCodeParams& params, const SegmentList& segments,
                                  const std::vector<PlateSpan>& plates, const Toolpath& toolpath);
