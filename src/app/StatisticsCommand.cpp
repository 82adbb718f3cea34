/*
 * Counts the moves and times of the program the fields describe, off the window's thread, and
 * shows the figures. Run takes the job from the window into a StatisticsState. Count, run as the
 * background work, fills either the state's layout failure, its failure or its lines. Then reads
 * that state afterwards to choose between a warning, nothing and the figures.
 */
#include "app/StatisticsCommand.h"

#include <QStringList>
#include <memory>

#include "app/FieldValue.h"
#include "app/JobLayout.h"
#include "app/Regeneration.h"
#include "app/Units.h"
#include "app/Utf8Text.h"
#include "job/Carve.h"
#include "job/CarveLetters.h"
#include "job/Plan.h"
#include "job/Report.h"

namespace {

const QString kNoStatistics = QStringLiteral("No statistics can be given.\r\n\r\n");

// The outcome of one count. LayoutFailure is kept apart from Failed because it is warned under the
// kNoStatistics heading, while Failed is warned after a colon.
struct StatisticsState {
    Job Work;
    std::string UnitText;
    std::optional<QString> LayoutFailure;
    std::optional<Failure> Failed;
    std::vector<std::string> Lines;
};

// A V-carve counts its carve's moves.
Result<ToolpathStatistics> CarveStatistics(StatisticsState& state) {
    std::vector<CarvePath> paths;
    if (const std::optional<StepFailure> failure =
            CarvePlates(state.Work, {SinglePlate(state.Work)}, CarveLetters, paths)) {
        // A carve failure at the layout stage is kept as LayoutFailure too, and is shown in place
        // of Failed.
        if (failure->Stage == JobStage::Layout)
            state.LayoutFailure = LayoutFailureText(Failure{failure->Description});
        return Failure{failure->Description};
    }
    return ComputeCarveStatistics(state.Work.Params, paths, state.Work.Toolpath.RapidRate);
}

void CountLines(StatisticsState& state, const Result<ToolpathStatistics>& statistics) {
    if (!statistics) {
        state.Failed = statistics.Error();
        return;
    }
    Result<std::vector<std::string>> lines = StatisticsLines(statistics.Value(), state.UnitText);
    if (!lines) {
        state.Failed = lines.Error();
        return;
    }
    state.Lines = std::move(lines).Value();
}

void Count(StatisticsState& state, const JobProgress& progress) {
    // When a V-carve's layout fails, CountLines is skipped, so Failed stays empty and only the
    // layout failure is shown.
    if (state.Work.Cut.Kind == CutKind::VCarve) {
        const Result<ToolpathStatistics> statistics = CarveStatistics(state);
        if (!state.LayoutFailure)
            CountLines(state, statistics);
        return;
    }
    SegmentList segments;
    state.LayoutFailure = LayOutForWindow(state.Work, segments);
    // The cancel is looked at only between the steps: after the layout and after the planning.
    if (state.LayoutFailure || progress.Cancelled)
        return;
    const Result<Toolpath> toolpath = PlanToolpath(state.Work, segments);
    if (!toolpath) {
        state.Failed = toolpath.Error();
        return;
    }
    if (progress.Cancelled)
        return;
    CountLines(state, JobStatistics(state.Work, segments, toolpath.Value()));
}

}  // namespace

void StatisticsCommand::Run() {
    // Figures for the fields as they stand, like the program Convert writes.
    std::optional<Job> job = window_.TakeJob(kNoStatistics, true);
    if (!job)
        return;
    // The state is shared by the work and its callback, so it outlives Run until both have let go
    // of it.
    auto state = std::make_shared<StatisticsState>();
    state->Work = std::move(*job);
    state->UnitText = LengthUnitText(window_.Unit()).toStdString();
    // The rapid rate and the unit are taken now, so the closing line names the rate of the job
    // that was counted.
    const double rapidRate = state->Work.Toolpath.RapidRate;
    const LengthUnit unit = window_.Unit();
    BackgroundJob counting;
    counting.Title = QStringLiteral("Statistics");
    counting.Label = QStringLiteral("Counting the moves of the program...");
    counting.Work = [state](JobProgress& progress) { Count(*state, progress); };
    counting.Then = [this, state, rapidRate, unit](const std::optional<QString>& escaped,
                                                   bool cancelled) {
        // Checks run in a set order: the layout failure first, then an escaped text or a failure,
        // and only then a cancel. A failure is therefore reported even when the count was
        // cancelled, and empty lines show nothing.
        if (state->LayoutFailure) {
            window_.Warn(kNoStatistics + *state->LayoutFailure);
            return;
        }
        if (escaped || state->Failed) {
            window_.Warn(QStringLiteral("No statistics can be given:\n") +
                         (escaped ? *escaped : FromUtf8(state->Failed->Description)));
            return;
        }
        if (cancelled || state->Lines.empty())
            return;
        QStringList text;
        for (const std::string& line : state->Lines)
            text << FromUtf8(line);
        window_.UserPrompts().ShowMessage(
            MessageIcon::Information,
            text.join(QLatin1Char('\n')) +
                QStringLiteral("\n\nRapid moves are timed at %1 %2 (G-Code > Depth per Pass).")
                    .arg(FieldText(rapidRate), RateUnitText(unit)));
    };
    window_.StartJob(std::move(counting));
}
