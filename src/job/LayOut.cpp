/*
 * Turns job text into segments. LayOutPlate lays one plate's text out through a RotatingSink that
 * turns it about the plate's anchor, and tags any failure with the stage it came from.
 * LayOutPlates runs it over many plates into one SegmentList, notes the range each plate added and
 * stops on cancel. LayOutJob is the single-plate case, and CheckGlyphs checks every plate's text
 * against the font's glyph table before anything is written.
 */
#include "job/LayOut.h"

#include "font/Layout.h"
#include "font/RotatingSink.h"

std::optional<StepFailure> LayOutPlate(const Job& job, const Plate& plate, SegmentSink& sink,
                                       const bool* sinkFailed) {
    RotatingSink turning(plate.Anchor, job.Placement.Angle, sink);
    const Status laid = LayOutText(plate.Text, job.Placement.Height, plate.Anchor.X, plate.Anchor.Y,
                                   job.Layout, job.TextFont, turning);
    if (laid)
        return std::nullopt;
    // The turning sink is asked first, so a failure it reports counts as Turn even when the
    // caller's sink also failed; only a failure neither reports is blamed on the layout.
    const JobStage stage = turning.Failed()                       ? JobStage::Turn
                           : sinkFailed != nullptr && *sinkFailed ? JobStage::Output
                                                                  : JobStage::Layout;
    return StepFailure{stage, laid.Error().Description};
}

std::optional<StepFailure> LayOutPlates(const Job& job, const std::vector<Plate>& plates,
                                        SegmentList& segments, std::vector<PlateSpan>* spans,
                                        const std::vector<std::int64_t>& numbers,
                                        JobProgress* progress) {
    ResetToSpare(segments);
    if (spans != nullptr) {
        spans->clear();
        spans->reserve(plates.size());
    }
    SegmentListSink collect(segments);
    for (std::size_t i = 0; i < plates.size(); ++i) {
        // A cancel returns no failure and leaves `segments` holding the plates laid out so far.
        if (CancelRequested(progress))
            return std::nullopt;
        // The count is taken before the plate is laid out, so the span is just this plate's
        // segments: 10 before and 14 after gives a span starting at 10 with 4 segments.
        const std::size_t first = RealSegmentCount(segments);
        if (std::optional<StepFailure> failure = LayOutPlate(job, plates[i], collect))
            return failure;
        if (spans != nullptr) {
            // A non-empty `numbers` is read by plate index, so it must hold an entry for every
            // plate.
            const auto number = numbers.empty() ? static_cast<std::int64_t>(i) : numbers[i];
            spans->push_back({number, first, RealSegmentCount(segments) - first});
        }
        if (progress != nullptr)
            progress->Done = static_cast<std::int64_t>(i + 1);
    }
    return std::nullopt;
}

std::optional<StepFailure> LayOutJob(const Job& job, SegmentList& segments) {
    return LayOutPlates(job, {SinglePlate(job)}, segments);
}

std::optional<StepFailure> CheckGlyphs(const Job& job, const std::vector<Plate>& plates) {
    const GlyphTable* table = job.TextFont.Table();
    // A font without a glyph table has nothing to check, and every plate passes.
    if (table == nullptr)
        return std::nullopt;
    for (const Plate& plate : plates) {
        if (const Status checked = CheckGlyphsOf(plate.Text, *table); !checked)
            return StepFailure{JobStage::Layout, checked.Error().Description};
    }
    return std::nullopt;
}
