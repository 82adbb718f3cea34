#include "toolpath/VCarve.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <iterator>
#include <limits>
#include <mutex>
#include <numbers>
#include <optional>
#include <thread>
#include <unordered_map>

#include "geometry/CarveGrid.h"
#include "geometry/CarveRegion.h"
#include "geometry/MedialAxis.h"
#include "toolpath/AxisTrails.h"
#include "toolpath/FlatClearing.h"
#include "toolpath/ShortestTravel.h"

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Below this many letters the steps around the carve itself take less time
// than starting a thread (about a tenth of a millisecond) saves.
constexpr std::size_t kLettersWorthAThread = 16;

Status CheckOptions(const VCarveOptions& options) {
    if (!(options.BitAngleDegrees > 0.0 && options.BitAngleDegrees < 180.0))
        return Failure{"The bit's angle must lie between 0 and 180 degrees."};
    if (!(options.Tolerance > 0.0) || !std::isfinite(options.Tolerance))
        return Failure{"The carve's tolerance must be a positive number."};
    if (!(options.Ridge > 0.0) || !std::isfinite(options.Ridge))
        return Failure{"The ridge height must be a positive number."};
    for (const double length : {options.BitDiameter, options.TipDiameter, options.MaxDepth})
        if (!std::isfinite(length))
            return Failure{"The bit's sizes and the depth must be numbers."};
    if (options.BitDiameter > 0.0 && options.TipDiameter >= options.BitDiameter)
        return Failure{"The bit's tip must be narrower than the bit."};
    return {};
}

bool Stopped(const VCarveOptions& options) {
    return options.Cancelled != nullptr && options.Cancelled->load(std::memory_order_relaxed);
}

Failure CancelledCarve() {
    return Failure{"The carve was cancelled."};
}

// The cone: how deep the bit goes for a cut of radius r at the surface.
struct Cone {
    double Slope = 1.0;    // tan(angle / 2): radius gained per unit of depth
    double TipRadius = 0;  // the flat tip's radius
    double Limit = kInfinity;

    double Depth(double r) const { return std::min(std::max(r - TipRadius, 0.0) / Slope, Limit); }
    // The radius at the surface when cutting at the limit.
    double LimitRadius() const { return Limit * Slope + TipRadius; }
};

Cone ConeOf(const VCarveOptions& options) {
    Cone cone;
    cone.Slope = std::tan(options.BitAngleDegrees / 2.0 * std::numbers::pi / 180.0);
    cone.TipRadius = std::max(options.TipDiameter, 0.0) / 2.0;
    if (options.MaxDepth != 0.0)
        cone.Limit = std::abs(options.MaxDepth);
    if (options.BitDiameter > 0.0)
        cone.Limit =
            std::min(cone.Limit, (options.BitDiameter / 2.0 - cone.TipRadius) / cone.Slope);
    return cone;
}

// Calls work(k) for each k below count, on this thread and, when the work
// is worth starting one for, a second; the first exception thrown is
// thrown again here once both are done.
template <class Work>
void OnTwoThreads(std::size_t count, const Work& work, bool worthAThread = true) {
    std::atomic<std::size_t> next{0};
    std::mutex lock;
    std::exception_ptr failure;
    auto run = [&] {
        for (std::size_t k = next++; k < count; k = next++) {
            try {
                work(k);
            } catch (...) {
                const std::lock_guard<std::mutex> hold(lock);
                if (!failure)
                    failure = std::current_exception();
            }
        }
    };
    if (count > 1 && worthAThread) {
        std::thread helper(run);
        run();
        helper.join();
    } else {
        run();
    }
    if (failure)
        std::rethrow_exception(failure);
}

// A trail of the axis as the bit's path, in grid units with the depth in
// Z, with a point added wherever the depth bends (at the tip's radius and
// at the limit), so that the depth between the path's points stays linear.
CarvePath PathOf(const MedialAxis& axis, const Cone& cone,
                 const std::vector<std::uint32_t>& trail) {
    CarvePath path;
    path.Points.reserve(trail.size() + 2);
    auto add = [&](double x, double y, double r) {
        // 0 - depth: the surface is +0, never -0.
        path.Points.push_back({x, y, 0.0 - cone.Depth(r * kCarveGridStep)});
    };
    const double bends[2] = {cone.TipRadius / kCarveGridStep, cone.LimitRadius() / kCarveGridStep};
    for (std::size_t i = 0; i < trail.size(); ++i) {
        const AxisPoint& b = axis.Points[trail[i]];
        if (i > 0) {
            const AxisPoint& a = axis.Points[trail[i - 1]];
            for (int k = 0; k < 2; ++k) {
                const double bend = bends[a.R < b.R ? k : 1 - k];
                if ((a.R < bend && bend < b.R) || (b.R < bend && bend < a.R)) {
                    const double t = (bend - a.R) / (b.R - a.R);
                    add(a.X + (b.X - a.X) * t, a.Y + (b.Y - a.Y) * t, bend);
                }
            }
        }
        add(b.X, b.Y, b.R);
    }
    return path;
}

// The paths in the existing shortest-travel order, given as one drawing.
Result<std::vector<CarvePath>> Ordered(const SegmentList& segments) {
    Result<Toolpath> order = ShortestToolpath(segments);
    if (!order)
        return order.Error();
    std::vector<CarvePath> ordered;
    ordered.reserve(order.Value().Chains.size());
    for (const Chain& chain : order.Value().Chains) {
        CarvePath path;
        path.Points.reserve(chain.Count + 1);
        for (std::size_t k = 0; k <= chain.Count; ++k)
            path.Points.push_back(ChainPoint(segments, chain, k));
        ordered.push_back(std::move(path));
    }
    return ordered;
}

// What one region (letters that touch, or a letter alone) gives: its
// axis, the bit's paths along it and through its flat area.
struct RegionCarve {
    MedialAxis Axis;
    std::vector<CarvePath> Paths;  // X and Y in grid units
    double FlatArea = 0.0;         // in square grid steps
    double Widest = 0.0;           // the largest distance to the boundary, in grid steps
};

RegionCarve CarveRegion(const RegionPaths& region, const CornerSet& corners, const Cone& cone,
                        const VCarveOptions& options) {
    RegionCarve carve;
    // The depth strays from the exact carve by the axis's error over the
    // slope: the axis is computed to the tighter of the two.
    const double tolerance = options.Tolerance * std::min(1.0, cone.Slope) / kCarveGridStep;
    carve.Axis = InnerMedialAxis(region, corners, tolerance);
    for (const AxisPoint& point : carve.Axis.Points)
        carve.Widest = std::max(carve.Widest, point.R);
    for (const std::vector<std::uint32_t>& trail :
         FewestTrails(carve.Axis.Points.size(), carve.Axis.Pieces))
        carve.Paths.push_back(PathOf(carve.Axis, cone, trail));
    if (!std::isfinite(cone.Limit))
        return carve;
    // Round corners of the inset are chords inside their arcs: moved in by
    // the chords' sag more, the bit at the limit never reaches past a wall,
    // and strays from it by less than the tolerance.
    const double sag = tolerance / 2.0;
    const double limitRadius = cone.LimitRadius() / kCarveGridStep;
    const RegionPaths flat = InsetRegion(region, limitRadius + sag, sag);
    carve.FlatArea = AreaOf(InsetRegion(region, limitRadius, sag));
    // Passes this far apart leave ridges of the height asked for.
    const double step = 2.0 * options.Ridge * cone.Slope + 2.0 * cone.TipRadius;
    for (const ClipperLib::Path& pass : ClearingPasses(flat, step / kCarveGridStep, sag)) {
        CarvePath path;
        path.Points.reserve(pass.size() + 1);
        for (std::size_t i = 0; i <= pass.size(); ++i) {
            const ClipperLib::IntPoint& p = pass[i % pass.size()];
            path.Points.push_back(
                {static_cast<double>(p.X), static_cast<double>(p.Y), -cone.Limit});
        }
        carve.Paths.push_back(std::move(path));
    }
    return carve;
}

// Each region on its own, on this thread and a second one.
std::vector<RegionCarve> CarveRegions(const std::vector<const RegionPaths*>& regions,
                                      const CornerSet& corners, const Cone& cone,
                                      const VCarveOptions& options) {
    std::vector<RegionCarve> carved(regions.size());
    // The largest first, so that neither thread is left alone with a
    // large one at the end.
    std::vector<std::size_t> bySize(regions.size());
    std::vector<std::size_t> sizes(regions.size(), 0);
    for (std::size_t i = 0; i < regions.size(); ++i) {
        bySize[i] = i;
        for (const ClipperLib::Path& path : *regions[i])
            sizes[i] += path.size();
    }
    std::stable_sort(bySize.begin(), bySize.end(),
                     [&sizes](std::size_t a, std::size_t b) { return sizes[a] > sizes[b]; });
    OnTwoThreads(regions.size(), [&](std::size_t k) {
        if (Stopped(options))
            return;
        const std::size_t i = bySize[k];
        carved[i] = CarveRegion(*regions[i], corners, cone, options);
    });
    return carved;
}

// A region moved to its lowest corner, its vertices marked where they are
// corners: regions alike in it have the same axis and paths, moved by
// whole grid steps, as the axis is computed about the region's own middle.
struct RegionKey {
    std::vector<std::int64_t> Values;  // per path its size, then x, y, corner per vertex
    friend bool operator==(const RegionKey&, const RegionKey&) = default;
};

struct RegionKeyHash {
    std::size_t operator()(const RegionKey& key) const {
        std::uint64_t hash = 1469598103934665603ULL;
        for (const std::int64_t value : key.Values)
            hash = (hash ^ static_cast<std::uint64_t>(value)) * 1099511628211ULL;
        return static_cast<std::size_t>(hash);
    }
};

ClipperLib::IntPoint LowestCorner(const RegionPaths& region) {
    ClipperLib::IntPoint low{std::numeric_limits<ClipperLib::cInt>::max(),
                             std::numeric_limits<ClipperLib::cInt>::max()};
    for (const ClipperLib::Path& path : region)
        for (const ClipperLib::IntPoint& p : path)
            low = {std::min(low.X, p.X), std::min(low.Y, p.Y)};
    return low;
}

// Without corners, the shape alone (what a union depends on).
RegionKey KeyOf(const RegionPaths& region, const ClipperLib::IntPoint& low,
                const CornerSet* corners) {
    RegionKey key;
    for (const ClipperLib::Path& path : region) {
        key.Values.push_back(static_cast<std::int64_t>(path.size()));
        for (const ClipperLib::IntPoint& p : path) {
            key.Values.push_back(p.X - low.X);
            key.Values.push_back(p.Y - low.Y);
            if (corners != nullptr)
                key.Values.push_back(corners->Contains(p.X, p.Y) ? 1 : 0);
        }
    }
    return key;
}

// The drawing repeats its letters: each distinct region is carved once,
// and the others of its shape take that carve moved.
struct Repeats {
    std::vector<const RegionPaths*> Distinct;
    std::vector<std::size_t> CarveOf;         // per region, its index in Distinct
    std::vector<ClipperLib::IntPoint> Shift;  // per region, from that carve to it
};

Repeats RepeatsOf(const std::vector<RegionPaths>& regions, const CornerSet& corners) {
    Repeats repeats;
    std::vector<ClipperLib::IntPoint> lows;
    std::unordered_map<RegionKey, std::size_t, RegionKeyHash> seen;
    for (const RegionPaths& region : regions) {
        const ClipperLib::IntPoint low = LowestCorner(region);
        const auto [at, added] = seen.try_emplace(KeyOf(region, low, &corners), lows.size());
        if (added) {
            repeats.Distinct.push_back(&region);
            lows.push_back(low);
        }
        const ClipperLib::IntPoint& from = lows[at->second];
        repeats.CarveOf.push_back(at->second);
        repeats.Shift.push_back({low.X - from.X, low.Y - from.Y});
    }
    return repeats;
}

// Calls visit(first, point) for every point of the distinct carves' paths
// moved to each region that has them, back in drawing units, path by path;
// `first` marks a path's first point.
template <class Visit>
void ForEachMovedPoint(const CarveGrid& grid, const std::vector<RegionCarve>& carved,
                       const Repeats& repeats, const Visit& visit) {
    for (std::size_t i = 0; i < repeats.CarveOf.size(); ++i) {
        const auto dx = static_cast<double>(repeats.Shift[i].X);
        const auto dy = static_cast<double>(repeats.Shift[i].Y);
        for (const CarvePath& path : carved[repeats.CarveOf[i]].Paths)
            for (std::size_t k = 0; k < path.Points.size(); ++k) {
                const Point3D& p = path.Points[k];
                visit(k == 0, Point3D{FromGridX(grid, p.X + dx), FromGridY(grid, p.Y + dy), p.Z});
            }
    }
}

// The moved paths as one drawing, for the order.
SegmentList MovedSegments(const CarveGrid& grid, const std::vector<RegionCarve>& carved,
                          const Repeats& repeats) {
    std::size_t count = 1;
    for (const std::size_t carve : repeats.CarveOf)
        for (const CarvePath& path : carved[carve].Paths)
            count += path.Points.size();
    SegmentList segments;
    segments.Elements.reserve(count);
    ResetToSpare(segments);
    Point3D last;
    ForEachMovedPoint(grid, carved, repeats, [&](bool first, const Point3D& p) {
        if (!first)
            AppendSegment(segments, {last, p});
        last = p;
    });
    return segments;
}

// The moved paths as they were carved, region by region.
std::vector<CarvePath> MovedPaths(const CarveGrid& grid, const std::vector<RegionCarve>& carved,
                                  const Repeats& repeats) {
    std::vector<CarvePath> paths;
    ForEachMovedPoint(grid, carved, repeats, [&](bool first, const Point3D& p) {
        if (first)
            paths.emplace_back();
        paths.back().Points.push_back(p);
    });
    return paths;
}

// Contours moved by whole grid steps.
RegionPaths Moved(RegionPaths paths, ClipperLib::cInt dx, ClipperLib::cInt dy) {
    for (ClipperLib::Path& path : paths)
        for (ClipperLib::IntPoint& p : path) {
            p.X += dx;
            p.Y += dy;
        }
    return paths;
}

// Each letter's region, its contours united about the letter's own first
// point: letters alike (the same glyph, each pinned to the grid at that
// point) are united once, and the points a union makes where contours
// cross come out the same in each of them.
std::vector<RegionPaths> LetterRegions(const CarveGrid& grid,
                                       const std::vector<CarveShape>& letters,
                                       const VCarveOptions& options) {
    struct Letter {
        RegionPaths Local;  // about its first point
        ClipperLib::IntPoint First;
    };
    std::vector<Letter> local(letters.size());
    std::vector<std::size_t> unitedAs(letters.size());
    std::vector<std::size_t> distinct;
    std::unordered_map<RegionKey, std::size_t, RegionKeyHash> seen;
    for (std::size_t i = 0; i < letters.size(); ++i) {
        RegionPaths paths = LetterPaths(grid, letters[i]);
        if (!paths.empty()) {
            const ClipperLib::IntPoint first = paths[0][0];
            local[i] = {Moved(std::move(paths), -first.X, -first.Y), first};
        }
        const auto [at, added] =
            seen.try_emplace(KeyOf(local[i].Local, {0, 0}, nullptr), distinct.size());
        if (added)
            distinct.push_back(i);
        unitedAs[i] = at->second;
    }
    std::vector<RegionPaths> united(distinct.size());
    // A union takes some tens of microseconds: a few letters are not
    // worth a thread.
    OnTwoThreads(
        distinct.size(),
        [&](std::size_t k) {
            if (!Stopped(options))
                united[k] = UnionOf(local[distinct[k]].Local);
        },
        distinct.size() >= kLettersWorthAThread);
    std::vector<RegionPaths> regions(letters.size());
    for (std::size_t i = 0; i < letters.size(); ++i)
        regions[i] = Moved(united[unitedAs[i]], local[i].First.X, local[i].First.Y);
    return regions;
}

// A letter's box on the grid.
struct Box {
    double MinX = kInfinity;
    double MinY = kInfinity;
    double MaxX = -kInfinity;
    double MaxY = -kInfinity;
};

Box BoxOf(const RegionPaths& region) {
    Box box;
    for (const ClipperLib::Path& path : region)
        for (const ClipperLib::IntPoint& p : path) {
            box.MinX = std::min(box.MinX, static_cast<double>(p.X));
            box.MinY = std::min(box.MinY, static_cast<double>(p.Y));
            box.MaxX = std::max(box.MaxX, static_cast<double>(p.X));
            box.MaxY = std::max(box.MaxY, static_cast<double>(p.Y));
        }
    return box;
}

// Per letter: the largest distance from its region's inside to its
// boundary, found at the widest axis point inside it. A letter alone in its
// region has the region's widest point; letters that touch share the
// axis, each taking the widest point inside itself.
std::vector<double> WidestRadii(const std::vector<RegionPaths>& letters,
                                const std::vector<std::size_t>& regionOf,
                                const std::vector<RegionCarve>& carved, const Repeats& repeats) {
    std::vector<double> widest(letters.size(), 0.0);
    std::vector<std::vector<std::size_t>> lettersOf(repeats.CarveOf.size());
    for (std::size_t i = 0; i < letters.size(); ++i)
        if (regionOf[i] != kNoRegion)
            lettersOf[regionOf[i]].push_back(i);
    for (std::size_t region = 0; region < lettersOf.size(); ++region) {
        const std::vector<std::size_t>& members = lettersOf[region];
        const RegionCarve& carve = carved[repeats.CarveOf[region]];
        if (members.size() == 1) {
            widest[members.front()] = carve.Widest;
            continue;
        }
        const auto dx = static_cast<double>(repeats.Shift[region].X);
        const auto dy = static_cast<double>(repeats.Shift[region].Y);
        for (const std::size_t letter : members) {
            const Box box = BoxOf(letters[letter]);
            for (const AxisPoint& p : carve.Axis.Points) {
                const double x = p.X + dx;
                const double y = p.Y + dy;
                if (p.R <= widest[letter] || x < box.MinX || x > box.MaxX || y < box.MinY ||
                    y > box.MaxY)
                    continue;
                if (InsideRegion(letters[letter], {std::llround(x), std::llround(y)}))
                    widest[letter] = p.R;
            }
        }
    }
    return widest;
}

Result<VCarveResult> Carve(const std::vector<CarveShape>& letters, const VCarveOptions& options) {
    const Result<CarveGrid> madeGrid = MakeCarveGrid(letters);
    if (!madeGrid)
        return madeGrid.Error();
    const CarveGrid& grid = madeGrid.Value();
    const Cone cone = ConeOf(options);
    const CornerSet corners(grid, letters);

    const std::vector<RegionPaths> letterRegions = LetterRegions(grid, letters, options);
    if (Stopped(options))
        return CancelledCarve();
    std::vector<std::size_t> regionOf;
    const std::vector<RegionPaths> regions = UnitedRegions(letterRegions, &regionOf);
    const Repeats repeats = RepeatsOf(regions, corners);
    const std::vector<RegionCarve> carved = CarveRegions(repeats.Distinct, corners, cone, options);
    if (Stopped(options))
        return CancelledCarve();

    // The paths are ordered on one thread while the area and the letters'
    // figures are gathered on the other.
    VCarveResult result;
    std::optional<Result<std::vector<CarvePath>>> ordered;
    double area = 0.0;
    double flatArea = 0.0;
    std::vector<double> widest;
    OnTwoThreads(
        2,
        [&](std::size_t task) {
            if (task == 0) {
                if (!options.InCuttingOrder) {
                    ordered = MovedPaths(grid, carved, repeats);
                    return;
                }
                const SegmentList segments = MovedSegments(grid, carved, repeats);
                ordered =
                    RealSegmentCount(segments) == 0 ? std::vector<CarvePath>{} : Ordered(segments);
                return;
            }
            for (std::size_t i = 0; i < regions.size(); ++i) {
                flatArea += carved[repeats.CarveOf[i]].FlatArea;
                area += AreaOf(regions[i]);
                std::vector<CarveContour> contours = ContoursOf(grid, regions[i], corners);
                std::move(contours.begin(), contours.end(), std::back_inserter(result.CarvedArea));
            }
            widest = WidestRadii(letterRegions, regionOf, carved, repeats);
        },
        letters.size() >= kLettersWorthAThread);
    if (!*ordered)
        return ordered->Error();
    result.Paths = std::move(*ordered).Value();
    result.RegionArea = area * kCarveGridStep * kCarveGridStep;
    result.FlatArea = flatArea * kCarveGridStep * kCarveGridStep;
    for (const double r : widest) {
        result.LargestInscribed.push_back(2.0 * r * kCarveGridStep);
        result.DeepestCut.push_back(cone.Depth(r * kCarveGridStep));
    }
    return result;
}

}  // namespace

Result<VCarveResult> VCarve(const std::vector<CarveShape>& letters, const VCarveOptions& options) {
    if (const Status checked = CheckOptions(options); !checked)
        return checked.Error();
    try {
        return Carve(letters, options);
    } catch (const std::exception& error) {
        // The union and the offsets throw on input they cannot take.
        return Failure{std::string("The letters could not be V-carved: ") + error.what()};
    }
}
