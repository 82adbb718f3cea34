#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "geometry/Point3D.h"
#include "geometry/SegmentList.h"
#include "toolpath/Chain.h"

// The drawing's chains in an order that is being shortened: the travel
// from each chain's end to the next one's start (TravelDistance) falls with
// every change, and the first chain never moves or turns. A chain is known
// by its index in the drawing's order; an end of it by 2 index (its start
// as drawn from its entry point) or 2 index + 1 (its end).
class Tour {
  public:
    static constexpr std::uint32_t kNoNeighbour = UINT32_MAX;

    // `start` holds every chain of `drawn` once, the first of them first.
    // `ends` holds the ends of the drawn chains entered at their first point.
    // `neighbours` holds `perEnd` ends of other chains for every end, the
    // nearest first (kNoNeighbour where there are fewer): the candidates for
    // new connections. The drawing, chains and neighbours must outlive the
    // tour.
    Tour(const SegmentList& segments, const std::vector<Chain>& drawn,
         const std::vector<Chain>& start, std::vector<Point3D> ends,
         const std::vector<std::uint32_t>& neighbours, std::size_t perEnd);

    // Chooses the best directions and entry points for the order, then
    // moves chains while it pays, and again while either changes anything.
    void Improve();

    std::vector<Chain> Chains() const;

  private:
    std::size_t Size() const { return order_.size(); }
    std::uint32_t InEnd(std::uint32_t c) const { return 2 * c + (reversed_[c] ? 1 : 0); }
    std::uint32_t OutEnd(std::uint32_t c) const { return 2 * c + (reversed_[c] ? 0 : 1); }
    bool IsOut(std::uint32_t end) const { return (end % 2 == 1) != (reversed_[end / 2] != 0); }
    const Point3D& Point(std::uint32_t end) const { return ends_[end]; }
    const Point3D& InAt(std::size_t p) const { return Point(InEnd(order_[p])); }
    const Point3D& OutAt(std::size_t p) const { return Point(OutEnd(order_[p])); }
    std::uint32_t Neighbour(std::uint32_t end, std::size_t n) const {
        return neighbours_[end * perEnd_ + n];
    }
    double Edge(std::size_t p) const;
    double Total() const;

    void Queue(std::uint32_t chain);
    void QueueAt(std::size_t p);
    void Enter(std::uint32_t chain, std::size_t entry, bool reversed);

    std::size_t WayCount(std::size_t p) const;
    struct Way;
    Way WayAt(std::size_t p, std::size_t k) const;
    bool Orient();
    std::size_t MoveAll();
    void Reverse(std::size_t first, std::size_t last);
    bool TryTwoOpt(std::size_t i, std::size_t j);
    bool TwoOpt(std::uint32_t chain);
    void MoveRun(std::size_t first, std::size_t last, std::size_t after, bool reversed);
    bool TryMoveRun(std::size_t first, std::size_t last);
    bool OrOpt(std::uint32_t chain);

    const SegmentList& segments_;
    const std::vector<Chain>& drawn_;
    const std::vector<std::uint32_t>& neighbours_;
    const std::size_t perEnd_;
    std::vector<std::uint32_t> order_;     // chain at each position
    std::vector<std::uint32_t> position_;  // position of each chain
    std::vector<char> reversed_;
    std::vector<std::uint32_t> entry_;
    std::vector<char> closed_;
    std::vector<Point3D> ends_;  // of each chain entered at entry_, not reversed
    std::vector<char> queued_;
    std::vector<std::uint32_t> queue_;
    std::size_t moves_ = 0;
    // Orient's back-pointers: for every way of every position, the way of
    // the position before that leads to it most cheaply.
    std::vector<std::uint32_t> firstWay_;
    std::vector<std::uint8_t> from_;
};
