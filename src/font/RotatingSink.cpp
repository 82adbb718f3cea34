/*
 * Turns each streamed segment about the anchor and hands it to the next sink. A Start that matches
 * the previous End bit for bit reuses that End's turned point. A failed turn sets failed_ before
 * its error is returned.
 */
#include "font/RotatingSink.h"

#include <bit>
#include <cstdint>

#include "font/Rotation.h"

Status RotatingSink::Add(const Segment& segment) {
    Segment turned;
    if (havePrevious_ && SameBits(segment.Start, previousEnd_)) {
        turned.Start = previousTurned_;
    } else {
        Result<Point3D> start = RotatePoint(centre_, segment.Start, angle_);
        if (!start) {
            failed_ = true;
            return start.Error();
        }
        turned.Start = start.Value();
    }
    Result<Point3D> end = RotatePoint(centre_, segment.End, angle_);
    if (!end) {
        failed_ = true;
        return end.Error();
    }
    turned.End = end.Value();
    havePrevious_ = true;
    previousEnd_ = segment.End;
    previousTurned_ = turned.End;
    return next_.Add(turned);
}
