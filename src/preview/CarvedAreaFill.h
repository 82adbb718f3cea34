#pragma once

#include <QImage>
#include <QPointF>
#include <functional>
#include <span>

#include "geometry/Carve.h"

// A V-carve's carved area, its points in drawing units, filled in pale
// blue under the nonzero rule (overlapping letters make one
// area); `pixelOf` places a point on the image. A point that is not finite
// leaves the fill out.
void FillCarvedArea(QImage& image, std::span<const CarveContour> area,
                    const std::function<QPointF(double, double)>& pixelOf);
