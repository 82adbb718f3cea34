#include "app/JobLayout.h"

#include "app/Regeneration.h"
#include "font/Layout.h"
#include "font/Rotation.h"
#include "geometry/Geometry.h"

std::optional<QString> LayOutForWindow(const Job& job, SegmentList& segments) {
    // As the preview makes the drawing: laid out whole, then turned whole.
    const TextPlacement& at = job.Placement;
    if (const Status laid = LayOutText(job.Text, at.Height, at.Anchor.X, at.Anchor.Y, job.Layout,
                                       job.TextFont, segments);
        !laid)
        return LayoutFailureText(laid.Error());
    if (const Status turned = RotateGeometry(at.Anchor, at.Angle, segments); !turned)
        return DrawingFailureText(turned.Error());
    // A drawing beyond what a double holds cannot be measured nor written.
    Extents bounds;
    if (const Status measured = ComputeExtents(segments, bounds); !measured)
        return DrawingFailureText(measured.Error());
    return std::nullopt;
}
