/*
 * Covers a graph's pieces with the fewest trails. A union-find groups the points into components
 * and counts their degrees. The odd points of each component are then paired by joiner pieces, so
 * every degree is even, and BuildAround lays out the pieces round each point, joiners included.
 * Hierholzer's walk gives one closed circuit per component, and cutting it at its joiners gives
 * the trails. For the path 0-1-2, points 0 and 2 are odd, so the joiner {0, 2} closes a circle,
 * and cutting it there leaves one trail through 1.
 */
#include "toolpath/AxisTrails.h"

#include <numeric>

namespace {

struct Graph {
    std::vector<std::array<std::uint32_t, 2>> Pieces;
    std::vector<char> Joiner;          // added between odd points: a lift, not a cut
    std::vector<std::uint32_t> First;  // CSR of the pieces around each point
    std::vector<std::uint32_t> Around;

    std::uint32_t Other(std::uint32_t piece, std::uint32_t p) const {
        return Pieces[piece][0] == p ? Pieces[piece][1] : Pieces[piece][0];
    }
};

// Path halving: each step links p to its grandparent, which shortens later lookups.
std::uint32_t Root(std::vector<std::uint32_t>& parent, std::uint32_t p) {
    while (parent[p] != p)
        p = parent[p] = parent[parent[p]];
    return p;
}

// A counting sort. First[p + 1] counts the pieces at p, the prefix sum turns the counts into
// offsets, and Around[First[p] .. First[p + 1]) lists those pieces. Pieces {0,1} and {1,2} on 3
// points give First 0, 1, 3, 4.
void BuildAround(Graph& graph, std::size_t pointCount) {
    graph.First.assign(pointCount + 1, 0);
    for (const auto& piece : graph.Pieces) {
        ++graph.First[piece[0] + 1];
        ++graph.First[piece[1] + 1];
    }
    std::partial_sum(graph.First.begin(), graph.First.end(), graph.First.begin());
    graph.Around.resize(graph.First.back());
    std::vector<std::uint32_t> fill(graph.First.begin(), graph.First.end() - 1);
    for (std::uint32_t i = 0; i < graph.Pieces.size(); ++i) {
        graph.Around[fill[graph.Pieces[i][0]]++] = i;
        graph.Around[fill[graph.Pieces[i][1]]++] = i;
    }
}

}  // namespace

std::vector<std::vector<std::uint32_t>> FewestTrails(
    std::size_t pointCount, const std::vector<std::array<std::uint32_t, 2>>& pieces) {
    Graph graph{pieces, std::vector<char>(pieces.size(), 0), {}, {}};
    std::vector<std::uint32_t> degree(pointCount, 0);
    std::vector<std::uint32_t> parent(pointCount);
    std::iota(parent.begin(), parent.end(), 0U);
    for (const auto& piece : pieces) {
        ++degree[piece[0]];
        ++degree[piece[1]];
        // A self-loop adds 2 to its point's degree, so it never makes the point odd.
        parent[Root(parent, piece[0])] = Root(parent, piece[1]);
    }
    // Pair the odd points of each component with joiners: every point is
    // then even and each component one closed circuit, which the joiners
    // cut into the trails.
    std::vector<std::uint32_t> waiting(pointCount, UINT32_MAX);
    // A component's degrees sum to an even number, so its odd points come in pairs and waiting is
    // empty again once the loop ends.
    for (std::uint32_t p = 0; p < pointCount; ++p) {
        if (degree[p] % 2 == 0)
            continue;
        const std::uint32_t root = Root(parent, p);
        if (waiting[root] == UINT32_MAX) {
            waiting[root] = p;
        } else {
            graph.Pieces.push_back({waiting[root], p});
            graph.Joiner.push_back(1);
            waiting[root] = UINT32_MAX;
        }
    }
    // Built only after the joiners are added, so that the walk uses them too.
    BuildAround(graph, pointCount);

    std::vector<char> used(graph.Pieces.size(), 0);
    // next[p] is p's cursor into Around. A point is popped only once its cursor reaches the end,
    // so after a component's walk every point in it is skipped as a start.
    std::vector<std::uint32_t> next(graph.First.begin(), graph.First.end() - 1);
    std::vector<std::vector<std::uint32_t>> trails;
    struct Step {
        std::uint32_t Point;
        std::uint32_t Piece;  // the piece it was reached by
    };
    std::vector<Step> stack;
    std::vector<Step> circuit;
    for (std::uint32_t start = 0; start < pointCount; ++start) {
        if (next[start] == graph.First[start + 1])
            continue;
        // Hierholzer's circuit of the component, built backwards.
        circuit.clear();
        stack.push_back({start, UINT32_MAX});
        while (!stack.empty()) {
            const std::uint32_t at = stack.back().Point;
            std::uint32_t& n = next[at];
            while (n < graph.First[at + 1] && used[graph.Around[n]] != 0)
                ++n;
            if (n == graph.First[at + 1]) {
                circuit.push_back(stack.back());
                stack.pop_back();
                continue;
            }
            const std::uint32_t piece = graph.Around[n];
            used[piece] = 1;
            stack.push_back({graph.Other(piece, at), piece});
        }
        if (circuit.size() < 2)
            continue;
        // Point j of the circuit and piece j from it to point j + 1, round
        // the circle: circuit[j] was reached from circuit[j + 1] by its piece.
        const std::size_t steps = circuit.size() - 1;
        // Starting just after the first joiner keeps a trail from being split across the circle's
        // end. With no joiner, begin stays 0 and the circuit is one closed trail whose last point
        // repeats its first.
        std::size_t begin = 0;
        for (std::size_t j = 0; j < steps; ++j)
            if (graph.Joiner[circuit[j].Piece] != 0) {
                begin = (j + 1) % steps;
                break;
            }
        std::vector<std::uint32_t> trail{circuit[begin].Point};
        for (std::size_t k = 0; k < steps; ++k) {
            const std::size_t j = (begin + k) % steps;
            const std::uint32_t to = circuit[(j + 1) % steps].Point;
            if (graph.Joiner[circuit[j].Piece] != 0) {
                if (trail.size() > 1)
                    trails.push_back(std::move(trail));
                trail = {to};
            } else {
                trail.push_back(to);
            }
        }
        if (trail.size() > 1)
            trails.push_back(std::move(trail));
    }
    return trails;
}
