#include "app/JobLayout.h"

#include "app/Regeneration.h"
#include "geometry/Geometry.h"
#include "job/LayOut.h"

std::optional<QString> LayOutForWindow(const Job& job, SegmentList& segments) {
    // The job's own step, worded as the preview words its failures: the
    // layout's as a layout's, the turn's as the drawing's.
    if (const std::optional<StepFailure> failure = LayOutJob(job, segments)) {
        const Failure failed{failure->Description};
        return failure->Stage == JobStage::Layout ? LayoutFailureText(failed)
                                                  : DrawingFailureText(failed);
    }
    // A drawing beyond what a double holds cannot be measured nor written.
    Extents bounds;
    if (const Status measured = ComputeExtents(segments, bounds); !measured)
        return DrawingFailureText(measured.Error());
    return std::nullopt;
}
