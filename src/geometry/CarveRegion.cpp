/*
 * Letters become integer Clipper polygons, each pinned by its own anchor. They are united per
 * letter with UnionOf, or per group of overlapping boxes with UnitedRegions. The file also offers
 * offsetting, area, inside tests and the way back to drawing units. CornerSet keys the grid points
 * of the font's corners through the same per-letter anchor that LetterPaths uses, so a corner
 * keeps its key in both. After a union, ContoursOf can then find the corners among the region's
 * vertices again.
 */
#include "geometry/CarveRegion.h"

#include <algorithm>

namespace {

// Negative values keep their low 32 bits: x = −1 puts 0xFFFFFFFF in the high half. Two values 2^32
// apart would collide, which the grid's reach of 2^30 rules out.
std::uint64_t KeyOf(std::int64_t x, std::int64_t y) {
    // Grid coordinates lie within 32 bits: each half of the key holds one.
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) |
           static_cast<std::uint32_t>(y);
}

}  // namespace

RegionPaths UnionOf(const RegionPaths& paths) {
    ClipperLib::Clipper clipper;
    clipper.StrictlySimple(true);
    clipper.AddPaths(paths, ClipperLib::ptSubject, true);
    RegionPaths united;
    // Only subject paths are added, so the union merges them under the nonzero rule alone.
    clipper.Execute(ClipperLib::ctUnion, united, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    return united;
}

RegionPaths LetterPaths(const CarveGrid& grid, const CarveShape& letter) {
    const GridAnchor anchor = AnchorOf(grid, letter);
    RegionPaths paths;
    paths.reserve(letter.size());
    for (const CarveContour& contour : letter) {
        ClipperLib::Path path;
        path.reserve(contour.size());
        for (const CarveVertex& vertex : contour) {
            const GridPoint point = ToGrid(anchor, vertex.X, vertex.Y);
            path.emplace_back(point.X, point.Y);
        }
        // Contours of fewer than three points enclose nothing and are left out.
        if (path.size() >= 3)
            paths.push_back(std::move(path));
    }
    return paths;
}

std::vector<RegionPaths> UnitedRegions(const std::vector<RegionPaths>& regions,
                                       std::vector<std::size_t>* regionOf) {
    // Only letters whose boxes overlap can merge: the union runs over each
    // group of them alone, as its time grows with the letters side by side.
    struct Box {
        ClipperLib::cInt MinX, MinY, MaxX, MaxY;
        std::size_t Region;
    };
    std::vector<Box> boxes;
    for (std::size_t i = 0; i < regions.size(); ++i) {
        if (regions[i].empty())
            continue;
        // Seeded from the first point, so a non-empty region's first path must hold a point.
        // LetterPaths keeps only paths of three or more.
        Box box{regions[i][0][0].X, regions[i][0][0].Y, regions[i][0][0].X, regions[i][0][0].Y, i};
        for (const ClipperLib::Path& path : regions[i])
            for (const ClipperLib::IntPoint& p : path) {
                box.MinX = std::min(box.MinX, p.X);
                box.MinY = std::min(box.MinY, p.Y);
                box.MaxX = std::max(box.MaxX, p.X);
                box.MaxY = std::max(box.MaxY, p.Y);
            }
        boxes.push_back(box);
    }
    // With boxes sorted by MinX, a box whose MaxX lies left of the current MinX can meet no later
    // box either.
    std::sort(boxes.begin(), boxes.end(),
              [](const Box& a, const Box& b) { return a.MinX < b.MinX; });
    // Groups of overlapping boxes: sweeping in X, each box meets those
    // still open beside it.
    std::vector<std::size_t> group(boxes.size());
    for (std::size_t i = 0; i < boxes.size(); ++i)
        group[i] = i;
    // The find step of a union-find, halving the path as it goes.
    auto root = [&group](std::size_t i) {
        while (group[i] != i)
            i = group[i] = group[group[i]];
        return i;
    };
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        // Boxes that only touch, at MaxX equal to MinX, stay open and can still be grouped.
        std::erase_if(open, [&](std::size_t k) { return boxes[k].MaxX < boxes[i].MinX; });
        for (const std::size_t k : open)
            if (boxes[k].MinY <= boxes[i].MaxY && boxes[i].MinY <= boxes[k].MaxY)
                group[root(i)] = root(k);
        open.push_back(i);
    }
    // Each group's paths collect under its root position, and members counts the boxes in it, so
    // only roots end with a nonzero count.
    std::vector<RegionPaths> groups(boxes.size());
    std::vector<std::size_t> members(boxes.size(), 0);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const RegionPaths& region = regions[boxes[i].Region];
        RegionPaths& into = groups[root(i)];
        into.insert(into.end(), region.begin(), region.end());
        ++members[root(i)];
    }
    std::vector<RegionPaths> united;
    std::vector<std::size_t> unitedOf(boxes.size(), kNoRegion);
    // United regions come out in the sorted order of their roots, not in input order; regionOf
    // gives the mapping.
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        if (members[i] == 0)
            continue;
        unitedOf[i] = united.size();
        // A letter alone is united already.
        united.push_back(members[i] == 1 ? std::move(groups[i]) : UnionOf(groups[i]));
    }
    if (regionOf != nullptr) {
        regionOf->assign(regions.size(), kNoRegion);
        // Inputs that were empty got no box and keep kNoRegion.
        for (std::size_t i = 0; i < boxes.size(); ++i)
            (*regionOf)[boxes[i].Region] = unitedOf[root(i)];
    }
    return united;
}

RegionPaths InsetRegion(const RegionPaths& region, double inset, double arcTolerance) {
    // 2.0 is the miter limit. Negating the inset makes a positive inset shrink the region.
    ClipperLib::ClipperOffset offset(2.0, arcTolerance);
    offset.AddPaths(region, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
    RegionPaths moved;
    offset.Execute(moved, -inset);
    return moved;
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
        // PointInPolygon gives −1 on the boundary, 1 inside and 0 outside; a boundary hit ends the
        // test at once.
        const int where = ClipperLib::PointInPolygon(point, path);
        if (where == -1)
            return true;
        if (where == 1)
            winding += ClipperLib::Orientation(path) ? 1 : -1;
    }
    return winding != 0;
}

CornerSet::CornerSet(const CarveGrid& grid, const std::vector<CarveShape>& letters) {
    for (const CarveShape& letter : letters) {
        const GridAnchor anchor = AnchorOf(grid, letter);
        for (const CarveContour& contour : letter)
            for (const CarveVertex& vertex : contour)
                if (vertex.Corner) {
                    // The same anchor as in LetterPaths, so the key equals that of the region
                    // vertex made from this point.
                    const GridPoint point = ToGrid(anchor, vertex.X, vertex.Y);
                    keys_.insert(KeyOf(point.X, point.Y));
                }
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
        // Vertices the union created, such as crossings of two letters, match no key and stay
        // unmarked.
        for (const ClipperLib::IntPoint& point : path)
            contour.push_back({FromGridX(grid, static_cast<double>(point.X)),
                               FromGridY(grid, static_cast<double>(point.Y)),
                               corners.Contains(point.X, point.Y)});
        contours.push_back(std::move(contour));
    }
    return contours;
}
