#pragma once

#include <vector>

#include "base/Result.h"
#include "geometry/Point3D.h"
#include "geometry/SegmentList.h"
#include "toolpath/Chain.h"
#include "toolpath/GCodeParams.h"

// One motion of the machine, as the program makes it. The body writer turns
// moves into lines and the statistics add them up, so that both always
// describe the same program.
enum class MoveKind {
    Retract,     // rapid up to Z
    Travel,      // rapid to X, Y at the retract height
    Approach,    // rapid down to Z, just above the material
    Plunge,      // feed down to Z at the plunge rate, after a travel
    PassPlunge,  // feed down to the next pass's Z where the previous pass ended
    Cut,         // feed to X, Y at the feed rate
    CarveCut,    // feed to X, Y and Z at the feed rate (a V-carve's moves)
};

struct Move {
    MoveKind Kind = MoveKind::Retract;
    double X = 0.0;  // Travel and Cut
    double Y = 0.0;
    double Z = 0.0;  // Retract, Approach, the plunges and CarveCut
};

// Plans the moves of a toolpath chain by chain, remembering where the tool
// stands. The first chain lifts unless it starts within kJoinTolerance of
// (-999999, -999999), where the program assumes the tool to be. With one
// pass every later chain does the same from the previous chain's end; with
// more, every later chain lifts. Each pass but the first plunges where the
// previous one ended and cuts an open chain backwards, a closed one the same
// way round again. The parameters, drawing and depths must outlive it.
class MovePlanner {
  public:
    // `depths` as in Toolpath: empty is one pass at params.ZDepth.
    MovePlanner(const GCodeParams& params, const SegmentList& segments,
                const std::vector<double>& depths);

    // Appends the moves that cut `chain`. Fails for a chain outside the
    // drawing (CheckChain), one with a gap wider than kJoinTolerance, or a
    // distance beyond the range of numbers.
    Status PlanChain(const Chain& chain, std::vector<Move>& moves);

    // Appends the last move, the retract.
    Status PlanFinish(std::vector<Move>& moves);

  private:
    double Depth(std::size_t pass) const;
    std::size_t PassCount() const;

    const GCodeParams& params_;
    const SegmentList& segments_;
    const std::vector<double>& depths_;
    Point3D last_{-999999.0, -999999.0, -999999.0};
    bool first_ = true;
};
