#pragma once

#include "base/Result.h"
#include "geometry/Segment.h"
#include "geometry/SegmentList.h"

// Where laid-out segments go, one at a time: a list for the window, or the
// next stage of a stream for the command line. A failure of the sink (a
// write that failed) ends the layout with it.
class SegmentSink {
  public:
    virtual ~SegmentSink() = default;
    virtual Status Add(const Segment& segment) = 0;
};

// Appends to a SegmentList, keeping its spare element behind.
class SegmentListSink : public SegmentSink {
  public:
    explicit SegmentListSink(SegmentList& list) : list_(list) {}
    Status Add(const Segment& segment) override {
        AppendSegment(list_, segment);
        return {};
    }

  private:
    SegmentList& list_;
};
