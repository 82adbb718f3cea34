#include "gcode/CarveBody.h"

#include <new>

#include "gcode/MoveLines.h"
#include "toolpath/CarveMoves.h"

Result<std::string> BuildCarveBody(const GCodeParams& params, const std::vector<CarvePath>& paths) {
    try {
        std::string body;
        MoveLines lines(params, body);
        CarvePlanner planner(params);
        std::vector<Move> moves;
        for (const CarvePath& path : paths) {
            moves.clear();
            if (Status planned = planner.PlanPath(path, moves); !planned)
                return planned.Error();
            if (Status written = lines.Write(moves); !written)
                return written.Error();
        }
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
