/*
 * Renders one preview picture into a white RGB32 image that extends Margin pixels beyond the
 * drawable size on every side. Two world-to-pixel maps are built: a flat one for the marks and the
 * travel moves, and one turned by the scene's angle for the strokes and the carved area. The
 * drawing order is fill, marks, strokes, then the size label, so that the label avoids what is
 * already drawn. Travel moves come last but only fill pixels that are still white. WithTravelMoves
 * adds the moves to a finished picture in the same way, and TurnedExtents and SizeText supply the
 * label's text.
 */
#include "preview/Picture.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

#include "base/Numbers.h"
#include "font/Rotation.h"
#include "preview/CarvedAreaFill.h"
#include "preview/ClipToRect.h"
#include "preview/CornerLabel.h"
#include "preview/PreviewBox.h"
#include "preview/Single.h"

namespace {

const QColor kStrokeColour(0, 0, 255);
const QColor kMarkColour(160, 160, 160);
const QColor kTravelColour(200, 200, 200);
// Marks whose centre lies up to this far outside the image are still drawn, partly visible.
constexpr double kMarkRadius = 4.0;  // pixels

// World to pixel: the turn, the flip and the scale as one affine map.
struct Affine {
    // A, B, C and D carry the scale and the turn; E and F carry the view's corner, the centre of
    // the turn, the flip and the margin.
    double A, B, E;  // px = A x + B y + E
    double C, D, F;  // py = C x + D y + F

    static Affine For(const PictureFrame& frame, double angle, const Point3D& centre) {
        // Pixels per drawing unit: a 400-pixel width over a view 200 units wide gives 2.
        const double scaleX = frame.Size.width() / static_cast<double>(frame.View.Width);
        const double scaleY = frame.Size.height() / static_cast<double>(frame.View.Height);
        // The view's own single-precision values, as the box holds them.
        const double left = Single(frame.View.Left);
        const double top = Single(frame.View.Top);
        const double m = frame.Margin;
        double cosine = 1.0;
        double sine = 0.0;
        if (angle != 0.0) {
            const double radians = angle * kDegreesToRadians;
            cosine = std::cos(radians);
            sine = std::sin(radians);
        }
        // Turned: x' = c x - s y + tx, y' = s x + c y + ty.
        const double tx = centre.X - cosine * centre.X + sine * centre.Y;
        const double ty = centre.Y - sine * centre.X - cosine * centre.Y;
        // This composes px = scaleX (x' − left) + m with py = scaleY (Flip − y' − top) + m. The
        // flip negates y', which is why C and D carry a minus sign.
        return {scaleX * cosine, -scaleX * sine,   scaleX * (tx - left) + m,
                -scaleY * sine,  -scaleY * cosine, scaleY * (frame.Flip - ty - top) + m};
    }
    double X(double x, double y) const { return A * x + B * y + E; }
    double Y(double x, double y) const { return C * x + D * y + F; }
};

// Draws world to pixel to clip in one loop: lines longer than a pixel go to
// the painter, shorter ones are set as one pixel straight into the image.
void DrawStrokes(QImage& image, std::span<const Segment> strokes, const Affine& map,
                 const QPen& pen) {
    const double width = image.width();
    const double height = image.height();
    // The clip rectangle reaches 2 pixels beyond the image, so the cut ends of clipped lines fall
    // outside the image and never show at its edge.
    const QRectF bounds(-2.0, -2.0, width + 4.0, height + 4.0);
    const QRgb colour = pen.color().rgb();
    std::vector<QLineF> lines;
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    // Consecutive tiny segments often land on the same pixel; it is written only once.
    int lastX = -1;
    int lastY = -1;
    for (const Segment& s : strokes) {
        double x1 = map.X(s.Start.X, s.Start.Y);
        double y1 = map.Y(s.Start.X, s.Start.Y);
        double x2 = map.X(s.End.X, s.End.Y);
        double y2 = map.Y(s.End.X, s.End.Y);
        // A dashed line that short begins with its first dash: one pixel too.
        if (std::fabs(x2 - x1) < 1.0 && std::fabs(y2 - y1) < 1.0) {
            // The midpoint is floored to a pixel: (10.2, 5.7)–(10.9, 5.9) gives pixel (10, 5).
            const double mx = std::floor((x1 + x2) / 2.0);
            const double my = std::floor((y1 + y2) / 2.0);
            if (mx >= 0.0 && my >= 0.0 && mx < width && my < height) {
                const int px = static_cast<int>(mx);
                const int py = static_cast<int>(my);
                if (px != lastX || py != lastY) {
                    // The pixel is written straight into its row, which holds 32-bit pixels
                    // because every image drawn here is Format_RGB32.
                    reinterpret_cast<QRgb*>(bits + py * stride)[px] = colour;
                    lastX = px;
                    lastY = py;
                }
            }
            continue;
        }
        if (ClipToRect(x1, y1, x2, y2, bounds))
            lines.emplace_back(x1, y1, x2, y2);
    }
    QPainter painter(&image);
    painter.setPen(pen);
    // All the lines that survive clipping go to the painter in one call.
    painter.drawLines(lines.data(), static_cast<int>(lines.size()));
}

void FillArea(QImage& image, std::span<const CarveContour> area, const Affine& map) {
    FillCarvedArea(image, area,
                   [&map](double x, double y) { return QPointF(map.X(x, y), map.Y(x, y)); });
}

// The marks use the flat map: the origin and the anchor are not turned with the strokes.
void DrawMarks(QImage& image, const PictureScene& scene, const Affine& flat) {
    QPainter painter(&image);
    painter.setPen(QPen(kMarkColour, 0));
    auto pixel = [&](double x, double y) { return QPointF(flat.X(x, y), flat.Y(x, y)); };
    auto within = [&](const QPointF& at) {
        return std::isfinite(at.x()) && std::isfinite(at.y()) && at.x() >= -kMarkRadius &&
               at.y() >= -kMarkRadius && at.x() <= image.width() + kMarkRadius &&
               at.y() <= image.height() + kMarkRadius;
    };
    const QPointF origin = pixel(0.0, 0.0);
    if (within(origin)) {
        painter.drawLine(origin - QPointF(kMarkRadius, 0), origin + QPointF(kMarkRadius, 0));
        painter.drawLine(origin - QPointF(0, kMarkRadius), origin + QPointF(0, kMarkRadius));
    }
    const QPointF anchor = pixel(scene.Anchor.X, scene.Anchor.Y);
    if (within(anchor))
        painter.drawEllipse(anchor, kMarkRadius, kMarkRadius);
}

// The size in a corner of the part in view that the strokes leave free.
void DrawSizeLabel(QImage& image, const QString& text, const PictureFrame& frame) {
    QPainter painter(&image);
    painter.setPen(kMarkColour);
    QFont font = painter.font();
    font.setPixelSize(10);
    painter.setFont(font);
    // The label box is the text's advance plus 2 pixels wide, and the fixed corner-text height
    // high.
    const QSize size(painter.fontMetrics().horizontalAdvance(text) + 2,
                     PreviewBox::kCornerTextHeight);
    // The part in view, read in place.
    const QImage shown(image.constBits() + frame.Margin * image.bytesPerLine() +
                           frame.Margin * static_cast<qsizetype>(sizeof(QRgb)),
                       frame.Size.width(), frame.Size.height(), image.bytesPerLine(),
                       image.format());
    // The corner is found in view coordinates, then shifted back by the margin.
    const QRect corner = BlankestCorner(shown, size).translated(frame.Margin, frame.Margin);
    painter.drawText(corner, Qt::AlignLeft | Qt::AlignVCenter, text);
}

// Draws the travel moves dashed under everything drawn so far: only white
// pixels take them. A picture with the moves is then the picture without
// them and the moves added, however it was made.
void DrawTravelUnder(QImage& image, std::span<const Segment> travel, const Affine& flat) {
    // The moves are drawn on a separate white image and copied only into pixels that are still
    // white. Fill, marks and strokes therefore stay on top, whenever the moves are added.
    QImage moves(image.size(), QImage::Format_RGB32);
    moves.fill(Qt::white);
    QPen dashed(kTravelColour, 0);
    dashed.setStyle(Qt::DashLine);
    DrawStrokes(moves, travel, flat, dashed);
    const QRgb white = QColor(Qt::white).rgb();
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        const auto* move = reinterpret_cast<const QRgb*>(moves.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (line[x] == white)
                line[x] = move[x];
        }
    }
}

Affine FlatAffine(const PictureFrame& frame) {
    const Affine flat = Affine::For(frame, 0.0, {});
    // With no turn, A is the X scale and D is minus the Y scale. A view with zero width or height,
    // for example, makes them infinite and throws here.
    if (!std::isfinite(flat.A) || !std::isfinite(flat.D))
        throw std::overflow_error("Overflow: the view is beyond the range of numbers");
    return flat;
}

}  // namespace

QImage RenderPicture(const PictureScene& scene, const PictureFrame& frame) {
    const QSize size = frame.Size + QSize(2 * frame.Margin, 2 * frame.Margin);
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    // A zero-sized box returns before any map is built, so it never throws.
    if (size.isEmpty())
        return image;
    // The flat map is checked first, so an out-of-range view throws before anything is drawn.
    const Affine flat = FlatAffine(frame);
    const Affine turned = Affine::For(frame, scene.Angle, scene.Centre);
    if (!scene.Area.empty())
        FillArea(image, scene.Area, turned);
    if (scene.ShowMarks)
        DrawMarks(image, scene, flat);
    DrawStrokes(image, scene.Strokes, turned, QPen(kStrokeColour, 0));
    // The label is drawn after the strokes and marks, so BlankestCorner can see them; it also
    // needs marks to be on and non-empty text.
    if (scene.ShowMarks && !scene.SizeText.isEmpty())
        DrawSizeLabel(image, scene.SizeText, frame);
    if (!scene.Travel.empty())
        DrawTravelUnder(image, scene.Travel, flat);
    return image;
}

QImage WithTravelMoves(const QImage& picture, std::span<const Segment> travel,
                       const PictureFrame& frame) {
    // The picture is copied first, so the caller's picture is left untouched; a null picture comes
    // back as it is.
    QImage image = picture.copy();
    if (!image.isNull() && !travel.empty())
        DrawTravelUnder(image, travel, FlatAffine(frame));
    return image;
}

// Applies the same turn about the centre as Affine, but in drawing units, with no flip or scale; Z
// is dropped. With angle 0 the points are returned unturned. Empty strokes give a default Extents.
Extents TurnedExtents(std::span<const Segment> strokes, double angle, const Point3D& centre) {
    Extents box;
    double cosine = 1.0;
    double sine = 0.0;
    if (angle != 0.0) {
        cosine = std::cos(angle * kDegreesToRadians);
        sine = std::sin(angle * kDegreesToRadians);
    }
    auto turned = [&](const Point3D& p) -> Point3D {
        if (angle == 0.0)
            return {p.X, p.Y, 0.0};
        const double dx = p.X - centre.X;
        const double dy = p.Y - centre.Y;
        return {centre.X + cosine * dx - sine * dy, centre.Y + sine * dx + cosine * dy, 0.0};
    };
    if (strokes.empty())
        return box;
    // The box is seeded with a real point rather than zero, so a drawing away from the origin is
    // not stretched to include it.
    box.Min = box.Max = turned(strokes.front().Start);
    for (const Segment& s : strokes) {
        for (const Point3D& point : {s.Start, s.End}) {
            const Point3D p = turned(point);
            box.Min.X = std::min(box.Min.X, p.X);
            box.Min.Y = std::min(box.Min.Y, p.Y);
            box.Max.X = std::max(box.Max.X, p.X);
            box.Max.Y = std::max(box.Max.Y, p.Y);
        }
    }
    return box;
}

QString SizeText(const Extents& extents, const QString& unit) {
    const Result<std::string> width = FormatNumber(extents.Max.X - extents.Min.X);
    const Result<std::string> height = FormatNumber(extents.Max.Y - extents.Min.Y);
    // A side that FormatNumber rejects gives empty text, and RenderPicture then leaves the label
    // out.
    if (!width || !height)
        return {};
    QString text = QString::fromStdString(width.Value()) + QStringLiteral(" \u00D7 ") +
                   QString::fromStdString(height.Value());
    if (!unit.isEmpty())
        text += QLatin1Char(' ') + unit;
    return text;
}
