#include "preview/ClipToRect.h"

#include <algorithm>
#include <cmath>

bool ClipToRect(double& x1, double& y1, double& x2, double& y2, const QRectF& bounds) {
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    double t0 = 0.0;
    double t1 = 1.0;
    const double left = bounds.left();
    const double right = bounds.right();
    const double top = bounds.top();
    const double bottom = bounds.bottom();
    // With both ends inside, every ratio below leaves t0 at 0 and t1 at 1
    // (rounding is monotonic), so the divisions are skipped; the ends are
    // still recomputed below so that they come out bit for bit the same.
    const bool inside = x1 >= left && x1 <= right && x2 >= left && x2 <= right && y1 >= top &&
                        y1 <= bottom && y2 >= top && y2 <= bottom;
    if (!inside) {
        const double p[4] = {-dx, dx, -dy, dy};
        const double q[4] = {x1 - left, right - x1, y1 - top, bottom - y1};
        for (int i = 0; i < 4; ++i) {
            if (p[i] == 0.0) {
                if (q[i] < 0.0)
                    return false;
                continue;
            }
            const double t = q[i] / p[i];
            if (p[i] < 0.0) {
                t0 = std::max(t0, t);
            } else {
                t1 = std::min(t1, t);
            }
            if (t0 > t1)
                return false;
        }
    }
    const double startX = x1;
    const double startY = y1;
    x1 = startX + t0 * dx;
    y1 = startY + t0 * dy;
    x2 = startX + t1 * dx;
    y2 = startY + t1 * dy;
    return std::isfinite(x1) && std::isfinite(y1) && std::isfinite(x2) && std::isfinite(y2);
}
