/*
 * Add gathers segments, and once kBatch are held it writes them only where the incoming segment
 * does not join the last, so a chain is never split across two writes. WriteGathered turns the
 * gathered list into a toolpath and passes each chain to writer_, which appends to text_. It then
 * resets the list and passes text_ to emit. Interject and Finish write what is gathered first, so
 * text keeps the drawing's order. Any failed step sets failed_.
 */
#include "gcode/StreamingBody.h"

#include <cmath>

#include "geometry/Geometry.h"
#include "toolpath/Toolpath.h"

namespace {

// Enough segments to write in one go: a few dozen characters' worth.
constexpr std::size_t kBatch = 2048;

}  // namespace

StreamingBody::StreamingBody(const GCodeParams& params, const std::vector<double>& depths,
                             Emit emit)
    : writer_(params, gathered_, depths, text_), emit_(std::move(emit)) {
    // The list starts in the same reset state that WriteGathered leaves it in after each batch.
    ResetToSpare(gathered_);
    text_.reserve(1 << 16);
}

Status StreamingBody::Add(const Segment& segment) {
    const std::size_t count = RealSegmentCount(gathered_);
    // Only whole chains are written: a segment that starts a new chain is
    // where the gathered ones may go.
    if (count >= kBatch) {
        const Segment& last = gathered_.Elements[count - 1];
        const double gap = Distance(last.End, segment.Start);
        // Written negated so that a gap that is NaN also counts as a break and writes the batch.
        if (!(gap <= kJoinTolerance)) {
            if (Status written = WriteGathered(); !written)
                return written;
        }
    }
    AppendSegment(gathered_, segment);
    ++segments_;
    return {};
}

Status StreamingBody::WriteGathered() {
    const Result<Toolpath> toolpath = DrawnToolpath(gathered_);
    if (!toolpath) {
        failed_ = true;
        return toolpath.Error();
    }
    for (const Chain& chain : toolpath.Value().Chains) {
        if (Status written = writer_.WriteChain(chain); !written) {
            failed_ = true;
            return written;
        }
    }
    ResetToSpare(gathered_);
    return Emitted();
}

Status StreamingBody::Emitted() {
    if (text_.empty())
        return {};
    // text_ is cleared even when emit fails, so the same text is never handed over twice.
    Status emitted = emit_(text_);
    text_.clear();
    return emitted;
}

Status StreamingBody::Interject(std::string_view line) {
    if (Status written = WriteGathered(); !written)
        return written;
    text_ += line;
    return Emitted();
}

Status StreamingBody::Finish() {
    if (Status written = WriteGathered(); !written)
        return written;
    if (Status finished = writer_.Finish(); !finished) {
        failed_ = true;
        return finished;
    }
    return Emitted();
}
