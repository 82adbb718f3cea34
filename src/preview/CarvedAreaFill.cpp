#include "preview/CarvedAreaFill.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {

// What a V-carve cuts away at the surface: a pale blue under the paths.
const QColor kCarvedAreaColour(190, 210, 255);

}  // namespace

void FillCarvedArea(QImage& image, std::span<const CarveContour> area,
                    const std::function<QPointF(double, double)>& pixelOf) {
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    for (const CarveContour& contour : area) {
        bool first = true;
        for (const CarveVertex& v : contour) {
            const QPointF at = pixelOf(v.X, v.Y);
            // A view far beyond single precision draws nothing rather than
            // a stray polygon.
            if (!std::isfinite(at.x()) || !std::isfinite(at.y()))
                return;
            if (first)
                path.moveTo(at);
            else
                path.lineTo(at);
            first = false;
        }
        path.closeSubpath();
    }
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kCarvedAreaColour);
    painter.drawPath(path);
}
