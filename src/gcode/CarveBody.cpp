/*
 * Builds a V-carve body in one string: CarvePlanner turns each path into moves, MoveLines appends
 * them, and each plate comment goes in just before the moves of its plate's first path. Planner
 * and writer keep state across paths, so the paths are planned in order and the finish last.
 */
#include "gcode/CarveBody.h"

#include <new>

#include "gcode/MoveLines.h"
#include "toolpath/CarveMoves.h"

namespace {

// A carve line: "G01X", "Y", "Z" with up to four places, most rarely "F".
constexpr std::size_t kLineRoom = 40;

}  // namespace

// With no plates, no comments are written.
Result<std::string> BuildCarveBody(const GCodeParams& params, const std::vector<CarvePath>& paths) {
    return BuildCarveBody(params, paths, {});
}

Result<std::string> BuildCarveBody(const GCodeParams& params, const std::vector<CarvePath>& paths,
                                   const std::vector<CarvePlateStart>& plates) {
    try {
        // Room for every line at once: growing by doubling would copy the
        // body and touch fresh memory several times over.
        std::size_t points = 0;
        for (const CarvePath& path : paths)
            points += path.Points.size();
        std::string body;
        // Room for about one line per point plus three per path; e.g. 2 paths of 10 points reserve
        // 40 × (20 + 6) = 1040 bytes.
        body.reserve(kLineRoom * (points + 3 * paths.size()));
        MoveLines lines(params, body);
        CarvePlanner planner(params);
        std::vector<Move> moves;
        std::size_t plate = 0;
        for (std::size_t i = 0; i < paths.size(); ++i) {
            const CarvePath& path = paths[i];
            // Every plate whose FirstPath is at most i is written here, so plates that share a
            // first path come out together, in list order.
            for (; plate < plates.size() && plates[plate].FirstPath <= i; ++plate)
                body += plates[plate].Comment;
            moves.clear();
            if (Status planned = planner.PlanPath(path, moves); !planned)
                return planned.Error();
            if (Status written = lines.Write(moves); !written)
                return written.Error();
        }
        // Plates that start past the last path still get their comment, before the final moves.
        for (; plate < plates.size(); ++plate)
            body += plates[plate].Comment;
        moves.clear();
        if (Status planned = planner.PlanFinish(moves); !planned)
            return planned.Error();
        if (Status written = lines.Write(moves); !written)
            return written.Error();
        return body;
    } catch (const std::bad_alloc&) {
        return Failure{"Out of memory: the program is too large"};
    }
}
