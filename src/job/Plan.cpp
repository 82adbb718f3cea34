#include "job/Plan.h"

#include "toolpath/PassDepths.h"
#include "toolpath/ShortestTravel.h"

Result<Toolpath> CuttingOrder(const SegmentList& segments, const ToolpathOptions& options,
                              double zDepth) {
    if (!options.ShortestTravel)
        return DrawnToolpath(segments);
    // Depths the program refuses give it no passes to plan for: one, then.
    const Result<std::vector<double>> depths = PassDepths(zDepth, options.PassDepth);
    return ShortestToolpath(segments, depths ? depths.Value().size() : 1);
}

Result<Toolpath> PlanToolpath(const SegmentList& segments, const GCodeParams& params,
                              const ToolpathOptions& options) {
    Result<std::vector<double>> depths = PassDepths(params.ZDepth, options.PassDepth);
    if (!depths)
        return depths.Error();
    // The order is planned for where the passes leave the tool.
    Result<Toolpath> toolpath = options.ShortestTravel
                                    ? ShortestToolpath(segments, depths.Value().size())
                                    : DrawnToolpath(segments);
    if (toolpath)
        toolpath.Value().Depths = std::move(depths).Value();
    return toolpath;
}

Result<GridPlan> PlanGridPlates(const Job& job, const SegmentList& segments,
                                const std::vector<PlateSpan>& plates, std::int64_t columns,
                                JobProgress* progress) {
    const Result<std::vector<double>> depths =
        PassDepths(job.Params.ZDepth, job.Toolpath.PassDepth);
    if (!depths)
        return depths.Error();
    // The drawing's order is one quick pass over the whole drawing.
    if (!job.Toolpath.ShortestTravel) {
        Result<GridPlan> plan = PlanGrid(segments, plates, false, columns, depths.Value());
        if (progress != nullptr)
            progress->Done = static_cast<std::int64_t>(plates.size());
        return plan;
    }
    // PlanGrid plate by plate: a plate's chains are ordered on their own
    // either way, and the plates follow the serpentine.
    GridPlan plan;
    plan.Path.Depths = depths.Value();
    plan.Path.DrawingOrder = false;
    plan.Plates = SerpentineOrder(plates.size(), columns);
    std::int64_t planned = 0;
    for (const std::size_t p : plan.Plates) {
        if (CancelRequested(progress))
            return GridPlan{};
        plan.FirstChain.push_back(plan.Path.Chains.size());
        if (plates[p].Count > 0) {
            const Result<GridPlan> own = PlanGrid(segments, {plates[p]}, true, 1, depths.Value());
            if (!own)
                return own.Error();
            const std::vector<Chain>& chains = own.Value().Path.Chains;
            plan.Path.Chains.insert(plan.Path.Chains.end(), chains.begin(), chains.end());
        }
        if (progress != nullptr)
            progress->Done = ++planned;
    }
    plan.FirstChain.push_back(plan.Path.Chains.size());
    return plan;
}
