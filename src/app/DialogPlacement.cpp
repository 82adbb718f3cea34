#include "app/DialogPlacement.h"

#include <algorithm>
#include <array>
#include <limits>

namespace {

constexpr int kGap = 8;
// The share of the screen a window may take each way, leaving room for
// its frame and a glimpse of what lies behind.
constexpr double kScreenShare = 0.9;

// The top-left corner that keeps a rectangle of `size` at `at` on `screen`
// as far as it fits.
QPoint OnScreen(QPoint at, const QSize& size, const QRect& screen) {
    const int x = std::max(screen.left(), std::min(at.x(), screen.right() + 1 - size.width()));
    const int y = std::max(screen.top(), std::min(at.y(), screen.bottom() + 1 - size.height()));
    return {x, y};
}

long long Covered(const QRect& a, const QRect& b) {
    const QRect both = a.intersected(b);
    return both.isEmpty() ? 0 : static_cast<long long>(both.width()) * both.height();
}

}  // namespace

QPoint PlaceBeside(const QRect& window, const QRect& keepClear, const QSize& size,
                   const QRect& screen) {
    const std::array candidates{
        QPoint(window.right() + 1 + kGap, window.top()),
        QPoint(window.left() - kGap - size.width(), window.top()),
        QPoint(window.left(), window.bottom() + 1 + kGap),
        QPoint(window.left(), window.top() - kGap - size.height()),
    };
    QPoint best;
    long long least = std::numeric_limits<long long>::max();
    for (const QPoint& candidate : candidates) {
        const QPoint at = OnScreen(candidate, size, screen);
        const long long covered = Covered(QRect(at, size), keepClear);
        if (covered < least) {
            least = covered;
            best = at;
        }
        if (covered == 0)
            break;
    }
    return best;
}

QRect FitOnScreen(const QSize& wanted, const QPoint& centre, const QRect& screen) {
    const QSize largest(static_cast<int>(screen.width() * kScreenShare),
                        static_cast<int>(screen.height() * kScreenShare));
    const QSize size = wanted.boundedTo(largest).expandedTo(QSize(1, 1));
    const QPoint corner(centre.x() - size.width() / 2, centre.y() - size.height() / 2);
    return {OnScreen(corner, size, screen), size};
}
