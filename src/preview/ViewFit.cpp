/*
 * Computes view windows for the preview. WindowShowing turns a requested rectangle into a window
 * with the box's aspect, fitting by width or else by height and centring the other side.
 * WindowFitting pads the drawing's extents by 5% in all, lets GrowForMarks widen them in pixel
 * terms for the anchor circle and the size label, then hands the result to WindowShowing.
 * GrowForMarks measures against the drawable size, while WindowShowing takes the outer box size.
 */
#include "preview/ViewFit.h"

#include <algorithm>
#include <cmath>

#include "preview/PreviewBox.h"
#include "preview/Single.h"

namespace {

// A zero side, as in a drawing that is one straight horizontal or vertical line, becomes 0.001 so
// that the window is not flat in that direction.
constexpr double kZeroSideReplacement = 0.001;

// Takes the union of the rectangle and the anchor, finds the units per pixel at which that union
// fills the room left after 6 pixels per side and a 14-pixel label strip, and widens by those
// pixels. For example, 100 by 50 units in 400 by 300 pixels gives a room of 388 by 274 and a unit
// of max(0.258, 0.182) = 0.258.
void GrowForMarks(float& left, float& bottom, float& width, float& height, const Point3D& anchor,
                  QSize pixels) {
    // The anchor circle's radius and a pixel to spare on every side.
    constexpr double kSide = 6.0;
    const double right = std::max(static_cast<double>(left) + width, anchor.X);
    const double top = std::max(static_cast<double>(bottom) + height, anchor.Y);
    const double x0 = std::min(static_cast<double>(left), anchor.X);
    const double y0 = std::min(static_cast<double>(bottom), anchor.Y);
    const double w = right - x0;
    const double h = top - y0;
    const double roomX = pixels.width() - 2.0 * kSide;
    const double roomY = pixels.height() - 2.0 * kSide - PreviewBox::kCornerTextHeight;
    // A box too small to hold the margins leaves the rectangle unchanged.
    if (roomX <= 0.0 || roomY <= 0.0)
        return;
    // Units per pixel once the grown drawing fills the box in one direction.
    double unit = 0.0;
    if (w > 0.0)
        unit = w / roomX;
    if (h > 0.0)
        unit = std::max(unit, h / roomY);
    // With both sides 0, or a non-finite scale, the rectangle is left unchanged.
    if (!(unit > 0.0) || !std::isfinite(unit))
        return;
    left = Single(x0 - kSide * unit);
    // The label's room is added only at the bottom, in drawing Y, below the drawing.
    bottom = Single(y0 - (kSide + PreviewBox::kCornerTextHeight) * unit);
    width = Single(w + 2.0 * kSide * unit);
    height = Single(h + (2.0 * kSide + PreviewBox::kCornerTextHeight) * unit);
}

}  // namespace

std::optional<ViewWindow> WindowShowing(double left, double top, double width, double height,
                                        QSize boxSize) {
    if (width == 0 && height == 0)
        return std::nullopt;
    if (width == 0)
        width = kZeroSideReplacement;
    if (height == 0)
        height = kZeroSideReplacement;

    // Fit by width, the requested height centred in the taller window.
    const double aspect = static_cast<float>(static_cast<double>(boxSize.width()) /
                                             static_cast<double>(boxSize.height()));
    ViewWindow view;
    view.Width = Single(width);
    view.Height = Single(width / aspect);
    view.Left = Single(left);
    // The aspect is rounded to single precision first. In a 400 by 200 box, width 10 and height 2
    // give Height 5 and Top moved down by (5 − 2) / 2 = 1.5; a height of 8 exceeds 5, so the
    // second branch gives Width 16 and moves Left by 3.
    view.Top = Single(top - (width / aspect - height) / 2.0);
    if (height > view.Height) {
        // Too short: fit by height, the requested width centred instead.
        const double inverse = static_cast<float>(static_cast<double>(boxSize.height()) /
                                                  static_cast<double>(boxSize.width()));
        view.Height = Single(height);
        view.Width = Single(height / inverse);
        view.Left = Single(left - (height / inverse - width) / 2.0);
        view.Top = Single(top);
    }
    return view;
}

std::optional<ViewWindow> WindowFitting(const Extents& extents, const Point3D& anchor,
                                        QSize boxSize, QSize drawable) {
    float w = Single(std::fabs(extents.Max.X - extents.Min.X));
    float h = Single(std::fabs(extents.Max.Y - extents.Min.Y));
    // Half the 5% padding goes on each side: X from 0 to 100 gives Left −2.5 and width 105.
    float left = Single(extents.Min.X - 0.025 * w);
    float bottom = Single(extents.Min.Y - 0.025 * h);
    w = Single(w * 0.05 + w);
    h = Single(h * 0.05 + h);
    // Only when both sides are 0; a single zero side is widened by WindowShowing.
    if (w == 0 && h == 0)
        return std::nullopt;
    GrowForMarks(left, bottom, w, h, anchor, drawable);
    return WindowShowing(left, bottom, w, h, boxSize);
}

Point3D CentreOf(const ViewWindow& v) {
    // The same centre that PreviewView::GetViewCentre computes.
    return {static_cast<double>(v.Left) + static_cast<double>(v.Width) / 2.0,
            static_cast<double>(v.Top) + static_cast<double>(v.Height) / 2.0, 0.0};
}
