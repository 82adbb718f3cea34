#include "preview/PreviewView.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "base/Numbers.h"

namespace {

constexpr double kZeroSideReplacement = 0.001;
// A zoom stops at these sides; a fit shows the whole drawing whatever its size.
constexpr double kLargestZoomedSide = 200000.0;
constexpr double kSmallestZoomedSide = 0.02;
const QColor kMarkColour(160, 160, 160);
const QColor kTravelColour(200, 200, 200);
constexpr double kFarthestMove = 100000.0;

// Single precision for the view; a value beyond it ends the operation with
// the exception that the window's handlers turn into a warning.
[[gnu::cold]] float CheckedSingle(double value) {
    const Result<float> single = RoundToSingle(value);
    if (!single)
        throw std::overflow_error(single.Error().Description);
    return single.Value();
}

// A finite plain conversion is exactly RoundToSingle's value; taking it
// inline spares a drawing pass a million calls at 30,000 characters.
inline float Single(double value) {
    const float plain = static_cast<float>(value);
    if (std::isfinite(plain)) [[likely]]
        return plain;
    return CheckedSingle(value);
}

// Clears DrawBusy on every way out of a pass.
struct BusyGuard {
    bool& busy;
    explicit BusyGuard(bool& flag) : busy(flag) { busy = true; }
    ~BusyGuard() { busy = false; }
};

}  // namespace

PreviewView::PreviewView(PreviewBox& box, const SegmentList& segments, Extents& extents)
    : box_(box), segments_(segments), extents_(extents) {}

void PreviewView::SetInitialView() {
    const double aspect = box_.AspectRatio();
    box_.SetView({0.0f, 0.0f, 10.0f, Single(10.0 / aspect)});
}

void PreviewView::DrawSegments() {
    if (DrawBusy)
        return;
    const BusyGuard busy(DrawBusy);
    ++PassCount;
    box_.Clear();
    DrawColour = QColor(0, 0, 255);

    const double flip = 2.0 * ViewCentre.Y;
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
    const std::size_t count = RealSegmentCount(segments_);
    lines_.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const Segment& s = segments_.Elements[i];
        lines_[i] = {Single(s.Start.X), Single(flip - s.Start.Y), Single(s.End.X),
                     Single(flip - s.End.Y)};
    }
    box_.DrawLines(lines_, DrawColour);
    if (ShowMarks)
        DrawSizeLabel();

    // The box repaints; events that arrive meanwhile are handled with
    // DrawBusy still set, so a nested pass returns at once.
    QCoreApplication::processEvents();
}

void PreviewView::DrawMarks(double flip) {
    box_.DrawMark(PreviewBox::Mark::Cross, 0.0, flip, kMarkColour);
    box_.DrawMark(PreviewBox::Mark::Circle, Anchor.X, flip - Anchor.Y, kMarkColour);
}

void PreviewView::DrawSizeLabel() {
    if (RealSegmentCount(segments_) == 0)
        return;
    const Result<std::string> width = FormatNumber(extents_.Max.X - extents_.Min.X);
    const Result<std::string> height = FormatNumber(extents_.Max.Y - extents_.Min.Y);
    if (width && height) {
        QString text = QString::fromStdString(width.Value()) + QStringLiteral(" \u00D7 ") +
                       QString::fromStdString(height.Value());
        if (!UnitText.isEmpty())
            text += QLatin1Char(' ') + UnitText;
        box_.DrawCornerText(text, kMarkColour);
    }
}

void PreviewView::GrowForMarks(float& left, float& bottom, float& width, float& height) const {
    // The anchor circle's radius and a pixel to spare on every side.
    constexpr double kSide = 6.0;
    const double right = std::max(static_cast<double>(left) + width, Anchor.X);
    const double top = std::max(static_cast<double>(bottom) + height, Anchor.Y);
    const double x0 = std::min(static_cast<double>(left), Anchor.X);
    const double y0 = std::min(static_cast<double>(bottom), Anchor.Y);
    const double w = right - x0;
    const double h = top - y0;
    const QSize pixels = box_.DrawableSize();
    const double roomX = pixels.width() - 2.0 * kSide;
    const double roomY = pixels.height() - 2.0 * kSide - PreviewBox::kCornerTextHeight;
    if (roomX <= 0.0 || roomY <= 0.0)
        return;
    // Units per pixel once the grown drawing fills the box in one direction.
    double unit = 0.0;
    if (w > 0.0)
        unit = w / roomX;
    if (h > 0.0)
        unit = std::max(unit, h / roomY);
    if (!(unit > 0.0) || !std::isfinite(unit))
        return;
    left = Single(x0 - kSide * unit);
    bottom = Single(y0 - (kSide + PreviewBox::kCornerTextHeight) * unit);
    width = Single(w + 2.0 * kSide * unit);
    height = Single(h + (2.0 * kSide + PreviewBox::kCornerTextHeight) * unit);
}

Point3D PreviewView::GetViewCentre() const {
    const ViewWindow& v = box_.View();
    return {static_cast<double>(v.Left) + static_cast<double>(v.Width) / 2.0,
            static_cast<double>(v.Top) + static_cast<double>(v.Height) / 2.0, 0.0};
}

double PreviewView::FlipY(double y) const {
    const ViewWindow& v = box_.View();
    return static_cast<double>(v.Top) + (static_cast<double>(v.Height) - (y - v.Top));
}

void PreviewView::SetViewWindow(double left, double top, double width, double height) {
    if (width == 0 && height == 0)
        return;
    if (width == 0)
        width = kZeroSideReplacement;
    if (height == 0)
        height = kZeroSideReplacement;

    // Fit by width, the requested height centred in the taller window.
    const double aspect = box_.AspectRatio();
    ViewWindow view;
    view.Width = Single(width);
    view.Height = Single(width / aspect);
    view.Left = Single(left);
    view.Top = Single(top - (width / aspect - height) / 2.0);
    if (height > view.Height) {
        // Too short: fit by height, the requested width centred instead.
        const double inverse = static_cast<float>(static_cast<double>(box_.height()) /
                                                  static_cast<double>(box_.width()));
        view.Height = Single(height);
        view.Width = Single(height / inverse);
        view.Left = Single(left - (height / inverse - width) / 2.0);
        view.Top = Single(top);
    }
    box_.SetView(view);
    ViewCentre = GetViewCentre();
}

void PreviewView::ZoomBy(double factor) {
    try {
        const ViewWindow& v = box_.View();
        const double newWidth = v.Width / factor;
        const double newHeight = v.Height / factor;
        if (newWidth >= kSmallestZoomedSide && newWidth <= kLargestZoomedSide &&
            newHeight >= kSmallestZoomedSide && newHeight <= kLargestZoomedSide) {
            ViewCentre = GetViewCentre();
            box_.SetView({Single(ViewCentre.X - newWidth / 2.0),
                          Single(ViewCentre.Y - newHeight / 2.0), Single(newWidth),
                          Single(newHeight)});
        }
        DrawSegments();
    } catch (const std::exception&) {
        ResetView();
    }
}

void PreviewView::CentreViewOn(float x, float y) {
    const ViewWindow& v = box_.View();
    const float cx = Single(static_cast<double>(v.Left) + static_cast<double>(v.Width) / 2.0);
    const float cy = Single(static_cast<double>(v.Top) + static_cast<double>(v.Height) / 2.0);
    const double newLeft = static_cast<double>(v.Left) - (static_cast<double>(cx) - x);
    const double newTop = static_cast<double>(v.Top) - (static_cast<double>(cy) - y);
    if (newLeft < -kFarthestMove || newLeft > kFarthestMove || newTop < -kFarthestMove ||
        newTop > kFarthestMove) {
        return;
    }
    box_.SetView({Single(newLeft), Single(newTop), v.Width, v.Height});
    ViewCentre = GetViewCentre();
}

void PreviewView::ZoomWindow(float x1, float y1, float x2, float y2) {
    const float w = Single(std::fabs(static_cast<double>(x2) - x1));
    const float h = Single(std::fabs(static_cast<double>(y2) - y1));
    if (w == 0 || h == 0)
        return;
    const double flipped1 = FlipY(y1);
    const double flipped2 = FlipY(y2);
    const double left = x2 > x1 ? x1 : x2;
    const double bottom = flipped2 > flipped1 ? flipped1 : flipped2;
    SetViewWindow(left, bottom, w, h);
    DrawSegments();
}

bool PreviewView::ZoomExtents() {
    float w = Single(std::fabs(extents_.Max.X - extents_.Min.X));
    float h = Single(std::fabs(extents_.Max.Y - extents_.Min.Y));
    float left = Single(extents_.Min.X - 0.025 * w);
    float bottom = Single(extents_.Min.Y - 0.025 * h);
    w = Single(w * 0.05 + w);
    h = Single(h * 0.05 + h);
    if (w == 0 && h == 0)
        return false;
    GrowForMarks(left, bottom, w, h);
    SetViewWindow(left, bottom, w, h);
    DrawSegments();
    return true;
}

void PreviewView::ResetView() {
    extents_.Min = {-10.0, -10.0, 0.0};
    extents_.Max = {10.0, 10.0, 0.0};
    SetViewWindow(-10.0, -10.0, 20.0, 20.0);
    if (ShowWarning)
        ShowWarning(QStringLiteral("The view window has been reset due to an internal error"));
}
