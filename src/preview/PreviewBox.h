#pragma once

#include <QColor>
#include <QImage>
#include <QLineF>
#include <QRectF>
#include <QWidget>
#include <optional>
#include <vector>

#include "geometry/Carve.h"
#include "preview/ViewWindow.h"

// One stroke in the box's logical coordinates.
struct LogicalLine {
    float X1, Y1, X2, Y2;
};

// The preview box: a white picture inside a 2-pixel sunken border with the
// logical coordinate system ViewWindow. It keeps a retained picture
// (persistent drawing, repainted from memory) and a transient overlay drawn
// on top of it that clearing removes without touching the picture.
class PreviewBox : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kBorder = 2;

    explicit PreviewBox(QWidget* parent = nullptr);

    const ViewWindow& View() const { return view_; }
    // Stores a new coordinate system; the picture is not redrawn.
    void SetView(const ViewWindow& view);

    // Outer width / outer height (border included), in single precision.
    float AspectRatio() const;
    QSize DrawableSize() const;

    // Persistent drawing: acts on the retained picture.
    void Clear();
    void DrawLines(const std::vector<LogicalLine>& lines, const QColor& colour);
    // A mark of a fixed size in pixels at a logical point.
    enum class Mark { Cross, Circle };
    void DrawMark(Mark mark, double x, double y, const QColor& colour);
    // A short text in a corner of the picture that nothing is drawn in yet:
    // bottom left, bottom right, top left or top right, the first of them
    // that is blank (or the one least drawn in). Drawn after the strokes, it
    // never sits on them where a corner is free.
    void DrawCornerText(const QString& text, const QColor& colour);
    // The height of a line of the corner text, in pixels.
    static constexpr int kCornerTextHeight = 14;
    // Dashed lines, for moves that do not cut.
    void DrawDashedLines(const std::vector<LogicalLine>& lines, const QColor& colour);
    // A V-carve's carved area, its points in drawing units; a drawing's Y
    // is `flip` minus the logical Y.
    void FillCarvedArea(const std::vector<CarveContour>& area, double flip);
    // The retained picture as the box shows it (the drawable size).
    QImage RetainedPicture() const;
    // Replaces the retained picture with one drawn elsewhere for the window
    // `drawnFor`, with `margin` pixels beyond each edge. Until the next
    // picture, a change of the window's position moves it (a pan).
    void ShowPicture(QImage picture, const ViewWindow& drawnFor, int margin);

    // Transient drawing: a rectangle outline over the picture, in logical
    // coordinates; clearing it shows the retained picture again.
    void SetTransientRectangle(const QRectF& logical, const QColor& colour);
    void ClearTransient();

    // Pixel position in the widget to logical (window) coordinates.
    QPointF ToLogical(const QPointF& widgetPosition) const;

    // Mouse buttons as the navigation numbers them; others are 0.
    static constexpr int kLeftButton = 1;
    static constexpr int kRightButton = 2;

  signals:
    // Pointer events in window coordinates (single precision), and typed
    // characters, while the box has the focus.
    void PointerDown(int button, float x, float y);
    void PointerMove(float x, float y);
    void PointerUp(int button, float x, float y);
    void CharacterTyped(QChar character);
    void EscapePressed();
    // The box's size changed from `oldSize` (invalid on the first showing).
    void Resized(QSize oldSize);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    QPointF ToPixel(double x, double y) const;
    // Where picture_'s drawable area lies now, in the drawable area.
    QPointF PictureOffset() const;
    // A dotted frame inside the border while the box has the focus, so that
    // the user sees where the keys C, V, X and Z go.
    void DrawFocusFrame(QPainter& painter) const;
    void DrawLinesWith(const std::vector<LogicalLine>& lines, const QPen& pen);

    ViewWindow view_;
    QImage picture_;
    ViewWindow drawnFor_;  // the window picture_ was drawn for
    int margin_ = 0;       // its pixels beyond each edge of the drawable area
    // The clipped strokes of the last pass, in pixels; kept for the next.
    std::vector<QLineF> visible_;
    std::optional<QRectF> transient_;
    QColor transientColour_;
};
