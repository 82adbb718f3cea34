/*
 * A widget that shows a retained picture inside a sunken border kBorder pixels wide. picture_ may
 * extend margin_ pixels beyond each edge, and drawnFor_ records the view it was drawn for.
 * paintEvent shifts the picture by PictureOffset, so a pan shows the old picture moved until a new
 * one arrives. The incremental drawing methods first fall back to a margin-less picture of the
 * drawable size through Clear, then paint in view_'s logical coordinates. The transient rectangle
 * is drawn over the picture at paint time, never into it. Pointer positions are converted to
 * logical coordinates and sent out as signals, along with keys.
 */
#include "preview/PreviewBox.h"

#include "preview/CarvedAreaFill.h"
#include "preview/ClipToRect.h"
#include "preview/CornerLabel.h"

#include <qdrawutil.h>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

PreviewBox::PreviewBox(QWidget* parent) : QWidget(parent) {
    // paintEvent fills the whole widget itself, so Qt need not erase it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Strong focus lets a click or Tab give the box its keys.
    setFocusPolicy(Qt::StrongFocus);
}

void PreviewBox::SetView(const ViewWindow& view) {
    view_ = view;
}

float PreviewBox::AspectRatio() const {
    // A zero height gives an infinite ratio, or NaN when the width is zero too.
    return static_cast<float>(static_cast<double>(width()) / static_cast<double>(height()));
}

QSize PreviewBox::DrawableSize() const {
    // A box smaller than its border yields an empty size, never a negative one.
    return QSize(std::max(0, width() - 2 * kBorder), std::max(0, height() - 2 * kBorder));
}

void PreviewBox::Clear() {
    // The buffer is reused unless its size or margin is stale. Setting drawnFor_ to view_ makes
    // PictureOffset zero.
    if (picture_.size() != DrawableSize() || margin_ != 0) {
        picture_ = QImage(DrawableSize(), QImage::Format_RGB32);
    }
    margin_ = 0;
    drawnFor_ = view_;
    picture_.fill(Qt::white);
    update();
}

void PreviewBox::ShowPicture(QImage picture, const ViewWindow& drawnFor, int margin) {
    picture_ = std::move(picture);
    drawnFor_ = drawnFor;
    margin_ = margin;
    update();
}

QImage PreviewBox::RetainedPicture() const {
    // Without a margin the whole picture is the part in view; otherwise the drawable-size window
    // at (margin_, margin_) is cut out.
    if (margin_ == 0)
        return picture_;
    return picture_.copy(QRect(QPoint(margin_, margin_), DrawableSize()));
}

QPointF PreviewBox::PictureOffset() const {
    // Only a moved window of the same size shifts the picture; a zoom
    // waits for its own picture.
    if (drawnFor_.Width != view_.Width || drawnFor_.Height != view_.Height)
        return {0.0, 0.0};
    // The view flips the drawing about its centre, so a window moved down
    // shows the drawing lower, not higher.
    const QSize size = DrawableSize();
    // For a drawable area 400 pixels wide, a view Width of 100, a drawnFor_ Left of 10 and a view
    // Left of 20, X is (10 − 20) / 100 × 400 = −40, so the picture shifts 40 pixels left.
    return {
        std::round((static_cast<double>(drawnFor_.Left) - view_.Left) / view_.Width * size.width()),
        std::round((static_cast<double>(view_.Top) - drawnFor_.Top) / view_.Height *
                   size.height())};
}

QPointF PreviewBox::ToPixel(double x, double y) const {
    const QSize size = DrawableSize();
    // These pixels are relative to the drawable area; paintEvent translates by kBorder before
    // using them. No flip is applied.
    return {(x - view_.Left) / view_.Width * size.width(),
            (y - view_.Top) / view_.Height * size.height()};
}

QPointF PreviewBox::ToLogical(const QPointF& widgetPosition) const {
    const QSize size = DrawableSize();
    // The border is removed first. With a border of 2, a drawable width of 400, a view Left of 0
    // and a Width of 100, the widget's x 202 maps to 50.
    const double px = widgetPosition.x() - kBorder;
    const double py = widgetPosition.y() - kBorder;
    return {view_.Left + px / size.width() * view_.Width,
            view_.Top + py / size.height() * view_.Height};
}

void PreviewBox::DrawLines(const std::vector<LogicalLine>& lines, const QColor& colour) {
    DrawLinesWith(lines, QPen(colour, 0));
}

void PreviewBox::DrawDashedLines(const std::vector<LogicalLine>& lines, const QColor& colour) {
    QPen pen(colour, 0);
    pen.setStyle(Qt::DashLine);
    DrawLinesWith(lines, pen);
}

namespace {

constexpr double kMarkRadius = 4.0;  // pixels

// A logical point as a pixel of the picture, when it lies within it.
std::optional<QPointF> PixelWithin(const ViewWindow& view, QSize size, double x, double y) {
    // This uses the same mark radius allowance as the marks in the rendered picture; a non-finite
    // point is not drawn.
    const double px = (x - static_cast<double>(view.Left)) / view.Width * size.width();
    const double py = (y - static_cast<double>(view.Top)) / view.Height * size.height();
    if (!std::isfinite(px) || !std::isfinite(py) || px < -kMarkRadius || py < -kMarkRadius ||
        px > size.width() + kMarkRadius || py > size.height() + kMarkRadius) {
        return std::nullopt;
    }
    return QPointF(px, py);
}

}  // namespace

void PreviewBox::DrawMark(Mark mark, double x, double y, const QColor& colour) {
    // Each drawing method starts this way, so that the pixels it computes from view_ land on a
    // picture without margin or offset. Clear also wipes whatever was drawn before.
    if (picture_.size() != DrawableSize() || margin_ != 0)
        Clear();
    const std::optional<QPointF> at = PixelWithin(view_, DrawableSize(), x, y);
    if (!at)
        return;
    QPainter painter(&picture_);
    painter.setPen(QPen(colour, 0));
    if (mark == Mark::Cross) {
        painter.drawLine(*at - QPointF(kMarkRadius, 0), *at + QPointF(kMarkRadius, 0));
        painter.drawLine(*at - QPointF(0, kMarkRadius), *at + QPointF(0, kMarkRadius));
    } else {
        painter.drawEllipse(*at, kMarkRadius, kMarkRadius);
    }
    update();
}

void PreviewBox::DrawCornerText(const QString& text, const QColor& colour) {
    if (picture_.size() != DrawableSize() || margin_ != 0)
        Clear();
    QPainter painter(&picture_);
    painter.setPen(colour);
    QFont font = painter.font();
    font.setPixelSize(10);
    painter.setFont(font);
    const QSize size(painter.fontMetrics().horizontalAdvance(text) + 2, kCornerTextHeight);
    // By now picture_ has no margin, so the search covers exactly the part in view.
    painter.drawText(BlankestCorner(picture_, size), Qt::AlignLeft | Qt::AlignVCenter, text);
    update();
}

void PreviewBox::DrawLinesWith(const std::vector<LogicalLine>& lines, const QPen& pen) {
    if (picture_.size() != DrawableSize() || margin_ != 0)
        Clear();
    const QSize size = DrawableSize();
    // The clip rectangle reaches 2 pixels beyond the picture, so the cut ends of clipped lines
    // stay off the picture.
    const QRectF bounds(-2.0, -2.0, size.width() + 4.0, size.height() + 4.0);
    const double scaleX = size.width() / static_cast<double>(view_.Width);
    const double scaleY = size.height() / static_cast<double>(view_.Height);
    const double left = view_.Left;
    const double top = view_.Top;
    // visible_ is kept between calls so its storage is reused. Only the first kept entries are
    // drawn.
    visible_.resize(lines.size());
    std::size_t kept = 0;
    for (const LogicalLine& line : lines) {
        // The lines are already logical coordinates, so no flip is applied here, unlike in
        // FillCarvedArea.
        double x1 = (line.X1 - left) * scaleX;
        double y1 = (line.Y1 - top) * scaleY;
        double x2 = (line.X2 - left) * scaleX;
        double y2 = (line.Y2 - top) * scaleY;
        if (ClipToRect(x1, y1, x2, y2, bounds))
            visible_[kept++] = QLineF(x1, y1, x2, y2);
    }
    QPainter painter(&picture_);
    painter.setPen(pen);
    painter.drawLines(visible_.data(), static_cast<int>(kept));
    update();
}

void PreviewBox::FillCarvedArea(const std::vector<CarveContour>& area, double flip) {
    if (picture_.size() != DrawableSize() || margin_ != 0)
        Clear();
    const QSize size = DrawableSize();
    const double scaleX = size.width() / static_cast<double>(view_.Width);
    const double scaleY = size.height() / static_cast<double>(view_.Height);
    ::FillCarvedArea(picture_, area, [&](double x, double y) {
        // flip − y turns a drawing Y into the view's flipped Y, as the rendered picture's map
        // does.
        return QPointF((x - view_.Left) * scaleX, (flip - y - view_.Top) * scaleY);
    });
    update();
}

void PreviewBox::SetTransientRectangle(const QRectF& logical, const QColor& colour) {
    // The rectangle is kept in logical coordinates and converted at paint time, so it follows the
    // view.
    transient_ = logical;
    transientColour_ = colour;
    update();
}

void PreviewBox::ClearTransient() {
    transient_.reset();
    update();
}

void PreviewBox::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Whatever was drawn is kept across a resize. The old picture is placed at −margin_, so its
    // part in view lands at the origin, and any new area stays white.
    if (picture_.size() != DrawableSize() || margin_ != 0) {
        QImage resized(DrawableSize(), QImage::Format_RGB32);
        resized.fill(Qt::white);
        QPainter(&resized).drawImage(-margin_, -margin_, picture_);
        picture_ = resized;
        margin_ = 0;
    }
    emit Resized(event->oldSize());
}

void PreviewBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The whole widget is filled white, which an opaque widget must do; this also leaves white
    // where a shifted picture does not reach.
    painter.fillRect(rect(), Qt::white);
    painter.save();
    // The clip keeps the margin and a shifted picture off the border.
    painter.setClipRect(QRect(QPoint(kBorder, kBorder), DrawableSize()));
    // Offsetting by kBorder − margin_ puts the picture's part in view on the drawable area;
    // PictureOffset then moves it for a pan.
    painter.drawImage(QPointF(kBorder - margin_, kBorder - margin_) + PictureOffset(), picture_);
    painter.restore();

    if (transient_) {
        painter.save();
        // ToPixel gives pixels relative to the drawable area, hence the translation by kBorder.
        painter.translate(kBorder, kBorder);
        painter.setClipRect(QRect(QPoint(0, 0), DrawableSize()));
        const QPointF a = ToPixel(transient_->left(), transient_->top());
        const QPointF b = ToPixel(transient_->right(), transient_->bottom());
        painter.setPen(QPen(transientColour_, 0));
        // On whole pixels: the corner a pointer picked lands on its pixel
        // even where single precision leaves it a hair short.
        painter.drawRect(QRectF(a.toPoint(), b.toPoint()).normalized());
        painter.restore();
    }

    // The classic 2-pixel sunken border.
    qDrawWinPanel(&painter, rect(), palette(), true);
    if (hasFocus())
        DrawFocusFrame(painter);
}

void PreviewBox::DrawFocusFrame(QPainter& painter) const {
    QPen pen(palette().color(QPalette::Highlight), 1, Qt::DotLine);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The frame lies just inside the border; the −1 lets the 1-pixel pen's right and bottom edges
    // fall inside the drawable area.
    painter.drawRect(rect().adjusted(kBorder, kBorder, -kBorder - 1, -kBorder - 1));
}

void PreviewBox::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    update();
}

void PreviewBox::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

namespace {

int ButtonNumber(Qt::MouseButton button) {
    switch (button) {
        case Qt::LeftButton:
            return PreviewBox::kLeftButton;
        case Qt::RightButton:
            return PreviewBox::kRightButton;
        default:
            // Other buttons give 0, which PreviewNavigation's button tests never match.
            return 0;
    }
}

}  // namespace

void PreviewBox::mousePressEvent(QMouseEvent* event) {
    // The position is converted to logical coordinates and narrowed to float for the signal.
    const QPointF at = ToLogical(event->position());
    emit PointerDown(ButtonNumber(event->button()), static_cast<float>(at.x()),
                     static_cast<float>(at.y()));
}

void PreviewBox::mouseMoveEvent(QMouseEvent* event) {
    const QPointF at = ToLogical(event->position());
    emit PointerMove(static_cast<float>(at.x()), static_cast<float>(at.y()));
}

void PreviewBox::mouseReleaseEvent(QMouseEvent* event) {
    const QPointF at = ToLogical(event->position());
    emit PointerUp(ButtonNumber(event->button()), static_cast<float>(at.x()),
                   static_cast<float>(at.y()));
}

void PreviewBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        emit EscapePressed();
        return;
    }
    // One character per key; keys without one (arrows, Tab) are the
    // widget's usual business.
    if (event->text().size() == 1 && event->text()[0].isPrint()) {
        emit CharacterTyped(event->text()[0]);
        return;
    }
    QWidget::keyPressEvent(event);
}
