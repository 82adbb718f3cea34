/*
 * Builds G-code programs from a job in three ways. ProgramText composes a whole program as one
 * string. StreamProgram lays plates out and streams their moves straight to a ProgramOutput
 * through a StreamingBody, widening a DrawingReach as segments pass. WriteProgram and
 * WriteGridProgram write chains that are already planned, plate by plate, through a BodyWriter.
 * The output paths write header, body, footer and a closing CR LF, and tag each failure Output for
 * the output's own writes and Body for the writer's.
 */
#include "job/Program.h"

#include <functional>

#include "gcode/BodyWriter.h"
#include "gcode/GCodeBody.h"
#include "gcode/Program.h"
#include "gcode/StreamingBody.h"
#include "job/LayOut.h"
#include "toolpath/PassDepths.h"

namespace {

// A successful status gives no failure; a failed one becomes a StepFailure of the given stage
// carrying its description.
std::optional<StepFailure> Fails(const Status& status, JobStage stage) {
    if (status)
        return std::nullopt;
    return StepFailure{stage, status.Error().Description};
}

// Passes segments on and notes how far from the origin they reach.
class ReachingSink : public SegmentSink {
  public:
    ReachingSink(SegmentSink& next, DrawingReach& reach) : next_(next), reach_(reach) {}
    Status Add(const Segment& s) override {
        // The reach is widened before the segment is passed on, so it counts even if the next sink
        // then fails.
        Widen(reach_, s);
        return next_.Add(s);
    }

  private:
    SegmentSink& next_;
    DrawingReach& reach_;
};

}  // namespace

Result<std::string> ProgramText(const Job& job, const SegmentList& segments,
                                const Toolpath& toolpath) {
    // The drawing's order in one pass is the program as it has always been
    // made, through the body writer's temporary file; other orders and
    // passes write the toolpath's body directly.
    const bool asAlways = toolpath.DrawingOrder && toolpath.Depths.size() <= 1;
    // The drawing's order with one depth or none takes GeometryToGCode; the drawing's order with
    // three depths, or any shortest-travel order, takes BuildGCodeBody.
    const Result<std::string> body = asAlways ? GeometryToGCode(job.Params, segments)
                                              : BuildGCodeBody(job.Params, segments, toolpath);
    if (!body)
        return body.Error();
    return ComposeProgram(job.Header, body.Value(), job.Footer);
}

std::optional<StepFailure> StreamProgram(const Job& job, const std::vector<Plate>& plates,
                                         ProgramOutput& out, DrawingReach& reach,
                                         std::size_t& segmentsCut) {
    // Glyphs are checked before the header goes out, so a broken glyph leaves the output
    // untouched.
    if (std::optional<StepFailure> broken = CheckGlyphs(job, plates))
        return broken;
    if (auto failed = Fails(out.Write(job.Header), JobStage::Output))
        return failed;
    const Result<std::vector<double>> depths =
        PassDepths(job.Params.ZDepth, job.Toolpath.PassDepth);
    if (!depths)
        return StepFailure{JobStage::Body, depths.Error().Description};
    // One pass is the program as it has always been streamed.
    const std::vector<double> passes =
        depths.Value().size() > 1 ? depths.Value() : std::vector<double>{};
    bool outputFailed = false;
    // The streaming body is given no passes when there is only one depth. Each piece it writes
    // goes through `out`.
    StreamingBody streaming(job.Params, passes, [&out, &outputFailed](std::string_view text) {
        const Status written = out.Write(text);
        // Set on every write, so the flag reflects the latest write the streaming body made.
        outputFailed = !written;
        return written;
    });
    ReachingSink body(streaming, reach);
    // The writer's failures are the body's; the output's its own.
    auto stageOfWriter = [&outputFailed] {
        return outputFailed ? JobStage::Output : JobStage::Body;
    };
    for (const Plate& plate : plates) {
        if (!plate.Comment.empty()) {
            if (auto failed = Fails(streaming.Interject(plate.Comment), stageOfWriter()))
                return failed;
        }
        bool sinkFailed = false;
        std::optional<StepFailure> laid = LayOutPlate(job, plate, body, &sinkFailed);
        // A Layout failure that arrives after the output or the streaming body has failed belongs
        // to the writer, so it is retagged Output or Body.
        if (laid && laid->Stage == JobStage::Layout && (outputFailed || streaming.Failed()))
            laid->Stage = stageOfWriter();
        if (laid)
            return laid;
    }
    if (auto failed = Fails(streaming.Finish(), stageOfWriter()))
        return failed;
    if (auto failed = Fails(out.Write(job.Footer), JobStage::Output))
        return failed;
    if (auto failed = Fails(out.Write("\r\n"), JobStage::Output))
        return failed;
    // Set only when the whole program was written; on failure `segmentsCut` keeps its old value.
    segmentsCut = streaming.Segments();
    return std::nullopt;
}

std::optional<StepFailure> WriteProgram(const Job& job, const SegmentList& segments,
                                        const Toolpath& toolpath, ProgramOutput& out,
                                        JobProgress* progress) {
    // One plate without a comment: the chains in the toolpath's order.
    const GridPlan whole{toolpath, {0}, {0, toolpath.Chains.size()}};
    // Plates {0} and FirstChain {0, n} make one plate, index 0, owning chains 0 through n-1.
    return WriteGridProgram(job, segments, {Plate{}}, whole, out, progress);
}

std::optional<StepFailure> WriteGridProgram(const Job& job, const SegmentList& segments,
                                            const std::vector<Plate>& plates, const GridPlan& plan,
                                            ProgramOutput& out, JobProgress* progress) {
    if (auto failed = Fails(out.Write(job.Header), JobStage::Output))
        return failed;
    // BodyWriter appends its G-code to `text`, so a plate's comment added here goes out ahead of
    // its first chain's moves.
    std::string text;
    BodyWriter writer(job.Params, segments, plan.Path.Depths, text);
    for (std::size_t i = 0; i < plan.Plates.size(); ++i) {
        // A cancel returns no failure, leaving the header and the earlier plates written but no
        // footer.
        if (CancelRequested(progress))
            return std::nullopt;
        // When a plate has no chains, its comment stays in `text` and goes out with the next chain
        // written or after Finish.
        text += plates[plan.Plates[i]].Comment;
        for (std::size_t c = plan.FirstChain[i]; c < plan.FirstChain[i + 1]; ++c) {
            if (auto failed = Fails(writer.WriteChain(plan.Path.Chains[c]), JobStage::Body))
                return failed;
            // Each chain is sent as soon as it is written, and the buffer is then cleared, so only
            // one chain's text is held at a time.
            if (auto failed = Fails(out.Write(text), JobStage::Output))
                return failed;
            text.clear();
        }
        if (progress != nullptr)
            progress->Done = static_cast<std::int64_t>(i + 1);
    }
    // Finish may append closing moves to `text`, which the next write sends.
    if (auto failed = Fails(writer.Finish(), JobStage::Body))
        return failed;
    if (auto failed = Fails(out.Write(text), JobStage::Output))
        return failed;
    if (auto failed = Fails(out.Write(job.Footer), JobStage::Output))
        return failed;
    return Fails(out.Write("\r\n"), JobStage::Output);
}
