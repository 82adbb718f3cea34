#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Result.h"
#include "font/SegmentSink.h"
#include "gcode/BodyWriter.h"
#include "geometry/SegmentList.h"
#include "toolpath/GCodeParams.h"

// The body writer at the end of a stream, in the drawing's order: segments
// gather into whole chains; once enough have come, the complete chains are
// written and their text handed to `emit`, so memory stays the same however
// long the drawing. The text is exactly the body BuildGCodeBody writes for
// the drawing's toolpath with the same depths.
class StreamingBody : public SegmentSink {
  public:
    using Emit = std::function<Status(std::string_view text)>;

    StreamingBody(const GCodeParams& params, const std::vector<double>& depths, Emit emit);

    Status Add(const Segment& segment) override;
    // Writes what is left and the final retract.
    Status Finish();
    // Writes the chains gathered so far (a plate ends, say), then `line`.
    Status Interject(std::string_view line);

    bool Failed() const { return failed_; }
    std::size_t Segments() const { return segments_; }

  private:
    Status WriteGathered();
    Status Emitted();

    // Declared before the writer, which keeps references to both.
    SegmentList gathered_;
    std::string text_;
    BodyWriter writer_;
    Emit emit_;
    std::size_t segments_ = 0;
    bool failed_ = false;
};
