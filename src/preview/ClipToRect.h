#pragma once

#include <QRectF>

// Clips the segment to `bounds` (Liang-Barsky); false when nothing is left.
// Drawing only the visible part keeps far-away strokes cheap and keeps huge
// coordinates away from the rasteriser.
bool ClipToRect(double& x1, double& y1, double& x2, double& y2, const QRectF& bounds);
