/*
 * Plans and writes one program for a grid of plates. PlanGrid either keeps the drawing's chains,
 * split where plates end, with plates in index order, or orders each plate on its own with
 * ShortestToolpath and visits the plates in a serpentine; either way FirstChain records where each
 * plate's chains begin. BuildGridBody then writes each plate's comment and its chains through one
 * BodyWriter.
 */
#include "gcode/GridProgram.h"

#include <new>

#include "gcode/BodyWriter.h"
#include "toolpath/ShortestTravel.h"

namespace {

// The drawing's chains cut where a plate ends: a chain that ran on into the
// next plate (its first stroke starting where the last one ended) would
// put that plate's first moves before its comment.
std::vector<Chain> SplitAtPlates(const std::vector<Chain>& chains,
                                 const std::vector<PlateSpan>& plates) {
    std::vector<Chain> split;
    // Each plate end can split a chain at most once, so chains plus plates is enough room.
    split.reserve(chains.size() + plates.size());
    std::size_t plate = 0;
    for (Chain chain : chains) {
        for (;;) {
            // plate only moves forward, which relies on the chains coming in increasing First.
            while (plate < plates.size() &&
                   plates[plate].First + plates[plate].Count <= chain.First)
                ++plate;
            // Past the last plate, plateEnd equals chain.First, so the test below keeps the chain
            // whole.
            const std::size_t plateEnd =
                plate < plates.size() ? plates[plate].First + plates[plate].Count : chain.First;
            // Example: plate {First 0, Count 5} and chain {First 3, Count 4} give plateEnd 5, so
            // {3, 2} is pushed and the loop goes on with {5, 2} against the next plate.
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

// One plate's segments as a drawing of its own.
SegmentList PlateDrawing(const SegmentList& segments, const PlateSpan& plate) {
    SegmentList own;
    // Requires First + Count to lie within Elements; the copy then gets one default-constructed
    // element after the plate's segments.
    const auto first = segments.Elements.begin() + static_cast<std::ptrdiff_t>(plate.First);
    own.Elements.assign(first, first + static_cast<std::ptrdiff_t>(plate.Count));
    own.Elements.emplace_back();
    return own;
}

}  // namespace

std::string PlateComment(std::int64_t number) {
    // Number 7 gives "(plate 7)" followed by CR LF.
    return "(plate " + std::to_string(number) + ")\r\n";
}

std::vector<std::size_t> SerpentineOrder(std::size_t plates, std::int64_t columns) {
    // columns below 1 count as 1, which gives the plates in plain order. Example: 5 plates in 3
    // columns give 0, 1, 2, then the short odd row reversed, 4, 3.
    const std::size_t width = columns < 1 ? 1 : static_cast<std::size_t>(columns);
    std::vector<std::size_t> order;
    order.reserve(plates);
    for (std::size_t rowStart = 0; rowStart < plates; rowStart += width) {
        const std::size_t rowEnd = std::min(plates, rowStart + width);
        const bool backwards = (rowStart / width) % 2 == 1;
        for (std::size_t k = rowStart; k < rowEnd; ++k)
            order.push_back(backwards ? rowStart + (rowEnd - 1 - k) : k);
    }
    return order;
}

Result<GridPlan> PlanGrid(const SegmentList& segments, const std::vector<PlateSpan>& plates,
                          bool shortest, std::int64_t columns, const std::vector<double>& depths) {
    try {
        GridPlan plan;
        // The depths travel in the plan, so BuildGridBody's writer cuts the same passes.
        plan.Path.Depths = depths;
        if (!shortest) {
            const Result<Toolpath> drawn = DrawnToolpath(segments);
            if (!drawn)
                return drawn.Error();
            plan.Path.Chains = SplitAtPlates(drawn.Value().Chains, plates);
            std::size_t next = 0;
            // Plates keep index order; FirstChain[p] is the first chain that does not start before
            // the earlier plates' ends, and since split chains never cross an end, the chains from
            // FirstChain[p] to FirstChain[p + 1] are plate p's.
            for (std::size_t p = 0; p < plates.size(); ++p) {
                plan.Plates.push_back(p);
                plan.FirstChain.push_back(next);
                const std::size_t end = plates[p].First + plates[p].Count;
                while (next < plan.Path.Chains.size() && plan.Path.Chains[next].First < end)
                    ++next;
            }
            // The end entry lets BuildGridBody read FirstChain[i + 1] for the last plate.
            plan.FirstChain.push_back(plan.Path.Chains.size());
            return plan;
        }
        plan.Path.DrawingOrder = false;
        const std::size_t passes = depths.empty() ? 1 : depths.size();
        plan.Plates = SerpentineOrder(plates.size(), columns);
        for (const std::size_t p : plan.Plates) {
            // Recorded before the empty check, so an empty plate still gets its comment and an
            // empty chain range.
            plan.FirstChain.push_back(plan.Path.Chains.size());
            if (plates[p].Count == 0)
                continue;
            const Result<Toolpath> own =
                ShortestToolpath(PlateDrawing(segments, plates[p]), passes);
            if (!own)
                return own.Error();
            for (Chain chain : own.Value().Chains) {
                // The plate was ordered as a drawing of its own, so its chain indices start at 0
                // and are shifted back by the plate's First.
                chain.First += plates[p].First;
                plan.Path.Chains.push_back(chain);
            }
        }
        plan.FirstChain.push_back(plan.Path.Chains.size());
        return plan;
    } catch (const std::bad_alloc&) {
        return Failure{"Out of memory: the drawing is too large to order"};
    }
}

Result<std::string> BuildGridBody(const GCodeParams& params, const SegmentList& segments,
                                  const std::vector<PlateSpan>& plates, const GridPlan& plan) {
    if (segments.Elements.empty())
        return Failure{"Subscript out of range: the drawing has not been laid out"};
    try {
        std::string out;
        // About 32 bytes per real segment and 16 per plate comment.
        out.reserve(32 * RealSegmentCount(segments) + 16 * plates.size() + 16);
        BodyWriter writer(params, segments, plan.Path.Depths, out);
        for (std::size_t i = 0; i < plan.Plates.size(); ++i) {
            // plan.Plates indexes into plates, so the plan must come from PlanGrid over these same
            // spans.
            out += PlateComment(plates[plan.Plates[i]].Number);
            for (std::size_t c = plan.FirstChain[i]; c < plan.FirstChain[i + 1]; ++c) {
                if (Status written = writer.WriteChain(plan.Path.Chains[c]); !written)
                    return written.Error();
            }
        }
        if (Status written = writer.Finish(); !written)
            return written.Error();
        return out;
    } catch (const std::bad_alloc&) {
        return Failure{"Out of memory: the program is too large"};
    }
}
