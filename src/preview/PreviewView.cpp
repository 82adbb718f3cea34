/*
 * Drives the preview box's coordinate window and its drawing passes. Each view change (zoom by a
 * factor, zoom to a dragged rectangle, centring, fitting the extents, a resize) sets a new
 * ViewWindow on the box, records ViewCentre where it does, clears AutoFit when the user chose the
 * view, and then usually asks for a pass through DrawSegments. A pass either goes to PassRequested
 * or runs DrawNow, which clears the box and draws, in order, the carved area, the marks, the
 * dashed travel moves, the strokes and the size label, all with Y mirrored about twice
 * ViewCentre.Y. Conversions go through Single, which throws when a value leaves single precision;
 * ZoomBy catches that and resets the view.
 */
#include "preview/PreviewView.h"

#include <cmath>
#include <stdexcept>
#include <vector>

#include "base/Numbers.h"
#include "preview/Single.h"
#include "preview/ViewFit.h"

namespace {

// A zoom stops at these sides; a fit shows the whole drawing whatever its size.
constexpr double kLargestZoomedSide = 200000.0;
// ZoomBy accepts a factor only while both new sides stay within [0.02, 200000]; outside it the
// window is kept, but a pass still runs.
constexpr double kSmallestZoomedSide = 0.02;
const QColor kMarkColour(160, 160, 160);
const QColor kTravelColour(200, 200, 200);
// CentreViewOn refuses any move whose new Left or Top would pass ±100000 and leaves the view
// untouched.
constexpr double kFarthestMove = 100000.0;

}  // namespace

PreviewView::PreviewView(PreviewBox& box, const SegmentList& segments, Extents& extents)
    : box_(box), segments_(segments), extents_(extents) {}

void PreviewView::SetInitialView() {
    const double aspect = box_.AspectRatio();
    // The height follows the box's aspect so that logical units are square: a box twice as wide as
    // high gets Width 10, Height 5.
    box_.SetView({0.0f, 0.0f, 10.0f, Single(10.0 / aspect)});
}

void PreviewView::DrawSegments() {
    // With a worker attached the pass is handed off and nothing is drawn here; PassCount only
    // rises in DrawNow on this side.
    if (PassRequested) {
        PassRequested();
        return;
    }
    DrawNow();
}

void PreviewView::PanMoved() {
    // With a worker, only a repaint is asked for: the box shifts the picture it was last shown to
    // the window's new position, and no new pass is requested here.
    if (PassRequested) {
        box_.update();
        return;
    }
    DrawNow();
}

void PreviewView::DrawNow() {
    ++PassCount;
    box_.Clear();
    // Any DrawColour set before the pass is overwritten, so DrawNow always draws the strokes in
    // this blue.
    DrawColour = QColor(0, 0, 255);

    // Logical Y grows downward and drawing Y upward, so a drawing Y maps to 2·ViewCentre.Y − y:
    // with a centre Y of 5, a point at Y 2 lands at logical Y 8. It uses the recorded centre,
    // which may differ from the current window's.
    const double flip = 2.0 * ViewCentre.Y;
    // Order matters: each layer lies under the ones drawn after it, so the area, marks and travel
    // moves stay beneath the strokes.
    if (!Area.empty())
        box_.FillCarvedArea(Area, flip);
    if (ShowMarks)
        DrawMarks(flip);
    if (!TravelMoves.empty()) {
        std::vector<LogicalLine> travel;
        travel.reserve(TravelMoves.size());
        for (const Segment& s : TravelMoves) {
            travel.push_back({Single(s.Start.X), Single(flip - s.Start.Y), Single(s.End.X),
                              Single(flip - s.End.Y)});
        }
        box_.DrawDashedLines(travel, kTravelColour);
    }
    // Only the first RealSegmentCount elements are drawn; resizing lines_ instead of building a
    // new vector keeps its capacity from one pass to the next.
    const std::size_t count = RealSegmentCount(segments_);
    lines_.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const Segment& s = segments_.Elements[i];
        lines_[i] = {Single(s.Start.X), Single(flip - s.Start.Y), Single(s.End.X),
                     Single(flip - s.End.Y)};
    }
    box_.DrawLines(lines_, DrawColour);
    // The label comes after the strokes so that DrawCornerText can pick a corner they leave free.
    if (ShowMarks)
        DrawSizeLabel();
}

void PreviewView::DrawMarks(double flip) {
    // The cross sits at drawing origin (0, 0), which the flip puts at logical Y `flip`; the circle
    // sits at the anchor, flipped the same way.
    box_.DrawMark(PreviewBox::Mark::Cross, 0.0, flip, kMarkColour);
    box_.DrawMark(PreviewBox::Mark::Circle, Anchor.X, flip - Anchor.Y, kMarkColour);
}

void PreviewView::DrawSizeLabel() {
    // An empty drawing gets no size label.
    if (RealSegmentCount(segments_) == 0)
        return;
    const Result<std::string> width = FormatNumber(extents_.Max.X - extents_.Min.X);
    const Result<std::string> height = FormatNumber(extents_.Max.Y - extents_.Min.Y);
    // If either side fails to format, no label is drawn at all.
    if (width && height) {
        QString text = QString::fromStdString(width.Value()) + QStringLiteral(" \u00D7 ") +
                       QString::fromStdString(height.Value());
        if (!UnitText.isEmpty())
            text += QLatin1Char(' ') + UnitText;
        box_.DrawCornerText(text, kMarkColour);
    }
}

Point3D PreviewView::GetViewCentre() const {
    const ViewWindow& v = box_.View();
    return {static_cast<double>(v.Left) + static_cast<double>(v.Width) / 2.0,
            static_cast<double>(v.Top) + static_cast<double>(v.Height) / 2.0, 0.0};
}

// Mirrors y about the current window's vertical middle: Top + Height − (y − Top). With Top 0 and
// Height 10, y 3 becomes 7.
double PreviewView::FlipY(double y) const {
    const ViewWindow& v = box_.View();
    return static_cast<double>(v.Top) + (static_cast<double>(v.Height) - (y - v.Top));
}

void PreviewView::SetViewWindow(double left, double top, double width, double height) {
    const std::optional<ViewWindow> view = WindowShowing(left, top, width, height, box_.size());
    // When both sides are 0 the window and ViewCentre stay as they were; otherwise the box's
    // aspect may widen one side. Nothing is drawn here.
    if (!view)
        return;
    box_.SetView(*view);
    ViewCentre = GetViewCentre();
}

void PreviewView::ZoomBy(double factor) {
    try {
        const ViewWindow& v = box_.View();
        // A factor above 1 zooms in: Width 10 with factor 2 becomes 5, centred on the current
        // window's centre. A factor of 0 gives infinite sides and a negative one negative sides,
        // so both fail the range test and only the pass runs.
        const double newWidth = v.Width / factor;
        const double newHeight = v.Height / factor;
        if (newWidth >= kSmallestZoomedSide && newWidth <= kLargestZoomedSide &&
            newHeight >= kSmallestZoomedSide && newHeight <= kLargestZoomedSide) {
            ViewCentre = GetViewCentre();
            box_.SetView({Single(ViewCentre.X - newWidth / 2.0),
                          Single(ViewCentre.Y - newHeight / 2.0), Single(newWidth),
                          Single(newHeight)});
            AutoFit = false;
        }
        // Exceptions from Single here or in a pass drawn here land in the catch and reset the
        // view.
        DrawSegments();
    } catch (const std::exception&) {
        ResetView();
    }
}

void PreviewView::CentreViewOn(float x, float y) {
    const ViewWindow& v = box_.View();
    const float cx = Single(static_cast<double>(v.Left) + static_cast<double>(v.Width) / 2.0);
    const float cy = Single(static_cast<double>(v.Top) + static_cast<double>(v.Height) / 2.0);
    // The window shifts by the distance from its centre to (x, y): Left 0, Width 10 gives a centre
    // of 5, and x 8 gives a new Left of 3. This draws nothing.
    const double newLeft = static_cast<double>(v.Left) - (static_cast<double>(cx) - x);
    const double newTop = static_cast<double>(v.Top) - (static_cast<double>(cy) - y);
    if (newLeft < -kFarthestMove || newLeft > kFarthestMove || newTop < -kFarthestMove ||
        newTop > kFarthestMove) {
        return;
    }
    box_.SetView({Single(newLeft), Single(newTop), v.Width, v.Height});
    ViewCentre = GetViewCentre();
    AutoFit = false;
}

void PreviewView::ZoomWindow(float x1, float y1, float x2, float y2) {
    const float w = Single(std::fabs(static_cast<double>(x2) - x1));
    const float h = Single(std::fabs(static_cast<double>(y2) - y1));
    // A rectangle with no width or no height is ignored, and the view and AutoFit stay as they
    // were.
    if (w == 0 || h == 0)
        return;
    const double flipped1 = FlipY(y1);
    const double flipped2 = FlipY(y2);
    const double left = x2 > x1 ? x1 : x2;
    // The corners' Ys are flipped first, and the lower flipped Y becomes the `top` passed to
    // SetViewWindow, which may also widen one side to match the box's aspect.
    const double bottom = flipped2 > flipped1 ? flipped1 : flipped2;
    SetViewWindow(left, bottom, w, h);
    AutoFit = false;
    DrawSegments();
}

bool PreviewView::FitView() {
    // This does not touch AutoFit; ZoomExtents sets it, while a resize reaches here through
    // ZoomExtents.
    const std::optional<ViewWindow> fitted =
        WindowFitting(extents_, Anchor, box_.size(), box_.DrawableSize());
    if (!fitted)
        return false;
    box_.SetView(*fitted);
    ViewCentre = GetViewCentre();
    return true;
}

bool PreviewView::ZoomExtents() {
    // AutoFit is set before anything else, so even a drawing with no extent keeps the view
    // following later drawings.
    AutoFit = true;
    if (PassRequested) {
        // The worker fits the drawing it makes: the extents here may be
        // those of an earlier one.
        PassRequested();
        return true;
    }
    if (!FitView())
        return false;
    DrawNow();
    return true;
}

void PreviewView::BoxResized(QSize oldSize) {
    const QSize now = box_.DrawableSize();
    // A box with no drawable area leaves the view alone and draws nothing.
    if (now.isEmpty())
        return;
    if (AutoFit) {
        // A drawing with no extent still gets a pass at the unchanged window.
        if (!ZoomExtents())
            DrawNow();
        return;
    }
    // The old drawable size is the old outer size less the border. An invalid oldSize from the
    // first showing shrinks to negative sides, so the window is kept and only the pass runs.
    const QSize before = oldSize.shrunkBy(QMargins(PreviewBox::kBorder, PreviewBox::kBorder,
                                                   PreviewBox::kBorder, PreviewBox::kBorder));
    if (before.width() > 0 && before.height() > 0) {
        const ViewWindow& v = box_.View();
        const Point3D centre = GetViewCentre();
        // The sides scale with the pixels, so the units per pixel stay the same: Width 10 over 400
        // pixels grown to 600 pixels becomes 15.
        const double width = static_cast<double>(v.Width) * now.width() / before.width();
        const double height = static_cast<double>(v.Height) * now.height() / before.height();
        // ViewCentre, the Y the drawing is flipped about, stays: the drawing
        // does not move under the window's centre.
        box_.SetView({Single(centre.X - width / 2.0), Single(centre.Y - height / 2.0),
                      Single(width), Single(height)});
    }
    DrawSegments();
}

void PreviewView::ResetView() {
    // The extents are replaced by a 20 by 20 square about the origin, and the window is set to
    // show it; the warning is shown only when ShowWarning is set.
    extents_.Min = {-10.0, -10.0, 0.0};
    extents_.Max = {10.0, 10.0, 0.0};
    SetViewWindow(-10.0, -10.0, 20.0, 20.0);
    if (ShowWarning)
        ShowWarning(QStringLiteral("The view window has been reset due to an internal error"));
}
