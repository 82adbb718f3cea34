/*
 * Implements BodyWriter: each call plans into the reused moves_ list with MovePlanner and hands
 * that list to MoveLines, so planner and line state carry from chain to chain and Finish must come
 * last.
 */
#include "gcode/BodyWriter.h"

#include <new>

BodyWriter::BodyWriter(const GCodeParams& params, const SegmentList& segments,
                       const std::vector<double>& depths, std::string& out)
    : lines_(params, out), planner_(params, segments, depths) {}

template <class Plan>
Status BodyWriter::WritePlanned(Plan plan) {
    // Only out-of-memory during planning is caught here; MoveLines reports its own failures as a
    // Status.
    try {
        moves_.clear();
        if (Status planned = plan(moves_); !planned)
            return planned;
    } catch (const std::bad_alloc&) {
        return Failure{"Out of memory: the program is too large"};
    }
    return lines_.Write(moves_);
}

Status BodyWriter::WriteChain(const Chain& chain) {
    return WritePlanned([&](std::vector<Move>& moves) { return planner_.PlanChain(chain, moves); });
}

Status BodyWriter::Finish() {
    return WritePlanned([&](std::vector<Move>& moves) { return planner_.PlanFinish(moves); });
}
