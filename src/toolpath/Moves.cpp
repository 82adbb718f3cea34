/*
 * Turns chains into moves, one PlanChain call at a time. Each call checks the chain, then either
 * lifts and plunges to its start or goes on from where the tool stands. It cuts every pass and
 * leaves last_ and first_ for the next call. PlanFinish comes last, for the closing retract.
 */
#include "toolpath/Moves.h"

#include <cmath>
#include <new>

#include "geometry/Geometry.h"

namespace {

const Failure kOutOfMemory{"Out of memory: the program is too large"};

}  // namespace

MovePlanner::MovePlanner(const GCodeParams& params, const SegmentList& segments,
                         const std::vector<double>& depths)
    : params_(params), segments_(segments), depths_(depths) {}

std::size_t MovePlanner::PassCount() const {
    return depths_.empty() ? 1 : depths_.size();
}

double MovePlanner::Depth(std::size_t pass) const {
    return depths_.empty() ? params_.ZDepth : depths_[pass];
}

Status MovePlanner::PlanChain(const Chain& chain, std::vector<Move>& moves) {
    if (Status checked = CheckChain(segments_, chain); !checked)
        return checked;
    try {
        const std::size_t passes = PassCount();
        const Point3D start = ChainPoint(segments_, chain, 0);
        const double gap = Distance(last_, start);
        if (!std::isfinite(gap))
            return Failure{"Overflow: a distance is beyond the range of numbers"};
        // Several passes leave the tool at the last pass's depth, so every chain after the first
        // lifts and plunges to its first pass's depth.
        if (gap > kJoinTolerance || (!first_ && passes > 1)) {
            const double depth = Depth(0);
            moves.push_back({MoveKind::Retract, 0.0, 0.0, params_.ZRetract});
            moves.push_back({MoveKind::Travel, start.X, start.Y, 0.0});
            if (params_.ZApproach < params_.ZRetract && params_.ZApproach > depth)
                moves.push_back({MoveKind::Approach, 0.0, 0.0, params_.ZApproach});
            moves.push_back({MoveKind::Plunge, 0.0, 0.0, depth});
        }
        const bool closed = IsClosed(segments_, chain);
        Chain pass = chain;
        Point3D at = start;
        for (std::size_t p = 0; p < passes; ++p) {
            // An open chain flips direction on each pass, so that it starts where the tool stands.
            // With 3 passes it is cut forward, back and forward, ending at its far end.
            if (p > 0) {
                moves.push_back({MoveKind::PassPlunge, 0.0, 0.0, Depth(p)});
                if (!closed)
                    pass.Reversed = !pass.Reversed;
            }
            for (std::size_t k = 1; k <= chain.Count; ++k) {
                const Segment step = ChainStep(segments_, pass, k);
                // The chain's own joins; the first step of a pass starts where
                // the tool stands, or (closed) within the tolerance of it.
                if (k > 1 || p > 0) {
                    const double join = Distance(at, step.Start);
                    if (!std::isfinite(join))
                        return Failure{"Overflow: a distance is beyond the range of numbers"};
                    if (join > kJoinTolerance)
                        return Failure{"A chain has a gap wider than 0.003 between its segments"};
                }
                // Cut moves carry X and Y only; the depth is the one set by the last plunge.
                moves.push_back({MoveKind::Cut, step.End.X, step.End.Y, 0.0});
                at = step.End;
            }
        }
        last_ = at;
        first_ = false;
        return {};
    } catch (const std::bad_alloc&) {
        return kOutOfMemory;
    }
}

Status MovePlanner::PlanFinish(std::vector<Move>& moves) {
    try {
        moves.push_back({MoveKind::Retract, 0.0, 0.0, params_.ZRetract});
        return {};
    } catch (const std::bad_alloc&) {
        return kOutOfMemory;
    }
}
