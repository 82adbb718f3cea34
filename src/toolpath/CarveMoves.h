#pragma once

#include <vector>

#include "base/Result.h"
#include "geometry/Carve.h"
#include "geometry/Point3D.h"
#include "toolpath/GCodeParams.h"
#include "toolpath/Moves.h"

// Plans the moves of a V-carve path by path, as MovePlanner does for
// chains: a path that does not start within kJoinTolerance of where the
// tool stands (in X, Y and Z) is reached by a retract, a travel to its
// start, an approach when the approach height lies between its start's
// depth and the retract height, and a plunge to its start's depth; its
// other points are CarveCut moves. The first path always lifts unless it
// starts at (-999999, -999999, -999999), where the program assumes the
// tool to be. Points repeating the one before are left out.
class CarvePlanner {
  public:
    explicit CarvePlanner(const GCodeParams& params) : params_(params) {}

    // Fails for a point that is not finite, or a distance beyond the range
    // of numbers; a path without points adds nothing.
    Status PlanPath(const CarvePath& path, std::vector<Move>& moves);

    // Appends the last move, the retract.
    Status PlanFinish(std::vector<Move>& moves);

  private:
    const GCodeParams& params_;
    Point3D last_{-999999.0, -999999.0, -999999.0};
};
