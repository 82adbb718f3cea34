#include "geometry/CarveRegion.h"

namespace {

std::uint64_t KeyOf(std::int64_t x, std::int64_t y) {
    // Grid coordinates lie within 32 bits: each half of the key holds one.
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) |
           static_cast<std::uint32_t>(y);
}

RegionPaths Union(const RegionPaths& paths) {
    ClipperLib::Clipper clipper;
    clipper.StrictlySimple(true);
    clipper.AddPaths(paths, ClipperLib::ptSubject, true);
    RegionPaths united;
    clipper.Execute(ClipperLib::ctUnion, united, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    return united;
}

}  // namespace

RegionPaths LetterRegion(const CarveGrid& grid, const CarveShape& letter) {
    RegionPaths paths;
    paths.reserve(letter.size());
    for (const CarveContour& contour : letter) {
        ClipperLib::Path path;
        path.reserve(contour.size());
        for (const CarveVertex& vertex : contour) {
            const GridPoint point = ToGrid(grid, vertex.X, vertex.Y);
            path.emplace_back(point.X, point.Y);
        }
        if (path.size() >= 3)
            paths.push_back(std::move(path));
    }
    return Union(paths);
}

RegionPaths UnitedRegion(const std::vector<RegionPaths>& regions) {
    RegionPaths all;
    for (const RegionPaths& region : regions)
        all.insert(all.end(), region.begin(), region.end());
    return Union(all);
}

RegionPaths InsetRegion(const RegionPaths& region, double inset, double arcTolerance) {
    ClipperLib::ClipperOffset offset(2.0, arcTolerance);
    offset.AddPaths(region, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
    RegionPaths moved;
    offset.Execute(moved, -inset);
    // The offset's own output may touch itself; the Voronoi builder and
    // the passes want it strictly simple like every other region.
    return Union(moved);
}

double AreaOf(const RegionPaths& region) {
    double area = 0.0;
    for (const ClipperLib::Path& path : region)
        area += ClipperLib::Area(path);
    return area;
}

bool InsideRegion(const RegionPaths& region, const ClipperLib::IntPoint& point) {
    int winding = 0;
    for (const ClipperLib::Path& path : region) {
        const int where = ClipperLib::PointInPolygon(point, path);
        if (where == -1)
            return true;
        if (where == 1)
            winding += ClipperLib::Orientation(path) ? 1 : -1;
    }
    return winding != 0;
}

CornerSet::CornerSet(const CarveGrid& grid, const std::vector<CarveShape>& letters) {
    for (const CarveShape& letter : letters)
        for (const CarveContour& contour : letter)
            for (const CarveVertex& vertex : contour)
                if (vertex.Corner) {
                    const GridPoint point = ToGrid(grid, vertex.X, vertex.Y);
                    keys_.insert(KeyOf(point.X, point.Y));
                }
}

bool CornerSet::Contains(std::int64_t x, std::int64_t y) const {
    return keys_.contains(KeyOf(x, y));
}

std::vector<CarveContour> ContoursOf(const CarveGrid& grid, const RegionPaths& region,
                                     const CornerSet& corners) {
    std::vector<CarveContour> contours;
    contours.reserve(region.size());
    for (const ClipperLib::Path& path : region) {
        CarveContour contour;
        contour.reserve(path.size());
        for (const ClipperLib::IntPoint& point : path)
            contour.push_back({FromGridX(grid, static_cast<double>(point.X)),
                               FromGridY(grid, static_cast<double>(point.Y)),
                               corners.Contains(point.X, point.Y)});
        contours.push_back(std::move(contour));
    }
    return contours;
}
