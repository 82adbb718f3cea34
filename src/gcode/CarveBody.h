#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "base/Result.h"
#include "geometry/Carve.h"
#include "toolpath/GCodeParams.h"

// The body that cuts the paths of a V-carve in the order given: each path
// reached as CarvePlanner plans it (retract, travel, approach, plunge to
// its start's depth at the plunge rate), then "G01X..Y..Z.." to each of its
// points at the feed rate; a final retract. Lines as MoveLines writes them
// (numbers in "###0.0###", rates as 32-bit floats, CR LF). Fails for a
// point or number that cannot be written.
Result<std::string> BuildCarveBody(const GCodeParams& params, const std::vector<CarvePath>& paths);

// Where a plate's paths start, and the comment written before them.
struct CarvePlateStart {
    std::size_t FirstPath = 0;
    std::string Comment;
};

// The same body with each plate's comment (ending in CR LF) before the
// moves that reach its first path; between plates the tool lifts by the
// rule between any two paths.
Result<std::string> BuildCarveBody(const GCodeParams& params, const std::vector<CarvePath>& paths,
                                   const std::vector<CarvePlateStart>& plates);
