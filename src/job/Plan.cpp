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
