#include "app/GridProgram.h"

#include <new>

#include "gcode/BodyWriter.h"
#include "gcode/GCodeBody.h"

namespace {

// The drawing's chains cut where a plate ends: a chain that ran on into the
// next plate (its first stroke starting where the last one ended) would
// put that plate's first moves before its comment.
std::vector<Chain> SplitAtPlates(const std::vector<Chain>& chains,
                                 const std::vector<PlateSpan>& plates) {
    std::vector<Chain> split;
    split.reserve(chains.size() + plates.size());
    std::size_t plate = 0;
    for (Chain chain : chains) {
        for (;;) {
            while (plate < plates.size() &&
                   plates[plate].First + plates[plate].Count <= chain.First)
                ++plate;
            const std::size_t plateEnd =
                plate < plates.size() ? plates[plate].First + plates[plate].Count : chain.First;
            if (chain.First + chain.Count <= plateEnd || plateEnd <= chain.First) {
                split.push_back(chain);
                break;
            }
            split.push_back(Chain{.First = chain.First, .Count = plateEnd - chain.First});
            chain.Count -= plateEnd - chain.First;
            chain.First = plateEnd;
        }
    }
    return split;
}

}  // namespace

std::string PlateComment(std::int64_t number) {
    return "(plate " + std::to_string(number) + ")\r\n";
}

Result<std::string> BuildGridBody(const GCodeParams& params, const SegmentList& segments,
                                  const std::vector<PlateSpan>& plates, const Toolpath& toolpath) {
    if (!toolpath.DrawingOrder)
        return BuildGCodeBody(params, segments, toolpath);
    if (segments.Elements.empty())
        return Failure{"Subscript out of range: the drawing has not been laid out"};
    try {
        const std::vector<Chain> chains = SplitAtPlates(toolpath.Chains, plates);
        std::string out;
        out.reserve(32 * RealSegmentCount(segments) + 16 * plates.size() + 16);
        BodyWriter writer(params, segments, toolpath.Depths, out);
        std::size_t next = 0;
        for (const PlateSpan& plate : plates) {
            out += PlateComment(plate.Number);
            const std::size_t end = plate.First + plate.Count;
            for (; next < chains.size() && chains[next].First < end; ++next) {
                if (Status written = writer.WriteChain(chains[next]); !written)
                    return written.Error();
            }
        }
        // Chains beyond the last plate would be a caller's mistake; they are
        // cut all the same rather than left out of the program.
        for (; next < chains.size(); ++next) {
            if (Status written = writer.WriteChain(chains[next]); !written)
                return written.Error();
        }
        if (Status written = writer.Finish(); !written)
            return written.Error();
        return out;
    } catch (const std::bad_alloc&) {
        return Failure{"Out of memory: the program is too large"};
    }
}
