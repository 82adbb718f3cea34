#pragma once

#include <QColor>
#include <QString>
#include <functional>
#include <vector>

#include "geometry/Carve.h"
#include "geometry/Extents.h"
#include "geometry/Point3D.h"
#include "geometry/SegmentList.h"
#include "preview/PreviewBox.h"

// The view operations over the preview box: the drawing pass and the ways
// the ViewWindow changes. ViewCentre is the centre as last recorded (by
// SetViewWindow, CentreViewOn and ZoomBy). A pass either draws here, at
// once, or, when PassRequested is set, is asked of whoever set it (the
// window's worker), which shows its picture when ready.
class PreviewView {
  public:
    PreviewView(PreviewBox& box, const SegmentList& segments, Extents& extents);

    // Shows a modal warning titled with the application title; tests
    // replace it.
    std::function<void(const QString&)> ShowWarning;

    Point3D ViewCentre{};
    // Drawing passes made or shown so far: shows whether an operation drew.
    std::size_t PassCount = 0;
    // Asks for a pass at the current window instead of drawing here.
    std::function<void()> PassRequested;
    // Until the user zooms or pans, the view follows the drawing: every new
    // drawing is fitted. A fit (X) sets it again.
    bool AutoFit = true;
    QColor DrawColour = QColor(0, 0, 255);

    // Grey marks drawn under the strokes: a cross at the machine origin, a
    // circle at the anchor, and the drawing's size in the corner.
    bool ShowMarks = false;
    Point3D Anchor{};
    // The unit after the size ("mm", "in"); none when empty.
    QString UnitText;
    // Moves with the pen up, drawn dashed under the strokes in the order the
    // program makes them; empty when not shown.
    std::vector<Segment> TravelMoves;
    // A V-carve's carved area, filled under the strokes; empty otherwise.
    std::vector<CarveContour> Area;

    // Start-up: Left 0, Top 0, Width 10, Height 10 / aspect. ViewCentre is
    // not recorded.
    void SetInitialView();

    // A pass at the current window: here, or asked of PassRequested.
    void DrawSegments();
    // The pass here and now, whatever PassRequested says.
    void DrawNow();
    // After a pan move: the finished picture follows the window when a
    // worker draws, the strokes are drawn anew otherwise.
    void PanMoved();
    // Fits the window to the extents without drawing; false when the
    // drawing has no extent and nothing changed.
    bool FitView();
    Point3D GetViewCentre() const;
    double FlipY(double y) const;
    void SetViewWindow(double left, double top, double width, double height);
    void ZoomBy(double factor);
    void CentreViewOn(float x, float y);
    void ZoomWindow(float x1, float y1, float x2, float y2);
    // False when the drawing has no extent and nothing changed.
    bool ZoomExtents();
    void ResetView();
    // After the box changed size from `oldSize` (border included): a view
    // that follows the drawing fits it again; one the user zoomed or panned
    // keeps its centre and its scale, so that a larger box shows more
    // around the same point. Then a pass.
    void BoxResized(QSize oldSize);

    PreviewBox& Box() { return box_; }

  private:
    void DrawMarks(double flip);
    // The drawing's size, in a corner the strokes leave free.
    void DrawSizeLabel();

    PreviewBox& box_;
    const SegmentList& segments_;
    Extents& extents_;
    // The strokes of the last pass, kept so that the next pass (a keystroke,
    // a pan move) reuses the memory instead of faulting in a fresh block.
    std::vector<LogicalLine> lines_;
};
