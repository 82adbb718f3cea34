#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "geometry/Point3D.h"

// A k-d tree over fixed points in the plane, from which points can be
// removed: the nearest remaining point in about log n steps, for ordering
// tens of thousands of chains in milliseconds. Distances are those of
// Distance() in font/Geometry.h and ties go to the lower index, so the
// answer is exactly that of a search through every point. The points must
// be finite and outlive the tree.
class PointTree {
  public:
    static constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

    explicit PointTree(const std::vector<Point3D>& points);

    void Remove(std::size_t index);

    // The remaining point nearest to `to`, or kNone when none remains.
    std::size_t Nearest(const Point3D& to) const;

  private:
    struct Node {
        double MinX, MinY, MaxX, MaxY;  // box of the node's points
        std::uint32_t Begin, End;       // its points in order_
        std::uint32_t Left, Right;      // children; 0 for a leaf (the root is no child)
        std::uint32_t Parent;
        std::uint32_t Alive;  // points not removed
    };
    struct Candidate {
        double Distance;
        std::size_t Index;
    };

    std::uint32_t Build(std::uint32_t begin, std::uint32_t end, std::uint32_t parent);
    void Search(std::uint32_t node, const Point3D& to, Candidate& best) const;

    const std::vector<Point3D>& points_;
    std::vector<std::uint32_t> order_;
    std::vector<std::uint32_t> leafOf_;
    std::vector<char> alive_;
    std::vector<Node> nodes_;
};
