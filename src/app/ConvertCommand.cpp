/*
 * Runs Convert To G-Code as two background jobs that share one State through a shared pointer. The
 * first lays out the text, or for a V-carve carves the letters, and gathers the preflight
 * findings. Its handler on the window reports a failure or a cancel, shows the findings, and
 * starts the second job only if they are accepted. The second builds the whole program in memory,
 * writes it to the chosen path, and counts its lines and times it. That job's handler then reports
 * the outcome and keeps the settings.
 */
#include "app/ConvertCommand.h"

#include <QFileInfo>
#include <functional>
#include <sstream>

#include "app/ChosenFile.h"
#include "app/JobLayout.h"
#include "app/LastFolder.h"
#include "app/Regeneration.h"
#include "app/StatusText.h"
#include "gcode/GCodeBody.h"
#include "job/Carve.h"
#include "job/CarveLetters.h"
#include "job/Check.h"
#include "job/Plan.h"
#include "job/Program.h"
#include "job/Report.h"
#include "toolpath/SeriesTemplate.h"

namespace {

const QString kTitle = QStringLiteral("Convert To G-Code");
// Heads every warning that stops a Convert; the reason is appended after the blank line.
const QString kNotWritten = QStringLiteral("The G-code program was not written.\r\n\r\n");

}  // namespace

// What one Convert carries from stage to stage.
struct ConvertCommand::State {
    Job Work;
    QString Path;
    SegmentList Segments;
    // Set when the text cannot be laid out; the first stage's handler checks it before anything
    // else.
    std::optional<QString> LayoutFailure;
    std::vector<PreflightFinding> Findings;
    // Set when carving, planning or making the program fails; WarnBodyFailure reports it under the
    // geometry heading.
    std::optional<Failure> BodyFailure;
    // Stays empty until a write is attempted, so an empty value after the second stage means
    // nothing was written.
    std::optional<Status> Written;
    // Lines and Seconds are filled only after a successful write; Seconds stays empty when the
    // statistics fail.
    long long Lines = 0;
    std::optional<double> Seconds;
    // A V-carve: the carve's paths, made in the first stage (the findings
    // read them).
    std::vector<CarvePath> Paths;
};

namespace {

// A V-carve takes the carve route in both stages; every other cut kind is laid out and planned
// from segments.
bool Carves(const Job& job) {
    return job.Cut.Kind == CutKind::VCarve;
}

// The first stage of a V-carve: the letters carved and their findings.
void CarveAndCheck(ConvertCommand::State& state) {
    // CarvePlates fills state.Paths for the single plate. A failure at the Layout stage is worded
    // as a layout failure and reported after kNotWritten. A failure at any other stage is kept as
    // a body failure. Either way, no findings are made.
    if (const std::optional<StepFailure> failure =
            CarvePlates(state.Work, {SinglePlate(state.Work)}, CarveLetters, state.Paths)) {
        const Failure failed{failure->Description};
        if (failure->Stage == JobStage::Layout)
            state.LayoutFailure = LayoutFailureText(failed);
        else
            state.BodyFailure = failed;
        return;
    }
    // The findings read the carved paths, so they can only be made after a successful carve.
    state.Findings = PreflightFindings(CarvePreflightInput(state.Work, state.Paths));
}

// Writes a program made whole (or keeps why it could not be made), and once
// it is written counts its lines and times it with `statistics`.
void WriteMade(ConvertCommand::State& state, const Result<std::string>& program,
               JobProgress& progress,
               const std::function<Result<ToolpathStatistics>()>& statistics) {
    // A program that could not be made is kept as a body failure, and the file is never touched.
    if (!program) {
        state.BodyFailure = program.Error();
        return;
    }
    // A cancel here leaves Written empty, which the handler reports as a cancel.
    if (progress.Cancelled)
        return;
    state.Written = WriteChosenFile(state.Path, program.Value());
    if (*state.Written) {
        state.Lines = LineCount(program.Value());
        // The statistics run only after a successful write, and their failure only drops the time
        // from the report.
        if (const Result<ToolpathStatistics> timed = statistics())
            state.Seconds = timed.Value().Seconds;
    }
    // Done is set even when the write failed; the handler tells success from failure by Written.
    progress.Done = 1;
}

// The second stage of a V-carve: its program as text, and its time.
Result<std::string> CarveProgramText(ConvertCommand::State& state) {
    // The carve program goes into memory first, so a failure while writing it leaves no partial
    // file.
    std::ostringstream text;
    ProgramOutput out(text);
    if (const std::optional<StepFailure> failure = WriteCarveProgram(state.Work, state.Paths, out))
        return Failure{failure->Description};
    // Finishing the output can still fail; its error becomes the result just as a write failure
    // would.
    if (const Status finished = out.Finish(); !finished)
        return finished.Error();
    return text.str();
}

}  // namespace

// Adds one finding to the preflight findings when the text parses as a series template holding a
// number. For example, "Plate {n}" gets the extra note, while plain text that does not parse as a
// template, or parses without a number, adds nothing.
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
    // No job means nothing starts.
    if (!job)
        return;
    // Shared by both stages' work and handlers, so it outlives Run, which returns before the work
    // runs.
    auto state = std::make_shared<State>();
    state->Work = std::move(*job);
    state->Path = path;
    BackgroundJob laying;
    laying.Title = kTitle;
    laying.Label = QStringLiteral("Laying out the text...");
    laying.Work = [state](JobProgress& progress) {
        // Done is set even after a failed carve, because the handler reads the failure from the
        // state.
        if (Carves(state->Work)) {
            CarveAndCheck(*state);
            progress.Done = 1;
            return;
        }
        state->LayoutFailure = LayOutForWindow(state->Work, state->Segments);
        // A cancel after layout skips the findings and leaves Done unset.
        if (state->LayoutFailure || progress.Cancelled)
            return;
        state->Findings = ConvertFindings(state->Work, RealSegmentCount(state->Segments),
                                          ReachOf(state->Segments));
        progress.Done = 1;
    };
    laying.Then = [this, state](const std::optional<QString>& escaped, bool cancelled) {
        // The checks run in a fixed order: an escaped error or layout failure, then a body
        // failure, then a cancel. Only a clean stage reaches the findings. When both texts exist,
        // `escaped` is the one shown.
        if (escaped || state->LayoutFailure) {
            window_.Warn(kNotWritten + (escaped ? *escaped : *state->LayoutFailure));
            return;
        }
        if (state->BodyFailure) {
            WarnBodyFailure(*state->BodyFailure);
            return;
        }
        if (cancelled) {
            window_.Message(QStringLiteral("Cancelled: the G-code program was not written."));
            return;
        }
        // Declining the findings ends the Convert without a message.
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
        if (Carves(state->Work)) {
            // The statistics lambda captures by reference. This holds only because WriteMade calls
            // it before this work returns.
            WriteMade(*state, CarveProgramText(*state), progress, [&] {
                return ComputeCarveStatistics(state->Work.Params, state->Paths,
                                              state->Work.Toolpath.RapidRate);
            });
            return;
        }
        // Plans from the segments the first stage laid out.
        const Result<Toolpath> toolpath = PlanToolpath(state->Work, state->Segments);
        if (!toolpath) {
            state->BodyFailure = toolpath.Error();
            return;
        }
        // A cancel after planning writes nothing, so Written stays empty.
        if (progress.Cancelled)
            return;
        // `toolpath` lives until WriteMade returns, which covers the statistics call made inside
        // it.
        WriteMade(*state, ProgramText(state->Work, state->Segments, toolpath.Value()), progress,
                  [&] { return JobStatistics(state->Work, state->Segments, toolpath.Value()); });
    };
    writing.Then = [this, state](const std::optional<QString>& escaped, bool cancelled) {
        if (escaped) {
            window_.Warn(kNotWritten + *escaped);
            return;
        }
        if (state->BodyFailure) {
            WarnBodyFailure(*state->BodyFailure);
            return;
        }
        // A cancel that came too late to stop the write changes nothing.
        if (!state->Written) {
            if (cancelled)
                window_.Message(QStringLiteral("Cancelled: the G-code program was not written."));
            return;
        }
        // Written holds a failed status: the warning names the path and the write's error.
        if (!*state->Written) {
            window_.Warn(NotWrittenText(QStringLiteral("The G-code program"), state->Path,
                                        state->Written->Error()));
            return;
        }
        // The report carries the file name and line count, and the time when the statistics gave
        // one.
        window_.ReportDone(
            WroteProgramText(QFileInfo(state->Path).fileName(), state->Lines, state->Seconds));
        // Settings are kept only after a successful write.
        window_.KeepSettings();
    };
    window_.StartJob(std::move(writing));
}

void ConvertCommand::WarnBodyFailure(const Failure& failure) {
    // The heading is taken by data and size as Latin-1, so it needs no terminating zero. The
    // failure's description follows on a new line.
    window_.Warn(
        QString::fromLatin1(kGeometryToGCodeFailureHeading.data(),
                            static_cast<qsizetype>(kGeometryToGCodeFailureHeading.size())) +
        QStringLiteral("\r\n") + QString::fromStdString(failure.Description));
}

std::optional<QString> AskProgramPath(FileDialog& dialog, SettingsStore& settings,
                                      Prompts& prompts) {
    constexpr char kProgramFolder[] = "ProgramFolder";
    dialog.Filter = {QStringLiteral("NC Program Files (*.nc)"), QStringLiteral("All Files (*)")};
    dialog.Flags = FileDialog::kStandardFlags;
    dialog.DialogTitle = QStringLiteral("Save As");
    dialog.DefaultSuffix = QStringLiteral("nc");
    // Starts in the folder kept under "ProgramFolder". That folder is updated only when a path is
    // chosen.
    dialog.InitDir = LastFolder(settings, kProgramFolder);
    std::optional<QString> path = dialog.ShowSave(prompts);
    // Clearing the suffix stops a later use of the same dialog from adding ".nc".
    dialog.DefaultSuffix.clear();
    if (path)
        KeepFolder(settings, kProgramFolder, *path);
    return path;
}
