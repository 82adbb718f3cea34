#pragma once

#include <string>
#include <vector>

#include "base/Result.h"
#include "gcode/MoveLines.h"
#include "geometry/SegmentList.h"
#include "toolpath/Chain.h"
#include "toolpath/GCodeParams.h"
#include "toolpath/Moves.h"

// Writes the body of a program chain by chain, appending to the caller's
// buffer, so that the caller may hand what is written on (to a file, say)
// and clear the buffer between chains. The lines: a pen-up block ("G00Z"
// retract, "X..Y.." start, "Z" approach when it lies between the depth and
// the retract height, "G01Z" depth "F" plunge rate), "X..Y.." feed moves
// ("G01" before the first when nothing has set the feed mode; "F" feed rate
// when it differs from the last rate written), "G01Z" depth "F" plunge rate
// between passes, and a final "G00Z" retract; every line ends in CR LF.
// Numbers in "###0.0###", rates as 32-bit floats. The moves themselves are
// those of MovePlanner. After a failure the buffer holds a partial body and
// the writer is of no further use. The parameters, drawing, depths and
// buffer must outlive it.
class BodyWriter {
  public:
    // `depths` as in Toolpath: empty is one pass at params.ZDepth.
    BodyWriter(const GCodeParams& params, const SegmentList& segments,
               const std::vector<double>& depths, std::string& out);

    // Appends the lines that cut the next chain of the toolpath. Fails as
    // MovePlanner::PlanChain does, or for a number that cannot be written
    // (inf or nan, a rate beyond the range of 32-bit numbers).
    Status WriteChain(const Chain& chain);

    // Appends the final retract.
    Status Finish();

  private:
    // Plans moves with `plan` and writes them, a failure turned into Status.
    template <class Plan>
    Status WritePlanned(Plan plan);

    MoveLines lines_;
    MovePlanner planner_;
    std::vector<Move> moves_;
};
