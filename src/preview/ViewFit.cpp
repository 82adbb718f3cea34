#include "preview/ViewFit.h"

#include <cmath>

#include "preview/Single.h"

namespace {

constexpr double kZeroSideReplacement = 0.001;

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

std::optional<ViewWindow> WindowFitting(const Extents& extents, QSize boxSize) {
    float w = Single(std::fabs(extents.Max.X - extents.Min.X));
    float h = Single(std::fabs(extents.Max.Y - extents.Min.Y));
    const float left = Single(extents.Min.X - 0.025 * w);
    const float bottom = Single(extents.Min.Y - 0.025 * h);
    w = Single(w * 0.05 + w);
    h = Single(h * 0.05 + h);
    if (w == 0 && h == 0)
        return std::nullopt;
    return WindowShowing(left, bottom, w, h, boxSize);
}

Point3D CentreOf(const ViewWindow& v) {
    return {static_cast<double>(v.Left) + static_cast<double>(v.Width) / 2.0,
            static_cast<double>(v.Top) + static_cast<double>(v.Height) / 2.0, 0.0};
}
