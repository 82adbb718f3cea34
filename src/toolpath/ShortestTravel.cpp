#include "toolpath/ShortestTravel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <future>
#include <limits>
#include <new>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "geometry/Geometry.h"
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
// The neighbours of the ends of chains first to last (NeighboursOf below).
void NeighboursOfChains(const std::vector<Point3D>& ends, const std::vector<std::uint32_t>& greedy,
                        const std::vector<std::uint32_t>& greedyPlace, std::uint32_t first,
                        std::uint32_t last, std::vector<std::uint32_t>& neighbours) {
    const std::size_t count = greedy.size();
    std::uint32_t nearChains[4 * kWindow];
    for (std::uint32_t c = first; c < last; ++c) {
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
}

// Below this many chains a second thread costs more than it saves.
constexpr std::size_t kChainsWorthAThread = 4096;

// `work` started on a thread of its own when `worth` it and a thread can be
// had; else nothing is started (no valid future) and the caller does it.
template <typename Work>
std::future<void> OnAThread(Work&& work, bool worth) {
    if (!worth)
        return {};
    try {
        return std::async(std::launch::async, std::forward<Work>(work));
    } catch (const std::system_error&) {
        return {};
    }
}

std::vector<std::uint32_t> Neighbours(const std::vector<Point3D>& ends,
                                      const std::vector<std::uint32_t>& greedy) {
    const std::size_t count = greedy.size();
    std::vector<std::uint32_t> greedyPlace(count);
    for (std::size_t p = 0; p < count; ++p)
        greedyPlace[greedy[p] / 2] = static_cast<std::uint32_t>(p);
    std::vector<std::uint32_t> neighbours(ends.size() * kNeighbours, Tour::kNoNeighbour);
    // Each chain's ends have slots of their own: two halves fill them at once.
    const auto half = static_cast<std::uint32_t>(count < kChainsWorthAThread ? 0 : count / 2);
    std::future<void> first = OnAThread(
        [&] { NeighboursOfChains(ends, greedy, greedyPlace, 0, half, neighbours); }, half > 0);
    NeighboursOfChains(ends, greedy, greedyPlace, first.valid() ? half : 0,
                       static_cast<std::uint32_t>(count), neighbours);
    if (first.valid())
        first.get();
    return neighbours;
}

// The travel of chains cut in `passes` passes each, as TravelDistance
// measures it.
double TravelWith(const SegmentList& segments, const std::vector<Chain>& chains,
                  std::size_t passes) {
    double total = 0.0;
    for (std::size_t i = 1; i < chains.size(); ++i)
        total += Distance(ChainExit(segments, chains[i - 1], passes),
                          ChainPoint(segments, chains[i], 0));
    return total;
}

// Greedy with an even number of passes: an open chain is left where it was
// entered, a closed one beside its entry.
std::vector<Chain> GreedyEven(const SegmentList& segments, const std::vector<Chain>& chains,
                              const std::vector<Point3D>& ends, std::size_t passes) {
    PointTree tree(ends);
    std::vector<Chain> order;
    order.reserve(chains.size());
    order.push_back(chains[0]);
    tree.Remove(0);
    tree.Remove(1);
    Point3D at = ChainExit(segments, order.back(), passes);
    for (std::size_t taken = 1; taken < chains.size(); ++taken) {
        const std::size_t nearest = tree.Nearest(at);
        tree.Remove(nearest);
        tree.Remove(nearest ^ 1);
        order.push_back(chains[nearest / 2]);
        order.back().Reversed = nearest % 2 == 1;
        at = ChainExit(segments, order.back(), passes);
    }
    return order;
}

// The same order with every open chain but the first entered at whichever
// end makes the whole shortest: two states a chain, cheapest way to each.
std::vector<Chain> Oriented(const SegmentList& segments, std::vector<Chain> order,
                            std::size_t passes) {
    const std::size_t n = order.size();
    if (n < 2)
        return order;
    // For position p and state k (0 as given, 1 turned round): the cost of
    // the best path to it, and the state of p - 1 on that path.
    std::vector<double> cost(2 * n, 0.0);
    std::vector<std::uint8_t> from(2 * n, 0);
    auto variant = [&](std::size_t p, std::size_t k) {
        Chain chain = order[p];
        if (k == 1)
            chain.Reversed = !chain.Reversed;
        return chain;
    };
    auto states = [&](std::size_t p) {
        return p == 0 || IsClosed(segments, order[p]) ? std::size_t{1} : std::size_t{2};
    };
    cost[1] = std::numeric_limits<double>::infinity();
    for (std::size_t p = 1; p < n; ++p) {
        for (std::size_t k = 0; k < 2; ++k) {
            cost[2 * p + k] = std::numeric_limits<double>::infinity();
            if (k >= states(p))
                continue;
            const Point3D entry = ChainPoint(segments, variant(p, k), 0);
            for (std::size_t j = 0; j < states(p - 1); ++j) {
                const double c = cost[2 * (p - 1) + j] +
                                 Distance(ChainExit(segments, variant(p - 1, j), passes), entry);
                if (c < cost[2 * p + k]) {
                    cost[2 * p + k] = c;
                    from[2 * p + k] = static_cast<std::uint8_t>(j);
                }
            }
        }
    }
    std::size_t k = states(n - 1) == 2 && cost[2 * (n - 1) + 1] < cost[2 * (n - 1)] ? 1 : 0;
    for (std::size_t p = n; p-- > 0;) {
        const std::size_t before = from[2 * p + k];
        order[p] = variant(p, k);
        k = before;
    }
    return order;
}

// The drawing's chains in the order `order` makes of them and their ends,
// unless the drawing keeps its own.
template <typename Order>
Result<Toolpath> Reordered(const SegmentList& segments, Order&& order) {
    Result<Toolpath> drawn = DrawnToolpath(segments);
    if (!drawn)
        return drawn;
    try {
        Toolpath& toolpath = drawn.Value();
        const std::vector<Point3D> ends = EndPoints(segments, toolpath.Chains);
        if (KeepsItsOrder(toolpath.Chains, ends))
            return drawn;
        toolpath.Chains = order(toolpath.Chains, ends);
        toolpath.DrawingOrder = false;
        return drawn;
    } catch (const std::bad_alloc&) {
        return Failure{"Out of memory: the drawing is too large to order"};
    }
}

}  // namespace

Result<Toolpath> GreedyToolpath(const SegmentList& segments, std::size_t passes) {
    if (passes % 2 == 1 || passes == 0)
        return GreedyToolpath(segments);
    return Reordered(segments,
                     [&](const std::vector<Chain>& chains, const std::vector<Point3D>& ends) {
                         return GreedyEven(segments, chains, ends, passes);
                     });
}

Result<Toolpath> ShortestToolpath(const SegmentList& segments, std::size_t passes) {
    if (passes % 2 == 1 || passes == 0)
        return ShortestToolpath(segments);
    Result<Toolpath> drawn = DrawnToolpath(segments);
    if (!drawn)
        return drawn;
    try {
        const std::vector<Chain> chains = drawn.Value().Chains;
        const std::vector<Point3D> ends = EndPoints(segments, chains);
        if (KeepsItsOrder(chains, ends))
            return drawn;
        const Result<Toolpath> oddBest = ShortestToolpath(segments);
        if (!oddBest)
            return oddBest;
        // The candidates, each entered at its best ends; the drawing's own
        // order and direction as it stands first, so that a tie keeps it.
        const std::vector<Chain> candidates[] = {
            chains, Oriented(segments, chains, passes),
            Oriented(segments, GreedyEven(segments, chains, ends, passes), passes),
            Oriented(segments, oddBest.Value().Chains, passes)};
        const std::vector<Chain>* best = &candidates[0];
        double bestTravel = TravelWith(segments, *best, passes);
        for (const std::vector<Chain>& candidate : candidates) {
            if (const double travel = TravelWith(segments, candidate, passes);
                travel < bestTravel) {
                best = &candidate;
                bestTravel = travel;
            }
        }
        return Toolpath{*best, {}, *best == chains};
    } catch (const std::bad_alloc&) {
        return Failure{"Out of memory: the drawing is too large to order"};
    }
}

Result<Toolpath> GreedyToolpath(const SegmentList& segments) {
    return Reordered(segments,
                     [](const std::vector<Chain>& chains, const std::vector<Point3D>& ends) {
                         return ChainsEntered(chains, GreedyEntries(ends));
                     });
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
        // Text is drawn letter by letter, stroke by stroke: its own order,
        // turned and rearranged near by, beats the greedy order, which
        // leaves strokes behind and comes back for them across the text.
        // The tour is set up on a second thread while the greedy order is
        // found; it reads its neighbours only once it improves.
        std::vector<std::uint32_t> neighbours;
        std::optional<Tour> fromDrawing;
        auto makeTour = [&, ends] {
            fromDrawing.emplace(segments, chains, chains, ends, neighbours, kNeighbours);
        };
        std::future<void> setUp = OnAThread(makeTour, chains.size() >= kChainsWorthAThread);
        const std::vector<std::uint32_t> entries = GreedyEntries(ends);
        neighbours = Neighbours(ends, entries);
        const double greedyTravel = GreedyTravel(ends, entries);
        if (setUp.valid())
            setUp.get();
        else
            makeTour();
        fromDrawing->Improve();
        Toolpath best{fromDrawing->Chains(), {}, false};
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
