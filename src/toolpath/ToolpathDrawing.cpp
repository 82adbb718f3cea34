/*
 * Turns a planned toolpath, or a carve, into point lists and segments for drawing. Chain point
 * lists and travel moves follow the toolpath's chain order, and ChainPoint gives each point in the
 * chain's own direction and entry. Carve paths and area contours are flattened to Z 0.
 */
#include "toolpath/ToolpathDrawing.h"

#include "toolpath/Chain.h"

std::vector<std::vector<Point3D>> ChainPointLists(const SegmentList& segments,
                                                  const Toolpath& toolpath) {
    std::vector<std::vector<Point3D>> chains;
    chains.reserve(toolpath.Chains.size());
    for (const Chain& chain : toolpath.Chains) {
        std::vector<Point3D>& points = chains.emplace_back();
        // A chain of Count segments has Count + 1 points: k = 0 is where it is entered and k =
        // Count where it ends.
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
        // Each move runs from point Count of one chain to point 0 of the next, so n chains give n
        // − 1 moves.
        moves.push_back(Segment{ChainPoint(segments, from, from.Count),
                                ChainPoint(segments, toolpath.Chains[i], 0)});
    }
    return moves;
}

void AppendCarvePaths(SegmentList& segments, const std::vector<CarvePath>& paths) {
    for (const CarvePath& path : paths) {
        for (std::size_t i = 1; i < path.Points.size(); ++i) {
            const Point3D& from = path.Points[i - 1];
            const Point3D& to = path.Points[i];
            // Z is dropped to 0, and a path of a single point adds no segment.
            AppendSegment(segments, {{from.X, from.Y, 0.0}, {to.X, to.Y, 0.0}});
        }
    }
}

std::vector<Segment> AreaEdges(const std::vector<CarveContour>& area) {
    std::vector<Segment> edges;
    for (const CarveContour& contour : area) {
        for (std::size_t i = 0; i < contour.size(); ++i) {
            const CarveVertex& a = contour[i];
            // The modulo joins the last vertex back to the first, closing each contour. A
            // one-vertex contour gives a zero-length edge.
            const CarveVertex& b = contour[(i + 1) % contour.size()];
            edges.push_back({{a.X, a.Y, 0.0}, {b.X, b.Y, 0.0}});
        }
    }
    return edges;
}
