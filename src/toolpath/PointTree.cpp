/*
 * Builds a k-d tree by splitting the point indices in order_ at the median of the longer side,
 * until a node holds at most kLeafSize points. Nodes are stored parent before children, so the
 * root is 0 and a Left of 0 marks a leaf. Remove clears a point's alive_ flag and lowers Alive
 * from its leaf up to the root. Search skips subtrees with no live point, and boxes that lie
 * farther away than the best point so far.
 */
#include "toolpath/PointTree.h"

#include <algorithm>
#include <cmath>

#include "geometry/Geometry.h"

namespace {

constexpr std::uint32_t kLeafSize = 16;
constexpr std::uint32_t kNoParent = std::numeric_limits<std::uint32_t>::max();

// The square of a distance no greater than that to any point in the box:
// each difference is at most that of the point, and rounding keeps the
// order. Compared with the square of the best distance so far, with room
// for its rounding, so that no point that could tie is passed over.
double BoxSquare(double minX, double minY, double maxX, double maxY, const Point3D& to) {
    const double dx = to.X < minX ? minX - to.X : (to.X > maxX ? to.X - maxX : 0.0);
    const double dy = to.Y < minY ? minY - to.Y : (to.Y > maxY ? to.Y - maxY : 0.0);
    return dx * dx + dy * dy;
}

bool Beyond(double boxSquare, double best) {
    // The 1e-12 margin keeps a box whose square only rounds above best's from being skipped.
    return boxSquare > best * best * (1.0 + 1e-12);
}

}  // namespace

PointTree::PointTree(const std::vector<Point3D>& points)
    : points_(points), order_(points.size()), leafOf_(points.size()), alive_(points.size(), 1) {
    for (std::uint32_t i = 0; i < order_.size(); ++i)
        order_[i] = i;
    nodes_.reserve(4 * points.size() / kLeafSize + 2);
    if (!points.empty())
        Build(0, static_cast<std::uint32_t>(points.size()), kNoParent);
}

std::uint32_t PointTree::Build(std::uint32_t begin, std::uint32_t end, std::uint32_t parent) {
    const auto index = static_cast<std::uint32_t>(nodes_.size());
    const Point3D& first = points_[order_[begin]];
    // Left and Right stay 0 until both children are built; Alive starts at the node's point count.
    Node node{first.X, first.Y, first.X, first.Y, begin, end, 0, 0, parent, end - begin};
    for (std::uint32_t i = begin; i < end; ++i) {
        const Point3D& p = points_[order_[i]];
        node.MinX = std::min(node.MinX, p.X);
        node.MinY = std::min(node.MinY, p.Y);
        node.MaxX = std::max(node.MaxX, p.X);
        node.MaxY = std::max(node.MaxY, p.Y);
    }
    nodes_.push_back(node);
    if (end - begin <= kLeafSize) {
        for (std::uint32_t i = begin; i < end; ++i)
            leafOf_[order_[i]] = index;
        return index;
    }
    // Split the longer side at the median, so that a long line of text
    // still gives boxes about as wide as they are high.
    const bool alongX = node.MaxX - node.MinX >= node.MaxY - node.MinY;
    // A node here holds more than kLeafSize points, so both halves hold at least 8. For example,
    // 40 points split 20 and 20, then 10 and 10, giving seven nodes.
    const std::uint32_t middle = begin + (end - begin) / 2;
    std::nth_element(order_.begin() + begin, order_.begin() + middle, order_.begin() + end,
                     [&](std::uint32_t a, std::uint32_t b) {
                         return alongX ? points_[a].X < points_[b].X : points_[a].Y < points_[b].Y;
                     });
    const std::uint32_t left = Build(begin, middle, index);
    const std::uint32_t right = Build(middle, end, index);
    nodes_[index].Left = left;
    nodes_[index].Right = right;
    return index;
}

void PointTree::Remove(std::size_t index) {
    // Removing a point twice changes nothing, so the counts never drop below the points left.
    if (!alive_[index])
        return;
    alive_[index] = 0;
    for (std::uint32_t node = leafOf_[index]; node != kNoParent; node = nodes_[node].Parent)
        --nodes_[node].Alive;
}

void PointTree::Search(std::uint32_t index, const Point3D& to, Candidate& best) const {
    const Node& node = nodes_[index];
    if (node.Left == 0) {
        for (std::uint32_t i = node.Begin; i < node.End; ++i) {
            const std::uint32_t point = order_[i];
            if (!alive_[point])
                continue;
            const double distance = Distance(to, points_[point]);
            // The lower index wins a tie, as in a scan of every point.
            if (distance < best.Distance || (distance == best.Distance && point < best.Index))
                best = {distance, point};
        }
        return;
    }
    const Node& left = nodes_[node.Left];
    const Node& right = nodes_[node.Right];
    const double toLeft = BoxSquare(left.MinX, left.MinY, left.MaxX, left.MaxY, to);
    const double toRight = BoxSquare(right.MinX, right.MinY, right.MaxX, right.MaxY, to);
    // The nearer box goes first, so best shrinks sooner and the far box is more often passed over.
    const bool leftFirst = toLeft <= toRight;
    const std::uint32_t near = leftFirst ? node.Left : node.Right;
    const std::uint32_t far = leftFirst ? node.Right : node.Left;
    // While best is infinite, best * best is infinite too, so no box is beyond it.
    if (nodes_[near].Alive != 0 && !Beyond(leftFirst ? toLeft : toRight, best.Distance))
        Search(near, to, best);
    if (nodes_[far].Alive != 0 && !Beyond(leftFirst ? toRight : toLeft, best.Distance))
        Search(far, to, best);
}

std::size_t PointTree::Nearest(const Point3D& to) const {
    // Any finite distance beats infinity, so the first live point reached becomes best.
    Candidate best{std::numeric_limits<double>::infinity(), kNone};
    if (!nodes_.empty() && nodes_[0].Alive != 0)
        Search(0, to, best);
    return best.Index;
}
