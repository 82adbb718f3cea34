#include "toolpath/Tour.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "geometry/Geometry.h"

namespace {

// A move must save more than this share of what it removes, so that
// rounding cannot make two moves undo each other for ever.
constexpr double kMinimumSaving = 1e-10;

// Moves reach no further than this many positions, so that each costs
// little however long the drawing; the neighbours that matter lie closer.
constexpr std::size_t kMaxSpan = 1000;

// Closed chains are tried at no more than this many entry points each.
constexpr std::size_t kMaxEntries = 16;

bool Pays(double saving, double removed) {
    return saving > 0.0 && saving > kMinimumSaving * removed;
}

std::size_t Span(std::size_t a, std::size_t b) {
    return a < b ? b - a : a - b;
}

}  // namespace

Tour::Tour(const SegmentList& segments, const std::vector<Chain>& drawn,
           const std::vector<Chain>& start, std::vector<Point3D> ends,
           const std::vector<std::uint32_t>& neighbours, std::size_t perEnd)
    : segments_(segments),
      drawn_(drawn),
      neighbours_(neighbours),
      perEnd_(perEnd),
      order_(drawn.size()),
      position_(drawn.size()),
      reversed_(drawn.size()),
      entry_(drawn.size()),
      closed_(drawn.size()),
      ends_(std::move(ends)),
      queued_(drawn.size(), 0) {
    for (std::size_t c = 0; c < drawn.size(); ++c)
        closed_[c] = IsClosed(segments, drawn[c]);
    for (std::size_t p = 0; p < start.size(); ++p) {
        // The drawing's chains are sorted by their first segment.
        const auto found = std::lower_bound(
            drawn.begin(), drawn.end(), start[p].First,
            [](const Chain& chain, std::size_t first) { return chain.First < first; });
        const auto chain = static_cast<std::uint32_t>(found - drawn.begin());
        order_[p] = chain;
        position_[chain] = static_cast<std::uint32_t>(p);
        reversed_[chain] = start[p].Reversed;
        if (start[p].Entry != 0)
            Enter(chain, start[p].Entry, start[p].Reversed);
    }
}

std::vector<Chain> Tour::Chains() const {
    std::vector<Chain> chains;
    chains.reserve(Size());
    for (std::uint32_t c : order_) {
        Chain chain = drawn_[c];
        chain.Reversed = reversed_[c] != 0;
        chain.Entry = entry_[c];
        chains.push_back(chain);
    }
    return chains;
}

// The travel after position p; nothing after the last.
double Tour::Edge(std::size_t p) const {
    return p + 1 < Size() ? Distance(OutAt(p), InAt(p + 1)) : 0.0;
}

double Tour::Total() const {
    double total = 0.0;
    for (std::size_t p = 0; p + 1 < Size(); ++p)
        total += Edge(p);
    return total;
}

void Tour::Queue(std::uint32_t chain) {
    if (!queued_[chain]) {
        queued_[chain] = 1;
        queue_.push_back(chain);
    }
}

void Tour::QueueAt(std::size_t p) {
    if (p < Size())
        Queue(order_[p]);
}

void Tour::Enter(std::uint32_t chain, std::size_t entry, bool reversed) {
    Chain entered = drawn_[chain];
    entered.Entry = entry;
    entry_[chain] = static_cast<std::uint32_t>(entry);
    reversed_[chain] = reversed;
    ends_[2 * chain] = ChainPoint(segments_, entered, 0);
    ends_[2 * chain + 1] = ChainPoint(segments_, entered, entered.Count);
}

void Tour::Improve() {
    for (std::uint32_t c = 0; c < Size(); ++c)
        Queue(c);
    for (int round = 0; round < 4; ++round) {
        const bool oriented = Orient();
        if (round > 0 && !oriented)
            break;
        if (MoveAll() == 0)
            break;
    }
}

// A way into and out of a chain, for Orient.
struct Tour::Way {
    Point3D In, Out;
    std::uint32_t Entry;
    bool Reversed;
};

// The ways position p may take: the first chain its own only; an open chain
// forwards or backwards; a closed one its present way and up to kMaxEntries
// entry points (its direction makes no difference to the travel).
std::size_t Tour::WayCount(std::size_t p) const {
    const std::uint32_t c = order_[p];
    if (p == 0)
        return 1;
    if (!closed_[c])
        return 2;
    const std::size_t count = drawn_[c].Count;
    const std::size_t step = (count + kMaxEntries - 1) / kMaxEntries;
    const std::size_t tried = (count + step - 1) / step;
    return 1 + tried - (entry_[c] % step == 0 ? 1 : 0);
}

Tour::Way Tour::WayAt(std::size_t p, std::size_t k) const {
    const std::uint32_t c = order_[p];
    if (k == 0 && (p == 0 || closed_[c]))
        return {InAt(p), OutAt(p), entry_[c], reversed_[c] != 0};
    if (!closed_[c]) {
        const bool reversed = k == 1;
        return {ends_[2 * c + (reversed ? 1 : 0)], ends_[2 * c + (reversed ? 0 : 1)], 0, reversed};
    }
    const Chain& chain = drawn_[c];
    const std::size_t step = (chain.Count + kMaxEntries - 1) / kMaxEntries;
    std::size_t entry = (k - 1) * step;
    if (entry_[c] % step == 0 && entry >= entry_[c])
        entry += step;  // the present entry is way 0
    const Point3D& in = segments_.Elements[chain.First + entry].Start;
    const Point3D& out =
        segments_.Elements[chain.First + (entry + chain.Count - 1) % chain.Count].End;
    return {in, out, static_cast<std::uint32_t>(entry), false};
}

// The best way into and out of every chain for the present order, by
// dynamic programming over the ways of each position. The present ways are
// among them, so the answer is never longer.
bool Tour::Orient() {
    if (Size() < 2)
        return false;
    firstWay_.resize(Size() + 1);
    firstWay_[0] = 0;
    for (std::size_t p = 0; p < Size(); ++p)
        firstWay_[p + 1] = firstWay_[p] + static_cast<std::uint32_t>(WayCount(p));
    from_.resize(firstWay_[Size()]);

    Way before[kMaxEntries + 1], here[kMaxEntries + 1];
    double costBefore[kMaxEntries + 1], costHere[kMaxEntries + 1];
    std::size_t countBefore = 1;
    before[0] = WayAt(0, 0);
    costBefore[0] = 0.0;
    for (std::size_t p = 1; p < Size(); ++p) {
        const std::size_t countHere = firstWay_[p + 1] - firstWay_[p];
        for (std::size_t w = 0; w < countHere; ++w) {
            here[w] = WayAt(p, w);
            double best = std::numeric_limits<double>::infinity();
            std::size_t bestFrom = 0;
            for (std::size_t v = 0; v < countBefore; ++v) {
                const double total = costBefore[v] + Distance(before[v].Out, here[w].In);
                if (total < best) {
                    best = total;
                    bestFrom = v;
                }
            }
            costHere[w] = best;
            from_[firstWay_[p] + w] = static_cast<std::uint8_t>(bestFrom);
        }
        std::copy(here, here + countHere, before);
        std::copy(costHere, costHere + countHere, costBefore);
        countBefore = countHere;
    }
    std::size_t way = 0;
    for (std::size_t w = 1; w < countBefore; ++w) {
        if (costBefore[w] < costBefore[way])
            way = w;
    }
    const double current = Total();
    if (!Pays(current - costBefore[way], current))
        return false;
    for (std::size_t p = Size() - 1; p > 0; --p) {
        const std::uint32_t c = order_[p];
        const Way chosen = WayAt(p, way);
        if (chosen.Entry != entry_[c] || chosen.Reversed != (reversed_[c] != 0)) {
            Enter(c, chosen.Entry, chosen.Reversed);
            QueueAt(p - 1);
            QueueAt(p);
            QueueAt(p + 1);
        }
        way = from_[firstWay_[p] + way];
    }
    return true;
}

std::size_t Tour::MoveAll() {
    const std::size_t limit = 10 * Size() + 100;
    std::size_t made = 0;
    while (!queue_.empty() && moves_ < limit) {
        const std::uint32_t chain = queue_.back();
        queue_.pop_back();
        queued_[chain] = 0;
        if (TwoOpt(chain) || OrOpt(chain)) {
            ++moves_;
            ++made;
        }
    }
    for (std::uint32_t chain : queue_)
        queued_[chain] = 0;
    queue_.clear();
    return made;
}

// Turns positions first .. last round: their order and every chain.
void Tour::Reverse(std::size_t first, std::size_t last) {
    std::reverse(order_.begin() + static_cast<std::ptrdiff_t>(first),
                 order_.begin() + static_cast<std::ptrdiff_t>(last) + 1);
    for (std::size_t p = first; p <= last; ++p) {
        reversed_[order_[p]] ^= 1;
        position_[order_[p]] = static_cast<std::uint32_t>(p);
    }
    QueueAt(first - 1);
    QueueAt(first);
    QueueAt(last);
    QueueAt(last + 1);
}

// 2-opt: replaces the travels after positions i < j by one from the end of
// i to the end of j and one from the start of i + 1 to the start of j + 1,
// turning i + 1 .. j round.
bool Tour::TryTwoOpt(std::size_t i, std::size_t j) {
    if (j - i > kMaxSpan)
        return false;
    const double removed = Edge(i) + Edge(j);
    const double added =
        Distance(OutAt(i), OutAt(j)) + (j + 1 < Size() ? Distance(InAt(i + 1), InAt(j + 1)) : 0.0);
    if (!Pays(removed - added, removed))
        return false;
    Reverse(i + 1, j);
    return true;
}

bool Tour::TwoOpt(std::uint32_t chain) {
    const std::size_t k = position_[chain];
    if (k + 1 < Size()) {
        // The chain's end joined to the end of another.
        const Point3D& out = OutAt(k);
        const double edge = Edge(k);
        for (std::size_t n = 0; n < perEnd_; ++n) {
            const std::uint32_t end = Neighbour(OutEnd(chain), n);
            if (end == kNoNeighbour || !(Distance(out, Point(end)) < edge))
                break;
            if (!IsOut(end))
                continue;
            const std::size_t j = position_[end / 2];
            if (TryTwoOpt(std::min(j, k), std::max(j, k)))
                return true;
        }
    }
    if (k > 0) {
        // The chain's start joined to the start of another.
        const Point3D& in = InAt(k);
        const double edge = Edge(k - 1);
        for (std::size_t n = 0; n < perEnd_; ++n) {
            const std::uint32_t end = Neighbour(InEnd(chain), n);
            if (end == kNoNeighbour || !(Distance(in, Point(end)) < edge))
                break;
            const std::size_t j = position_[end / 2];
            if (IsOut(end) || j == 0)
                continue;
            if (TryTwoOpt(std::min(j, k) - 1, std::max(j, k) - 1))
                return true;
        }
    }
    return false;
}

// Moves positions first .. last to just after position `after` (outside
// them and not first - 1), turned round when `reversed`.
void Tour::MoveRun(std::size_t first, std::size_t last, std::size_t after, bool reversed) {
    const std::size_t length = last - first + 1;
    std::uint32_t run[3];
    std::copy(order_.begin() + static_cast<std::ptrdiff_t>(first),
              order_.begin() + static_cast<std::ptrdiff_t>(last) + 1, run);
    if (reversed) {
        std::reverse(run, run + length);
        for (std::size_t r = 0; r < length; ++r)
            reversed_[run[r]] ^= 1;
    }
    QueueAt(first - 1);
    QueueAt(last + 1);
    QueueAt(after);
    QueueAt(after + 1);
    std::size_t low = first;
    std::size_t high = after;
    if (after < first) {
        std::copy_backward(order_.begin() + static_cast<std::ptrdiff_t>(after) + 1,
                           order_.begin() + static_cast<std::ptrdiff_t>(first),
                           order_.begin() + static_cast<std::ptrdiff_t>(last) + 1);
        std::copy(run, run + length, order_.begin() + static_cast<std::ptrdiff_t>(after) + 1);
        low = after + 1;
        high = last;
    } else {
        std::copy(order_.begin() + static_cast<std::ptrdiff_t>(last) + 1,
                  order_.begin() + static_cast<std::ptrdiff_t>(after) + 1,
                  order_.begin() + static_cast<std::ptrdiff_t>(first));
        std::copy(run, run + length,
                  order_.begin() + static_cast<std::ptrdiff_t>(after + 1 - length));
    }
    for (std::size_t p = low; p <= high; ++p)
        position_[order_[p]] = static_cast<std::uint32_t>(p);
    for (std::size_t r = 0; r < length; ++r)
        Queue(run[r]);
}

// Or-opt: the run first .. last (one to three chains) taken out and put in
// between two neighbours of its start or end, either way round.
bool Tour::TryMoveRun(std::size_t first, std::size_t last) {
    const bool atTail = last + 1 == Size();
    const double removed = Edge(first - 1) + Edge(last);
    const double saved = removed - (atTail ? 0.0 : Distance(OutAt(first - 1), InAt(last + 1)));
    if (!Pays(saved, removed))
        return false;
    const Point3D in = InAt(first);
    const Point3D out = OutAt(last);
    // Put in after position p, forwards or turned round.
    auto tryAfter = [&](std::size_t p, bool reversed) {
        if ((p >= first && p <= last) || p + 1 == first || Span(p, first) > kMaxSpan)
            return false;
        const Point3D& head = reversed ? out : in;
        const Point3D& tail = reversed ? in : out;
        const double added =
            Distance(OutAt(p), head) + (p + 1 == Size() ? 0.0 : Distance(tail, InAt(p + 1)));
        if (!Pays(saved - (added - Edge(p)), removed + Edge(p)))
            return false;
        MoveRun(first, last, p, reversed);
        return true;
    };
    for (std::size_t n = 0; n < perEnd_; ++n) {
        const std::uint32_t end = Neighbour(InEnd(order_[first]), n);
        if (end == kNoNeighbour || !(Distance(in, Point(end)) < saved))
            break;
        const std::size_t j = position_[end / 2];
        // Behind the end of j forwards, or before the start of j turned round.
        if (IsOut(end) ? tryAfter(j, false) : (j > 0 && tryAfter(j - 1, true)))
            return true;
    }
    for (std::size_t n = 0; n < perEnd_; ++n) {
        const std::uint32_t end = Neighbour(OutEnd(order_[last]), n);
        if (end == kNoNeighbour || !(Distance(out, Point(end)) < saved))
            break;
        const std::size_t j = position_[end / 2];
        // Before the start of j forwards, or behind the end of j turned round.
        if (IsOut(end) ? tryAfter(j, true) : (j > 0 && tryAfter(j - 1, false)))
            return true;
    }
    return false;
}

bool Tour::OrOpt(std::uint32_t chain) {
    const std::size_t k = position_[chain];
    for (std::size_t length = 1; length <= 3; ++length) {
        // Runs that begin or end with the chain, never position 0.
        if (k >= 1 && k + length <= Size() && TryMoveRun(k, k + length - 1))
            return true;
        if (length > 1 && k >= length && TryMoveRun(k - length + 1, k))
            return true;
    }
    return false;
}
