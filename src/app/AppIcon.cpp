/*
 * Paints a transparent 32 x 32 pixmap with antialiasing and wraps it in a QIcon; each call paints
 * it again.
 */
#include "app/AppIcon.h"

#include <QPainter>
#include <QPixmap>

QIcon AppIcon() {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(250, 248, 240));
    painter.setPen(QPen(QColor(101, 86, 71), 1.5));
    painter.drawRoundedRect(QRectF(1.5, 1.5, 29, 29), 5, 5);
    // Round caps and joins soften the ends of the two 3-pixel strokes.
    painter.setPen(QPen(QColor(0, 0, 255), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawLine(QPointF(8, 8), QPointF(24, 8));
    painter.drawLine(QPointF(16, 8), QPointF(16, 24));
    painter.setPen(QPen(QColor(101, 86, 71), 1.5, Qt::DashLine));
    painter.drawLine(QPointF(6, 27), QPointF(26, 27));
    return QIcon(pixmap);
}
