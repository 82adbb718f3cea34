/*
 * Turns V-carve paths into moves, one call per path. last_ keeps where the tool stands, so each
 * path either goes on from the previous one's end or lifts and plunges to its start. PlanFinish
 * closes the program with a retract.
 */
#include "toolpath/CarveMoves.h"

#include <cmath>
#include <new>

#include "toolpath/Chain.h"

namespace {

bool Finite(const Point3D& p) {
    return std::isfinite(p.X) && std::isfinite(p.Y) && std::isfinite(p.Z);
}

}  // namespace

Status CarvePlanner::PlanPath(const CarvePath& path, std::vector<Move>& moves) {
    if (path.Points.empty())
        return {};
    // Every point is checked before any move is appended, so a non-finite point leaves moves as
    // they were.
    for (const Point3D& p : path.Points) {
        if (!Finite(p))
            return Failure{"Overflow: a point of the carve is beyond the range of numbers"};
    }
    try {
        const Point3D& start = path.Points.front();
        // The gap counts Z too, so a path beside the tool but at another depth still lifts.
        const double gap = std::hypot(start.X - last_.X, start.Y - last_.Y, start.Z - last_.Z);
        if (!std::isfinite(gap))
            return Failure{"Overflow: a distance is beyond the range of numbers"};
        if (gap > kJoinTolerance) {
            moves.push_back({MoveKind::Retract, 0.0, 0.0, params_.ZRetract});
            moves.push_back({MoveKind::Travel, start.X, start.Y, 0.0});
            if (params_.ZApproach < params_.ZRetract && params_.ZApproach > start.Z)
                moves.push_back({MoveKind::Approach, 0.0, 0.0, params_.ZApproach});
            moves.push_back({MoveKind::Plunge, 0.0, 0.0, start.Z});
        }
        for (std::size_t k = 1; k < path.Points.size(); ++k) {
            const Point3D& p = path.Points[k];
            // A repeated point would only give a move of zero length.
            if (p == path.Points[k - 1])
                continue;
            moves.push_back({MoveKind::CarveCut, p.X, p.Y, p.Z});
        }
        last_ = path.Points.back();
        return {};
    } catch (const std::bad_alloc&) {
        return Failure{"Out of memory: the program is too large"};
    }
}

Status CarvePlanner::PlanFinish(std::vector<Move>& moves) {
    try {
        moves.push_back({MoveKind::Retract, 0.0, 0.0, params_.ZRetract});
        return {};
    } catch (const std::bad_alloc&) {
        return Failure{"Out of memory: the program is too large"};
    }
}
