#pragma once

#include "base/Result.h"
#include "font/SegmentSink.h"
#include "geometry/Point3D.h"

// Rotation as a stage of a stream: turns each segment about the anchor as
// RotateGeometry does, bit for bit, and hands it on. Failed() tells a
// failure of the turn from one further down the stream.
class RotatingSink : public SegmentSink {
  public:
    RotatingSink(const Point3D& centre, double angle, SegmentSink& next)
        : centre_(centre), angle_(angle), next_(next) {}

    Status Add(const Segment& segment) override;
    bool Failed() const { return failed_; }

  private:
    Point3D centre_;
    double angle_;
    SegmentSink& next_;
    // A stroke's Start repeats the previous End: turned once.
    bool havePrevious_ = false;
    Point3D previousEnd_;
    Point3D previousTurned_;
    bool failed_ = false;
};
