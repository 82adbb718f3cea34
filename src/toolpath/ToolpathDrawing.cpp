#include "toolpath/ToolpathDrawing.h"

#include "toolpath/Chain.h"

std::vector<std::vector<Point3D>> ChainPointLists(const SegmentList& segments,
                                                  const Toolpath& toolpath) {
    std::vector<std::vector<Point3D>> chains;
    chains.reserve(toolpath.Chains.size());
    for (const Chain& chain : toolpath.Chains) {
        std::vector<Point3D>& points = chains.emplace_back();
        points.reserve(chain.Count + 1);
        for (std::size_t k = 0; k <= chain.Count; ++k)
            points.push_back(ChainPoint(segments, chain, k));
    }
    return chains;
}

std::vector<Segment> TravelMoves(const SegmentList& segments, const Toolpath& toolpath) {
    std::vector<Segment> moves;
    for (std::size_t i = 1; i < toolpath.Chains.size(); ++i) {
        const Chain& from = toolpath.Chains[i - 1];
        moves.push_back(Segment{ChainPoint(segments, from, from.Count),
                                ChainPoint(segments, toolpath.Chains[i], 0)});
    }
    return moves;
}
