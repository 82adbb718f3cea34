#include "toolpath/ShortestTravel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

#include "font/Geometry.h"
#include "toolpath/PointTree.h"
#include "toolpath/Tour.h"

namespace {

// Candidates for a new connection from a chain's end: the ends of this
// many other chains, the nearest among those of the chains within kWindow
// places of it.
constexpr std::size_t kNeighbours = 5;
constexpr std::size_t kWindow = 3;

// The greedy order is improved too unless it is this many times as long
// as the improved drawing's order already.
constexpr double kWorthImproving = 1.3;

bool Finite(const Point3D& p) {
    return std::isfinite(p.X) && std::isfinite(p.Y);
}

// End points of every chain entered at its first point: 2 i its start,
// 2 i + 1 its end, so that the lower index is the lower chain and a start
// comes before an end.
std::vector<Point3D> EndPoints(const SegmentList& segments, const std::vector<Chain>& chains) {
    std::vector<Point3D> points;
    points.reserve(2 * chains.size());
    for (const Chain& chain : chains) {
        points.push_back(ChainPoint(segments, chain, 0));
        points.push_back(ChainPoint(segments, chain, chain.Count));
    }
    return points;
}

bool AllFinite(const std::vector<Point3D>& points) {
    return std::all_of(points.begin(), points.end(), Finite);
}

// Too few chains to reorder, too many to index, or a point the search
// cannot place: the drawing's order stands.
bool KeepsItsOrder(const std::vector<Chain>& chains, const std::vector<Point3D>& ends) {
    return chains.size() < 2 || chains.size() >= UINT32_MAX / 4 || !AllFinite(ends);
}

// The greedy order, as the end each chain is entered by: 2 i for chain i
// forwards, 2 i + 1 for it reversed.
std::vector<std::uint32_t> GreedyEntries(const std::vector<Point3D>& ends) {
    PointTree tree(ends);
    std::vector<std::uint32_t> entries;
    entries.reserve(ends.size() / 2);
    entries.push_back(0);
    tree.Remove(0);
    tree.Remove(1);
    Point3D at = ends[1];
    for (std::size_t taken = 1; taken < ends.size() / 2; ++taken) {
        const std::size_t nearest = tree.Nearest(at);
        tree.Remove(nearest);
        tree.Remove(nearest ^ 1);
        entries.push_back(static_cast<std::uint32_t>(nearest));
        at = ends[nearest ^ 1];
    }
    return entries;
}

// TravelDistance of the greedy order, from the ends alone.
double GreedyTravel(const std::vector<Point3D>& ends, const std::vector<std::uint32_t>& entries) {
    double total = 0.0;
    for (std::size_t p = 1; p < entries.size(); ++p)
        total += Distance(ends[entries[p - 1] ^ 1], ends[entries[p]]);
    return total;
}

std::vector<Chain> ChainsEntered(const std::vector<Chain>& chains,
                                 const std::vector<std::uint32_t>& entries) {
    std::vector<Chain> order;
    order.reserve(entries.size());
    for (const std::uint32_t entry : entries) {
        order.push_back(chains[entry / 2]);
        order.back().Reversed = entry % 2 == 1;
    }
    return order;
}

// Candidates for a new connection from each end: the kNeighbours nearest
// ends among the chains within kWindow places of its own, in the drawing's
// order and in the greedy order. Both orders keep near chains near (text is
// drawn letter by letter, and greedy steps to what is nearest), and looking
// only there costs little.
std::vector<std::uint32_t> Neighbours(const std::vector<Point3D>& ends,
                                      const std::vector<std::uint32_t>& greedy) {
    const std::size_t count = greedy.size();
    std::vector<std::uint32_t> greedyPlace(count);
    for (std::size_t p = 0; p < count; ++p)
        greedyPlace[greedy[p] / 2] = static_cast<std::uint32_t>(p);
    std::vector<std::uint32_t> neighbours(ends.size() * kNeighbours, Tour::kNoNeighbour);
    std::uint32_t nearChains[4 * kWindow];
    for (std::uint32_t c = 0; c < count; ++c) {
        std::size_t near = 0;
        auto add = [&](std::uint32_t other) {
            if (std::find(nearChains, nearChains + near, other) == nearChains + near)
                nearChains[near++] = other;
        };
        const std::size_t place = greedyPlace[c];
        for (std::uint32_t d = 1; d <= kWindow; ++d) {
            if (c >= d)
                add(c - d);
            if (c + d < count)
                add(c + d);
            if (place >= d)
                add(greedy[place - d] / 2);
            if (place + d < count)
                add(greedy[place + d] / 2);
        }
        for (std::uint32_t end = 2 * c; end <= 2 * c + 1; ++end) {
            // The nearest kNeighbours so far, nearest first, by insertion.
            double distance[kNeighbours];
            std::uint32_t* kept = &neighbours[end * kNeighbours];
            std::size_t size = 0;
            for (std::size_t n = 0; n < near; ++n) {
                for (std::uint32_t other = 2 * nearChains[n]; other <= 2 * nearChains[n] + 1;
                     ++other) {
                    const double d = Distance(ends[end], ends[other]);
                    std::size_t at = size < kNeighbours ? size++ : kNeighbours;
                    while (at > 0 && d < distance[at - 1]) {
                        if (at < kNeighbours) {
                            distance[at] = distance[at - 1];
                            kept[at] = kept[at - 1];
                        }
                        --at;
                    }
                    if (at < kNeighbours) {
                        distance[at] = d;
                        kept[at] = other;
                    }
                }
            }
        }
    }
    return neighbours;
}

}  // namespace

Result<Toolpath> GreedyToolpath(const SegmentList& segments) {
    Result<Toolpath> drawn = DrawnToolpath(segments);
    if (!drawn)
        return drawn;
    try {
        Toolpath& toolpath = drawn.Value();
        const std::vector<Point3D> ends = EndPoints(segments, toolpath.Chains);
        if (KeepsItsOrder(toolpath.Chains, ends))
            return drawn;
        toolpath.Chains = ChainsEntered(toolpath.Chains, GreedyEntries(ends));
        toolpath.DrawingOrder = false;
        return drawn;
    } catch (const std::bad_alloc&) {
        return Failure{"Out of memory: the drawing is too large to order"};
    }
}

Result<Toolpath> ShortestToolpath(const SegmentList& segments) {
    Result<Toolpath> drawn = DrawnToolpath(segments);
    if (!drawn)
        return drawn;
    try {
        const std::vector<Chain>& chains = drawn.Value().Chains;
        std::vector<Point3D> ends = EndPoints(segments, chains);
        if (KeepsItsOrder(chains, ends))
            return drawn;
        const std::vector<std::uint32_t> entries = GreedyEntries(ends);
        const std::vector<std::uint32_t> neighbours = Neighbours(ends, entries);
        const double greedyTravel = GreedyTravel(ends, entries);

        // Text is drawn letter by letter, stroke by stroke: its own order,
        // turned and rearranged near by, beats the greedy order, which
        // leaves strokes behind and comes back for them across the text.
        Tour fromDrawing(segments, chains, chains, std::move(ends), neighbours, kNeighbours);
        fromDrawing.Improve();
        Toolpath best{fromDrawing.Chains(), {}, false};
        double bestTravel = TravelDistance(segments, best);
        // Other drawings may have no useful order of their own; improving
        // the greedy order rarely saves more than a quarter of it.
        std::vector<Chain> greedy;
        if (greedyTravel < kWorthImproving * bestTravel) {
            greedy = ChainsEntered(chains, entries);
            Tour fromGreedy(segments, chains, greedy, EndPoints(segments, chains), neighbours,
                            kNeighbours);
            fromGreedy.Improve();
            Toolpath improved{fromGreedy.Chains(), {}, false};
            if (const double travel = TravelDistance(segments, improved); travel < bestTravel) {
                best = std::move(improved);
                bestTravel = travel;
            }
        }
        // Measured as the promise is, so that rounding in the sums of the
        // moves can never make the answer longer than the greedy order.
        if (!(bestTravel < greedyTravel)) {
            if (greedy.empty())
                greedy = ChainsEntered(chains, entries);
            return Toolpath{std::move(greedy), {}, false};
        }
        return best;
    } catch (const std::bad_alloc&) {
        return Failure{"Out of memory: the drawing is too large to order"};
    }
}
