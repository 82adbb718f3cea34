#pragma once

#include <QColor>
#include <QString>
#include <functional>
#include <vector>

#include "font/Extents.h"
#include "font/Point3D.h"
#include "font/SegmentList.h"
#include "preview/PreviewBox.h"

// The view operations over the preview box: the drawing pass and the ways
// the ViewWindow changes. ViewCentre is the centre as last recorded (by
// SetViewWindow, CentreViewOn and ZoomBy); DrawBusy is set while a pass
// runs, including the yield to waiting events at its end.
class PreviewView {
  public:
    PreviewView(PreviewBox& box, const SegmentList& segments, Extents& extents);

    // Shows a modal warning titled with the application title; tests
    // replace it.
    std::function<void(const QString&)> ShowWarning;

    Point3D ViewCentre{};
    bool DrawBusy = false;
    // Drawing passes made so far (a pass dropped while busy does not count):
    // shows whether an operation drew.
    std::size_t PassCount = 0;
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

    // Start-up: Left 0, Top 0, Width 10, Height 10 / aspect. ViewCentre is
    // not recorded.
    void SetInitialView();

    void DrawSegments();
    Point3D GetViewCentre() const;
    double FlipY(double y) const;
    void SetViewWindow(double left, double top, double width, double height);
    void ZoomBy(double factor);
    void CentreViewOn(float x, float y);
    void ZoomWindow(float x1, float y1, float x2, float y2);
    // False when the drawing has no extent and nothing changed.
    bool ZoomExtents();
    void ResetView();

    PreviewBox& Box() { return box_; }

  private:
    void DrawMarks(double flip);
    // The drawing's size, in a corner the strokes leave free.
    void DrawSizeLabel();
    // The fit takes in the anchor and leaves room in pixels for its circle
    // and, below the drawing, for the size label: (left, bottom, width,
    // height) grown to that. Marks on or off, so that turning them on keeps
    // the view.
    void GrowForMarks(float& left, float& bottom, float& width, float& height) const;

    PreviewBox& box_;
    const SegmentList& segments_;
    Extents& extents_;
    // The strokes of the last pass, kept so that the next pass (a keystroke,
    // a pan move) reuses the memory instead of faulting in a fresh block.
    std::vector<LogicalLine> lines_;
};
