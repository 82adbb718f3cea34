#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <span>

#include "geometry/Carve.h"
#include "geometry/Extents.h"
#include "geometry/Point3D.h"
#include "geometry/Segment.h"
#include "preview/ViewWindow.h"

// What one picture of the preview shows. The strokes are turned by `Angle`
// degrees about `Centre` as they are drawn: the preview's own arithmetic,
// one affine transform fused into the conversion to pixels, where the
// program turns every point exactly. The travel moves are drawn as given,
// dashed, under the strokes and the marks.
struct PictureScene {
    std::span<const Segment> Strokes;
    // An area filled under the strokes (the width a V-carve cuts at the
    // surface): closed polygons under the nonzero rule, turned like them.
    std::span<const CarveContour> Area;
    double Angle = 0.0;
    Point3D Centre{};
    std::span<const Segment> Travel;
    // The grey marks: a cross at the origin, a circle at the anchor and the
    // size text in a corner the strokes leave free (none when empty).
    bool ShowMarks = false;
    Point3D Anchor{};
    QString SizeText;
};

// Where a picture is drawn: the box's logical window, the Y the drawing is
// flipped about (twice the recorded view centre's Y), the drawable size and
// a margin in pixels drawn beyond each edge, so that a pan can move the
// finished picture before a new one is ready.
struct PictureFrame {
    ViewWindow View;
    double Flip = 0.0;
    QSize Size;
    int Margin = 0;
};

// The picture, white, Size plus twice Margin each way. Strokes shorter than
// a pixel are plotted as a point. Safe on any thread: it touches no widget.
// Throws std::overflow_error when the view leaves single precision.
QImage RenderPicture(const PictureScene& scene, const PictureFrame& frame);

// A picture RenderPicture made for `frame`, with the travel moves added as
// it draws them: dashed, under everything else.
QImage WithTravelMoves(const QImage& picture, std::span<const Segment> travel,
                       const PictureFrame& frame);

// The box of the strokes as the picture turns them.
Extents TurnedExtents(std::span<const Segment> strokes, double angle, const Point3D& centre);

// "W × H unit" of a drawing's extents (no unit when empty), or empty when a
// side does not format.
QString SizeText(const Extents& extents, const QString& unit);
