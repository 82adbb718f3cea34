#pragma once

#include <QSize>
#include <optional>

#include "geometry/Extents.h"
#include "preview/ViewWindow.h"

// The window that shows the rectangle from (left, top) of the given size in
// a box of `boxSize` (border included): fitted by width with the height
// centred, or by height when the rectangle is too tall. A side of 0 counts
// as 0.001; nothing when both are 0.
std::optional<ViewWindow> WindowShowing(double left, double top, double width, double height,
                                        QSize boxSize);

// The window that shows the whole of `extents` with a margin of 2.5% on
// each side, grown to take in the anchor and to leave room in pixels of
// `drawable` for its circle and, below the drawing, for the size label
// (marks on or off, so that turning them on keeps the view); nothing when
// the drawing has no extent.
std::optional<ViewWindow> WindowFitting(const Extents& extents, const Point3D& anchor,
                                        QSize boxSize, QSize drawable);

// The centre of a window, as the view records it.
Point3D CentreOf(const ViewWindow& view);
