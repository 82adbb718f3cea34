/*
 * Places a label by counting the non-white pixels under each candidate corner rectangle, in a
 * fixed order. The first blank corner ends the search; otherwise the lowest count wins, and on a
 * tie the earlier corner.
 */
#include "preview/CornerLabel.h"

#include <array>
#include <limits>

namespace {

constexpr int kInset = 3;

int DrawnPixels(const QImage& picture, const QRect& area) {
    // A label larger than the picture gives negative corners; only the part inside the picture is
    // counted.
    const QRect inside = area.intersected(picture.rect());
    const QRgb white = qRgb(255, 255, 255);
    int drawn = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = inside.left(); x <= inside.right(); ++x)
            drawn += (row[x] | 0xFF000000u) != white;
    }
    return drawn;
}

}  // namespace

QRect BlankestCorner(const QImage& picture, QSize size) {
    const int right = picture.width() - kInset - size.width();
    const int bottom = picture.height() - kInset - size.height();
    const std::array corners{QPoint(kInset, bottom), QPoint(right, bottom), QPoint(kInset, kInset),
                             QPoint(right, kInset)};
    QRect best(corners[0], size);
    int fewest = std::numeric_limits<int>::max();
    for (const QPoint& corner : corners) {
        const QRect area(corner, size);
        const int drawn = DrawnPixels(picture, area);
        if (drawn < fewest) {
            fewest = drawn;
            best = area;
        }
        if (drawn == 0)
            break;
    }
    return best;
}
