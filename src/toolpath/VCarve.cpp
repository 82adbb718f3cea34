#include "toolpath/VCarve.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <iterator>
#include <limits>
#include <mutex>
#include <numbers>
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

// The paths in the existing shortest-travel order.
Result<std::vector<CarvePath>> Ordered(const std::vector<CarvePath>& paths) {
    SegmentList segments;
    std::size_t count = 1;
    for (const CarvePath& path : paths)
        count += path.Points.size();
    segments.Elements.reserve(count);
    ResetToSpare(segments);
    for (const CarvePath& path : paths)
        for (std::size_t i = 1; i < path.Points.size(); ++i)
            AppendSegment(segments, {path.Points[i - 1], path.Points[i]});
    if (RealSegmentCount(segments) == 0)
        return paths;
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

// Per letter: the largest distance from its region's inside to its
// boundary, found at the widest axis point inside it. The letters are
// looked up by square buckets as large as the largest letter.
std::vector<double> WidestRadii(const std::vector<RegionPaths>& letters, const MedialAxis& axis) {
    std::vector<double> widest(letters.size(), 0.0);
    struct Box {
        double MinX, MinY, MaxX, MaxY;
    };
    std::vector<Box> boxes(letters.size(), Box{kInfinity, kInfinity, -kInfinity, -kInfinity});
    double size = 1.0;
    for (std::size_t i = 0; i < letters.size(); ++i) {
        Box& box = boxes[i];
        for (const ClipperLib::Path& path : letters[i])
            for (const ClipperLib::IntPoint& p : path) {
                box.MinX = std::min(box.MinX, static_cast<double>(p.X));
                box.MinY = std::min(box.MinY, static_cast<double>(p.Y));
                box.MaxX = std::max(box.MaxX, static_cast<double>(p.X));
                box.MaxY = std::max(box.MaxY, static_cast<double>(p.Y));
            }
        if (!letters[i].empty())
            size = std::max({size, box.MaxX - box.MinX, box.MaxY - box.MinY});
    }
    auto bucket = [size](double x, double y) {
        const auto column = static_cast<std::int64_t>(std::floor(x / size));
        const auto row = static_cast<std::int64_t>(std::floor(y / size));
        return (static_cast<std::uint64_t>(column) << 32) ^
               static_cast<std::uint64_t>(row & 0xffffffff);
    };
    std::unordered_map<std::uint64_t, std::vector<std::size_t>> buckets;
    for (std::size_t i = 0; i < letters.size(); ++i) {
        if (letters[i].empty())
            continue;
        // A letter is no larger than a bucket: it reaches at most four.
        const Box& box = boxes[i];
        std::uint64_t seen[4];
        std::size_t count = 0;
        for (const double x : {box.MinX, box.MaxX})
            for (const double y : {box.MinY, box.MaxY}) {
                const std::uint64_t key = bucket(x, y);
                if (std::find(seen, seen + count, key) == seen + count) {
                    seen[count++] = key;
                    buckets[key].push_back(i);
                }
            }
    }
    std::vector<std::uint32_t> byWidth(axis.Points.size());
    for (std::uint32_t i = 0; i < byWidth.size(); ++i)
        byWidth[i] = i;
    std::sort(byWidth.begin(), byWidth.end(), [&](std::uint32_t a, std::uint32_t b) {
        return axis.Points[a].R > axis.Points[b].R;
    });
    // Widest first: the first point found inside a letter is its widest.
    std::vector<char> found(letters.size(), 0);
    for (const std::uint32_t index : byWidth) {
        const AxisPoint& point = axis.Points[index];
        const auto in = buckets.find(bucket(point.X, point.Y));
        if (in == buckets.end())
            continue;
        for (const std::size_t letter : in->second) {
            const Box& box = boxes[letter];
            if (found[letter] != 0 || point.X < box.MinX || point.X > box.MaxX ||
                point.Y < box.MinY || point.Y > box.MaxY)
                continue;
            if (InsideRegion(letters[letter], {std::llround(point.X), std::llround(point.Y)})) {
                widest[letter] = point.R;
                found[letter] = 1;
            }
        }
    }
    return widest;
}

// What one region (letters that touch, or a letter alone) gives: its
// axis, the bit's paths along it and through its flat area.
struct RegionCarve {
    MedialAxis Axis;
    std::vector<CarvePath> Paths;  // X and Y in grid units
    double FlatArea = 0.0;         // in square grid steps
};

RegionCarve CarveRegion(const RegionPaths& region, const CornerSet& corners, const Cone& cone,
                        const VCarveOptions& options) {
    RegionCarve carve;
    // The depth strays from the exact carve by the axis's error over the
    // slope: the axis is computed to the tighter of the two.
    const double tolerance = options.Tolerance * std::min(1.0, cone.Slope) / kCarveGridStep;
    carve.Axis = InnerMedialAxis(region, corners, tolerance);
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
    std::atomic<std::size_t> next{0};
    std::mutex lock;
    std::exception_ptr failure;
    auto work = [&] {
        for (std::size_t k = next++; k < regions.size(); k = next++) {
            const std::size_t i = bySize[k];
            try {
                carved[i] = CarveRegion(*regions[i], corners, cone, options);
            } catch (...) {
                const std::lock_guard<std::mutex> hold(lock);
                failure = std::current_exception();
            }
        }
    };
    if (regions.size() > 1) {
        std::thread helper(work);
        work();
        helper.join();
    } else {
        work();
    }
    if (failure)
        std::rethrow_exception(failure);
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

RegionKey KeyOf(const RegionPaths& region, const ClipperLib::IntPoint& low,
                const CornerSet& corners) {
    RegionKey key;
    for (const ClipperLib::Path& path : region) {
        key.Values.push_back(static_cast<std::int64_t>(path.size()));
        for (const ClipperLib::IntPoint& p : path) {
            key.Values.push_back(p.X - low.X);
            key.Values.push_back(p.Y - low.Y);
            key.Values.push_back(corners.Contains(p.X, p.Y) ? 1 : 0);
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
        const auto [at, added] = seen.try_emplace(KeyOf(region, low, corners), lows.size());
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

Result<VCarveResult> Carve(const std::vector<CarveShape>& letters, const VCarveOptions& options) {
    const Result<CarveGrid> madeGrid = MakeCarveGrid(letters);
    if (!madeGrid)
        return madeGrid.Error();
    const CarveGrid& grid = madeGrid.Value();
    const Cone cone = ConeOf(options);
    const CornerSet corners(grid, letters);

    std::vector<RegionPaths> letterRegions;
    letterRegions.reserve(letters.size());
    for (const CarveShape& letter : letters)
        letterRegions.push_back(LetterRegion(grid, letter));
    const std::vector<RegionPaths> regions = UnitedRegions(letterRegions);

    VCarveResult result;
    std::vector<CarvePath> paths;
    MedialAxis axes;
    double area = 0.0;
    double flatArea = 0.0;
    const Repeats repeats = RepeatsOf(regions, corners);
    const std::vector<RegionCarve> carved = CarveRegions(repeats.Distinct, corners, cone, options);
    for (std::size_t i = 0; i < regions.size(); ++i) {
        const RegionCarve& carve = carved[repeats.CarveOf[i]];
        const auto dx = static_cast<double>(repeats.Shift[i].X);
        const auto dy = static_cast<double>(repeats.Shift[i].Y);
        for (const CarvePath& path : carve.Paths) {
            CarvePath moved;
            moved.Points.reserve(path.Points.size());
            for (const Point3D& p : path.Points)
                moved.Points.push_back({FromGridX(grid, p.X + dx), FromGridY(grid, p.Y + dy), p.Z});
            paths.push_back(std::move(moved));
        }
        for (const AxisPoint& p : carve.Axis.Points)
            axes.Points.push_back({p.X + dx, p.Y + dy, p.R});
        flatArea += carve.FlatArea;
    }
    for (const RegionPaths& region : regions) {
        area += AreaOf(region);
        std::vector<CarveContour> contours = ContoursOf(grid, region, corners);
        std::move(contours.begin(), contours.end(), std::back_inserter(result.CarvedArea));
    }

    Result<std::vector<CarvePath>> ordered = Ordered(paths);
    if (!ordered)
        return ordered.Error();
    result.Paths = std::move(ordered).Value();
    result.RegionArea = area * kCarveGridStep * kCarveGridStep;
    result.FlatArea = flatArea * kCarveGridStep * kCarveGridStep;
    for (const double r : WidestRadii(letterRegions, axes)) {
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
