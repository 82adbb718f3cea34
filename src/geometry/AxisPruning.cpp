/*
 * Pruning indexes the pieces at each axis point and each point's degree. Run collects the
 * droppable leaves: degree 1, radius under half a step, not at a letter corner. From each leaf it
 * walks through degree-2 points to a junction or a far end and kills the pieces it passed. Killing
 * lowers degrees, so each leaf is checked again just before its walk. The live pieces plus any
 * one-point components then replace axis.Pieces; Points is left as it was.
 */
#include "geometry/AxisPruning.h"

#include <cmath>

namespace {

// A point closer than half a grid step to the boundary lies on it: the
// axis reaches the boundary only at the region's convex vertices.
constexpr double kOnBoundary = 0.5;

class Pruning {
  public:
    Pruning(MedialAxis& axis, const CornerSet& corners)
        : axis_(axis),
          corners_(corners),
          around_(axis.Points.size()),
          alive_(axis.Pieces.size(), 1) {
        // A piece from a point to itself is listed twice at that point, giving it degree 2, so a
        // one-point component is never a leaf.
        for (std::uint32_t i = 0; i < axis.Pieces.size(); ++i) {
            around_[axis.Pieces[i][0]].push_back(i);
            around_[axis.Pieces[i][1]].push_back(i);
        }
        for (const std::vector<std::uint32_t>& pieces : around_)
            degree_.push_back(pieces.size());
    }

    void Run() {
        std::vector<std::uint32_t> leaves;
        for (std::uint32_t p = 0; p < axis_.Points.size(); ++p)
            if (Droppable(p))
                leaves.push_back(p);
        // An earlier walk may have killed this leaf's only piece, leaving it at degree 0, hence
        // the second check.
        for (const std::uint32_t leaf : leaves)
            if (Droppable(leaf))
                DropBranch(leaf);
        std::vector<std::array<std::uint32_t, 2>> kept;
        for (std::size_t i = 0; i < axis_.Pieces.size(); ++i)
            if (alive_[i] != 0)
                kept.push_back(axis_.Pieces[i]);
        kept.insert(kept.end(), lone_.begin(), lone_.end());
        axis_.Pieces = std::move(kept);
    }

  private:
    bool Droppable(std::uint32_t p) const {
        const AxisPoint& point = axis_.Points[p];
        // The corner test uses the point rounded to the nearest grid point, where CornerSet keeps
        // its keys.
        return degree_[p] == 1 && point.R < kOnBoundary &&
               !corners_.Contains(std::llround(point.X), std::llround(point.Y));
    }

    std::uint32_t Other(std::uint32_t piece, std::uint32_t p) const {
        return axis_.Pieces[piece][0] == p ? axis_.Pieces[piece][1] : axis_.Pieces[piece][0];
    }

    std::uint32_t AlivePiece(std::uint32_t p, std::uint32_t not_this) const {
        for (const std::uint32_t piece : around_[p])
            if (alive_[piece] != 0 && piece != not_this)
                return piece;
        // UINT32_MAX means no live piece other than `not_this` meets the point.
        return UINT32_MAX;
    }

    void Kill(std::uint32_t piece) {
        alive_[piece] = 0;
        --degree_[axis_.Pieces[piece][0]];
        --degree_[axis_.Pieces[piece][1]];
    }

    void DropBranch(std::uint32_t leaf) {
        std::vector<std::uint32_t> pieces;
        std::vector<std::uint32_t> points{leaf};
        std::uint32_t at = leaf;
        std::uint32_t came = UINT32_MAX;
        for (;;) {
            // On the first step `came` matches no piece, so the leaf's single live piece is taken.
            // After that the walk leaves by the piece it did not arrive on.
            came = AlivePiece(at, came);
            at = Other(came, at);
            pieces.push_back(came);
            points.push_back(at);
            if (degree_[at] != 2)
                break;
        }
        // The branch ends at a junction: every piece walked is dropped, and the junction keeps its
        // other pieces with its degree one lower.
        if (degree_[at] >= 3) {
            for (const std::uint32_t piece : pieces)
                Kill(piece);
            return;
        }
        // The whole component is this one line: keep it from its widest
        // point on, or only that point when the far end is noise too.
        std::size_t widest = 0;
        // Strict comparison: among equal radii the point nearest the leaf wins.
        for (std::size_t i = 1; i < points.size(); ++i)
            if (axis_.Points[points[i]].R > axis_.Points[points[widest]].R)
                widest = i;
        const bool farEndDroppable = Droppable(at);
        // Example: points leaf, a, b, end with R 0.1, 3, 2, 0.4, where end lies at a corner and so
        // is not droppable. Widest is a, and only leaf–a is killed. Were end droppable, all three
        // pieces would go and (a, a) would be kept alone.
        for (std::size_t i = 0; i < pieces.size(); ++i)
            if (i < widest || farEndDroppable)
                Kill(pieces[i]);
        if (farEndDroppable)
            lone_.push_back({points[widest], points[widest]});
    }

    MedialAxis& axis_;
    const CornerSet& corners_;
    std::vector<std::vector<std::uint32_t>> around_;
    std::vector<std::size_t> degree_;
    std::vector<char> alive_;
    std::vector<std::array<std::uint32_t, 2>> lone_;
};

}  // namespace

void DropFlatteningBranches(MedialAxis& axis, const CornerSet& corners) {
    Pruning(axis, corners).Run();
}
