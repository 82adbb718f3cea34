#include "app/ConvertCommand.h"

#include <QFileInfo>

#include "app/ChosenFile.h"
#include "app/JobLayout.h"
#include "app/LastFolder.h"
#include "app/StatusText.h"
#include "gcode/GCodeBody.h"
#include "job/Check.h"
#include "job/Plan.h"
#include "job/Program.h"
#include "job/Report.h"
#include "toolpath/SeriesTemplate.h"

namespace {

const QString kTitle = QStringLiteral("Convert To G-Code");
const QString kNotWritten = QStringLiteral("The G-code program was not written.\r\n\r\n");

}  // namespace

// What one Convert carries from stage to stage.
struct ConvertCommand::State {
    Job Work;
    QString Path;
    SegmentList Segments;
    std::optional<QString> LayoutFailure;
    std::vector<PreflightFinding> Findings;
    std::optional<Failure> BodyFailure;
    std::optional<Status> Written;
    long long Lines = 0;
    std::optional<double> Seconds;
};

std::vector<PreflightFinding> ConvertFindings(const Job& job, std::size_t strokes,
                                              const DrawingReach& reach) {
    std::vector<PreflightFinding> findings =
        PreflightFindings(JobPreflight(job, job.Utf8Text, strokes, reach));
    // Convert engraves a placeholder as it is typed; a series numbers it.
    const Result<SeriesTemplate> series = ParseSeriesTemplate(job.Utf8Text);
    if (series && HasNumber(series.Value())) {
        findings.push_back(
            {"The text holds a plate number's placeholder ({n}), which Convert "
             "engraves as it is, braces and all. File > Convert Series writes "
             "numbered plates in its place."});
    }
    return findings;
}

void ConvertCommand::Run(const QString& path) {
    // The program is made from the fields as they stand now, never from a
    // drawing that an earlier value left behind.
    std::optional<Job> job = window_.TakeJob(kNotWritten, true);
    if (!job)
        return;
    auto state = std::make_shared<State>();
    state->Work = std::move(*job);
    state->Path = path;
    BackgroundJob laying;
    laying.Title = kTitle;
    laying.Label = QStringLiteral("Laying out the text...");
    laying.Work = [state](JobProgress& progress) {
        state->LayoutFailure = LayOutForWindow(state->Work, state->Segments);
        if (state->LayoutFailure || progress.Cancelled)
            return;
        state->Findings = ConvertFindings(state->Work, RealSegmentCount(state->Segments),
                                          ReachOf(state->Segments));
        progress.Done = 1;
    };
    laying.Then = [this, state](const std::optional<QString>& escaped, bool cancelled) {
        if (escaped || state->LayoutFailure) {
            window_.Warn(kNotWritten + (escaped ? *escaped : *state->LayoutFailure));
            return;
        }
        if (cancelled) {
            window_.Message(QStringLiteral("Cancelled: the G-code program was not written."));
            return;
        }
        if (window_.FindingsAccepted(state->Findings))
            Write(state);
    };
    window_.StartJob(std::move(laying));
}

void ConvertCommand::Write(const std::shared_ptr<State>& state) {
    // The whole program exists before the file is touched, and replaces it
    // only once complete: a failure leaves an existing program as it was.
    BackgroundJob writing;
    writing.Title = kTitle;
    writing.Label = QStringLiteral("Writing the G-code program...");
    writing.Work = [state](JobProgress& progress) {
        const Result<Toolpath> toolpath = PlanToolpath(state->Work, state->Segments);
        if (!toolpath) {
            state->BodyFailure = toolpath.Error();
            return;
        }
        if (progress.Cancelled)
            return;
        const Result<std::string> program =
            ProgramText(state->Work, state->Segments, toolpath.Value());
        if (!program) {
            state->BodyFailure = program.Error();
            return;
        }
        if (progress.Cancelled)
            return;
        state->Written = WriteChosenFile(state->Path, program.Value());
        if (*state->Written) {
            state->Lines = LineCount(program.Value());
            const Result<ToolpathStatistics> statistics =
                JobStatistics(state->Work, state->Segments, toolpath.Value());
            if (statistics)
                state->Seconds = statistics.Value().Seconds;
        }
        progress.Done = 1;
    };
    writing.Then = [this, state](const std::optional<QString>& escaped, bool cancelled) {
        if (escaped) {
            window_.Warn(kNotWritten + *escaped);
            return;
        }
        if (state->BodyFailure) {
            window_.Warn(
                QString::fromLatin1(kGeometryToGCodeFailureHeading.data(),
                                    static_cast<qsizetype>(kGeometryToGCodeFailureHeading.size())) +
                QStringLiteral("\r\n") + QString::fromStdString(state->BodyFailure->Description));
            return;
        }
        // A cancel that came too late to stop the write changes nothing.
        if (!state->Written) {
            if (cancelled)
                window_.Message(QStringLiteral("Cancelled: the G-code program was not written."));
            return;
        }
        if (!*state->Written) {
            window_.Warn(NotWrittenText(QStringLiteral("The G-code program"), state->Path,
                                        state->Written->Error()));
            return;
        }
        window_.ReportDone(
            WroteProgramText(QFileInfo(state->Path).fileName(), state->Lines, state->Seconds));
        window_.KeepSettings();
    };
    window_.StartJob(std::move(writing));
}

std::optional<QString> AskProgramPath(FileDialog& dialog, SettingsStore& settings,
                                      Prompts& prompts) {
    constexpr char kProgramFolder[] = "ProgramFolder";
    dialog.Filter = {QStringLiteral("NC Program Files (*.nc)"), QStringLiteral("All Files (*)")};
    dialog.Flags = FileDialog::kStandardFlags;
    dialog.DialogTitle = QStringLiteral("Save As");
    dialog.DefaultSuffix = QStringLiteral("nc");
    dialog.InitDir = LastFolder(settings, kProgramFolder);
    std::optional<QString> path = dialog.ShowSave(prompts);
    dialog.DefaultSuffix.clear();
    if (path)
        KeepFolder(settings, kProgramFolder, *path);
    return path;
}
