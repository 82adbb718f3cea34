#include "app/SeriesSteps.h"

#include "app/Regeneration.h"
#include "app/SeriesMessages.h"
#include "base/Latin1.h"
#include "font/Layout.h"
#include "font/Rotation.h"
#include "gcode/SeriesFindings.h"
#include "job/Check.h"
#include "toolpath/SeriesGrid.h"

namespace {

// The text as the job's font reads it: Latin-1 for a character file.
std::string FontText(const Job& job, const std::string& utf8) {
    return job.TextFont.Outlines() != nullptr ? utf8 : Utf8ToLatin1(utf8);
}

// Appends the real segments of one plate's drawing behind those of the
// plates before it.
void AppendPlate(SegmentList& segments, const SegmentList& plate) {
    const std::size_t count = RealSegmentCount(plate);
    segments.Elements.pop_back();
    segments.Elements.insert(segments.Elements.end(), plate.Elements.begin(),
                             plate.Elements.begin() + static_cast<std::ptrdiff_t>(count));
    segments.Elements.emplace_back();
}

}  // namespace

std::int64_t NumberOf(const SeriesNumbers& numbers, std::int64_t index) {
    return PlateNumber(numbers, index).Value();
}

std::optional<QString> LayOutSeriesPlate(const Job& job, const std::string& utf8,
                                         const Point3D& anchor, SegmentList& plate) {
    const TextPlacement& at = job.Placement;
    if (const Status laid = LayOutText(FontText(job, utf8), at.Height, anchor.X, anchor.Y,
                                       job.Layout, job.TextFont, plate);
        !laid) {
        return LayoutFailureText(laid.Error());
    }
    if (const Status turned = RotateGeometry(anchor, at.Angle, plate); !turned)
        return DrawingFailureText(turned.Error());
    return std::nullopt;
}

std::optional<QString> LayOutSeriesGrid(const Job& job, const SeriesTemplate& text,
                                        const SeriesChoice& choice, std::int64_t plates,
                                        SegmentList& grid, std::vector<PlateSpan>& spans,
                                        JobProgress* progress) {
    ResetToSpare(grid);
    spans.clear();
    spans.reserve(static_cast<std::size_t>(plates));
    const Point3D& anchor = job.Placement.Anchor;
    // Each plate in a list of its own, turned about its own anchor.
    SegmentList plate;
    for (std::int64_t i = 0; i < plates; ++i) {
        if (CancelRequested(progress))
            return std::nullopt;
        const std::int64_t number = NumberOf(choice.Numbers, i);
        const Point3D at = PlateAnchor(choice.Grid, anchor.X, anchor.Y, i);
        if (std::optional<QString> failure =
                LayOutSeriesPlate(job, Expand(text, number), at, plate)) {
            return PlateFailure(number, *failure);
        }
        spans.push_back({number, RealSegmentCount(grid), RealSegmentCount(plate)});
        AppendPlate(grid, plate);
        if (progress != nullptr)
            progress->Done = i + 1;
    }
    return std::nullopt;
}

std::vector<PreflightFinding> GridFindings(const Job& job, const SeriesTemplate& text,
                                           const SegmentList& grid,
                                           const std::vector<PlateSpan>& spans,
                                           JobProgress* progress) {
    // The whole grid is one program: its strokes and reach are every
    // plate's, the same for each, so they are measured once.
    const std::size_t strokes = RealSegmentCount(grid);
    const DrawingReach reach = ReachOf(grid);
    SeriesFindings findings;
    for (std::size_t i = 0; i < spans.size(); ++i) {
        if (CancelRequested(progress))
            return {};
        DrawingReach plate;
        for (std::size_t k = 0; k < spans[i].Count; ++k)
            Widen(plate, grid.Elements[spans[i].First + k]);
        const std::string utf8 = Expand(text, spans[i].Number);
        PreflightInput input = JobPreflight(job, utf8, strokes, reach, plate);
        input.CharacterByCharacter = true;
        if (i != 0 && i + 1 != spans.size())
            input.Layout.ArcRadius = 0.0;
        findings.Add(spans[i].Number, PreflightFindings(input));
    }
    return findings.Merged();
}

std::vector<PreflightFinding> PlateFindings(const Job& job, const std::string& utf8,
                                            const SegmentList& plate, bool firstOrLast) {
    const DrawingReach box = ReachOf(plate);
    PreflightInput input =
        JobPreflight(job, utf8, RealSegmentCount(plate), firstOrLast ? box : DrawingReach{}, box);
    input.CharacterByCharacter = true;
    if (!firstOrLast)
        input.Layout.ArcRadius = 0.0;
    return PreflightFindings(input);
}
