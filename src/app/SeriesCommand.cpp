#include "app/SeriesCommand.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sstream>

#include "app/ChosenFile.h"
#include "app/Regeneration.h"
#include "app/SeriesMessages.h"
#include "app/SeriesSteps.h"
#include "app/SeriesTexts.h"
#include "app/StatusText.h"
#include "gcode/GCodeBody.h"
#include "gcode/SeriesFindings.h"
#include "job/Carve.h"
#include "job/CarveLetters.h"
#include "job/Plan.h"
#include "job/Program.h"
#include "job/Report.h"
#include "platform/PlateFiles.h"
#include "toolpath/SeriesGrid.h"

namespace {

const QString kTitle = QStringLiteral("Convert Series");

QString FailureHeading() {
    return QString::fromLatin1(kGeometryToGCodeFailureHeading.data(),
                               static_cast<qsizetype>(kGeometryToGCodeFailureHeading.size()));
}

// An engine failure as the window words it: its heading, CR LF, why.
QString BodyFailureText(const std::string& description) {
    return FailureHeading() + QStringLiteral("\r\n") + QString::fromStdString(description);
}

// A stage of the series on the worker, under the command's title, counting
// the plates.
BackgroundJob Stage(const QString& label, std::int64_t plates) {
    BackgroundJob stage;
    stage.Title = kTitle;
    stage.Label = label;
    stage.Total = plates;
    return stage;
}

// A program made whole by `write` (which fills a ProgramOutput), or why not.
template <class Write>
Result<std::string> MadeProgram(Write write) {
    std::ostringstream text;
    ProgramOutput out(text);
    if (const std::optional<StepFailure> failed = write(out))
        return Failure{failed->Description};
    if (const Status finished = out.Finish(); !finished)
        return finished.Error();
    return std::move(text).str();
}

// One plate's program, as Convert To G-Code writes it for its text.
Result<std::string> PlateProgram(const Job& job, const SegmentList& plate) {
    const Result<Toolpath> toolpath = PlanToolpath(job, plate);
    if (!toolpath)
        return toolpath.Error();
    return ProgramText(job, plate, toolpath.Value());
}

}  // namespace

// What one series carries from stage to stage.
struct SeriesCommand::State {
    Job Work;
    SeriesChoice Choice;
    SeriesTemplate Text;
    SeriesTemplate Pattern;  // the file names, one file per plate
    QString Path;            // the program, for a grid
    // Laid out and checked.
    SegmentList Grid;
    std::vector<PlateSpan> Spans;
    std::optional<QString> Failure;
    std::vector<PreflightFinding> Findings;
    // Planned and written.
    GridPlan Plan;
    std::optional<std::string> BodyFailure;
    std::optional<Status> Written;
    long long Lines = 0;
    std::optional<double> Seconds;
    // The files of the plates.
    std::optional<std::pair<std::size_t, std::size_t>> Shared;
    std::int64_t Existing = 0;
    QString FirstExisting;
    std::int64_t FilesWritten = 0;
    // A table's plates, in place of the numbers: each row's text, its
    // number and its file.
    std::vector<RowPlate> Rows;
    // A V-carve: every plate carved in the first stage, each on its own
    // (its paths and figures apart), and for a grid the plates as carved,
    // each with its comment.
    CarvedPlates Carved;
    std::vector<Plate> Plates;

    bool FromTable() const { return Choice.Source == SeriesSource::Table; }
    bool InGrid() const { return Choice.Mode == SeriesMode::Grid; }
    bool Carves() const { return Work.Cut.Kind == CutKind::VCarve; }
    const RowPlate& Row(std::int64_t index) const { return Rows[static_cast<std::size_t>(index)]; }
    std::int64_t Count() const {
        return FromTable() ? static_cast<std::int64_t>(Rows.size()) : Choice.Numbers.Count;
    }
    std::int64_t Number(std::int64_t index) const {
        return FromTable() ? Row(index).Row : NumberOf(Choice.Numbers, index);
    }
    // How messages name a plate: "plate 7", or "row 3 (line 4)".
    QString Name(std::int64_t index) const {
        return FromTable() ? QString::fromStdString(RowName(Row(index).Row, Row(index).Line))
                           : QStringLiteral("plate %1").arg(Number(index));
    }
    // Two plates at the start of a sentence: "Plates 3 and 5", or "Row 1
    // (line 2) and row 3 (line 4)".
    QString BothNamed(std::int64_t first, std::int64_t second) const {
        if (!FromTable())
            return QStringLiteral("Plates %1 and %2").arg(Number(first)).arg(Number(second));
        QString both = Name(first) + QStringLiteral(" and ") + Name(second);
        both[0] = both[0].toUpper();
        return both;
    }
    QString FileName(std::int64_t index) const {
        return FromTable() ? QString::fromStdString(Row(index).Path)
                           : ExpandTyped(Pattern, Number(index));
    }
    std::string TextOf(std::int64_t index) const {
        return FromTable() ? Row(index).Utf8Text : Expand(Text, Number(index));
    }
    QString Failed(std::int64_t index, const QString& why) const {
        return FromTable() ? RowPlateFailure(Row(index), why) : PlateFailure(Number(index), why);
    }
    // Each plate of a grid behind this line; a table's name the rows, as
    // the command line's do.
    std::string Comment(std::int64_t number) const {
        return FromTable() ? "(row " + std::to_string(number) + ")\r\n" : PlateComment(number);
    }
    // The findings of no plate yet, naming plates or rows.
    SeriesFindings NoFindings() const {
        return FromTable() ? SeriesFindings("Row", "Rows") : SeriesFindings();
    }
    // The paths of plate `index` of a carve.
    std::vector<CarvePath> PathsOf(std::int64_t index) const {
        const auto at = [&](std::int64_t i) {
            return Carved.Paths.begin() +
                   static_cast<std::ptrdiff_t>(Carved.FirstPath[static_cast<std::size_t>(i)]);
        };
        return {at(index), at(index + 1)};
    }
};

namespace {

using State = SeriesCommand::State;

// The whole grid is one program, checked as one before it is written.
void LayOutAndCheckGrid(State& state, JobProgress& progress) {
    state.Failure = state.FromTable()
                        ? LayOutRowGrid(state.Work, state.Rows, state.Choice.Grid,
                                        state.Rows.size(), state.Grid, state.Spans, &progress)
                        : LayOutSeriesGrid(state.Work, state.Text, state.Choice, state.Count(),
                                           state.Grid, state.Spans, &progress);
    if (state.Failure || progress.Cancelled)
        return;
    state.Findings =
        state.FromTable()
            ? RowGridFindings(state.Work, state.Rows, state.Grid, state.Spans, &progress)
            : GridFindings(state.Work, state.Text, state.Grid, state.Spans, &progress);
}

// Every plate is laid out before a file is touched: a plate that cannot be
// made leaves all the files as they were. Each program is made again as it
// is written, so that only one plate is held at a time.
void LayOutAndCheckFiles(State& state, JobProgress& progress) {
    SeriesFindings findings = state.NoFindings();
    SegmentList plate;
    const std::int64_t count = state.Count();
    for (std::int64_t i = 0; i < count; ++i) {
        if (progress.Cancelled)
            return;
        const std::string utf8 = state.TextOf(i);
        if (std::optional<QString> laid =
                LayOutSeriesPlate(state.Work, utf8, state.Work.Placement.Anchor, plate)) {
            state.Failure = state.Failed(i, *laid);
            return;
        }
        // Characters are checked on every plate, the geometry (reach, arc)
        // on the first and the last; every row of a table differs, so each
        // is checked whole.
        findings.Add(state.Number(i), PlateFindings(state.Work, utf8, plate,
                                                    state.FromTable() || i == 0 || i + 1 == count));
        progress.Done = i + 1;
    }
    state.Findings = findings.Merged();
}

// A carve is made once: every plate is carved, each on its own, before
// anything is checked or written, and its paths are kept for the writing.
// Each plate is checked whole: its characters, its own carve's findings,
// and the machine's reach over the program it goes into (the whole grid,
// or its own file).
void CarveAndCheck(State& state, JobProgress& progress) {
    const Job& job = state.Work;
    const Point3D& anchor = job.Placement.Anchor;
    const std::int64_t count = state.Count();
    state.Carved = CarvedPlates{};
    state.Carved.FirstPath.push_back(0);
    for (std::int64_t i = 0; i < count; ++i) {
        if (progress.Cancelled)
            return;
        Plate plate{job.TextFont.TextFor(state.TextOf(i)),
                    state.InGrid() ? PlateAnchor(state.Choice.Grid, anchor.X, anchor.Y, i)
                                   : Point3D{anchor.X, anchor.Y, 0.0},
                    state.InGrid() ? state.Comment(state.Number(i)) : std::string()};
        CarvedPlates carved;
        if (const std::optional<StepFailure> failure =
                CarveEachPlate(job, {plate}, CarveLetters, carved)) {
            state.Failure = state.Failed(i, failure->Stage == JobStage::Layout
                                                ? LayoutFailureText(::Failure{failure->Description})
                                                : BodyFailureText(failure->Description));
            return;
        }
        state.Carved.Paths.insert(state.Carved.Paths.end(),
                                  std::make_move_iterator(carved.Paths.begin()),
                                  std::make_move_iterator(carved.Paths.end()));
        state.Carved.FirstPath.push_back(state.Carved.Paths.size());
        state.Carved.Figures.push_back(std::move(carved.Figures.front()));
        if (state.InGrid())
            state.Plates.push_back(std::move(plate));
        progress.Done = i + 1;
    }
    SeriesFindings findings = state.NoFindings();
    const std::vector<std::size_t>& first = state.Carved.FirstPath;
    for (std::int64_t i = 0; i < count; ++i) {
        if (progress.Cancelled)
            return;
        const auto at = static_cast<std::size_t>(i);
        const std::string utf8 = state.TextOf(i);
        const std::vector<CarvePath> own =
            state.InGrid() ? std::vector<CarvePath>{} : state.PathsOf(i);
        PreflightInput input = state.InGrid() ? CarvePreflightInput(job, state.Carved.Paths,
                                                                    first[at], first[at + 1], utf8)
                                              : CarvePreflightInput(job, own, 0, own.size(), utf8);
        input.CharacterByCharacter = true;
        std::vector<PreflightFinding> plateFindings = PreflightFindings(input);
        for (PreflightFinding& finding : CarveFindings(job, state.Carved.Figures[at]))
            plateFindings.push_back(std::move(finding));
        findings.Add(state.Number(i), plateFindings);
    }
    state.Findings = findings.Merged();
}

// The grid's one program, each plate behind its comment.
Result<std::string> GridProgram(const State& state, JobProgress& progress) {
    if (state.Carves()) {
        return MadeProgram([&](ProgramOutput& out) {
            return WriteCarveGridProgram(state.Work, state.Plates, state.Carved, out);
        });
    }
    std::vector<Plate> plates(state.Spans.size());
    for (std::size_t i = 0; i < plates.size(); ++i)
        plates[i].Comment = state.Comment(state.Spans[i].Number);
    return MadeProgram([&](ProgramOutput& out) {
        return WriteGridProgram(state.Work, state.Grid, plates, state.Plan, out, &progress);
    });
}

// Why the grid's program could not be planned or made, worded whole.
std::optional<QString> BodyFailureOf(const State& state) {
    if (!state.BodyFailure)
        return std::nullopt;
    return BodyFailureText(*state.BodyFailure);
}

}  // namespace

void SeriesCommand::Run() {
    const std::optional<SeriesRequest> request = window_.ChooseSeries();
    if (!request)
        return;
    // Made from the fields as they stand now, as Convert's program is.
    std::optional<Job> job = window_.TakeJob(kSeriesNotWritten, true);
    if (!job)
        return;
    auto state = std::make_shared<State>();
    state->Choice = request->Choice;
    if (state->FromTable()) {
        // The table is read again: it may have changed since the dialog.
        const Result<CsvTable> table = LoadSeriesTable(state->Choice.TablePath);
        Result<std::vector<RowPlate>> rows =
            table ? ChosenRowPlates(table.Value(), state->Choice,
                                    QString::fromStdString(job->Utf8Text), request->PatternFolder)
                  : Result<std::vector<RowPlate>>(table.Error());
        if (!rows) {
            window_.Warn(kSeriesNotWritten + QString::fromStdString(rows.Error().Description));
            return;
        }
        state->Rows = std::move(rows).Value();
    } else {
        const Result<SeriesTemplate> text =
            ReadTypedTemplate(QString::fromStdString(job->Utf8Text));
        if (!text) {
            window_.Warn(kSeriesNotWritten + QString::fromStdString(text.Error().Description));
            return;
        }
        state->Text = text.Value();
    }
    state->Work = std::move(*job);
    if (state->InGrid()) {
        const std::optional<QString> path = window_.AskProgramFile();
        if (!path)
            return;
        state->Path = *path;
    } else if (!state->FromTable()) {
        // A relative pattern lies beside the last program, never in
        // whatever folder the window was started from.
        const Result<SeriesTemplate> pattern =
            ReadTypedTemplate(PlacedPattern(state->Choice.Pattern, request->PatternFolder));
        if (!pattern) {
            window_.Warn(kSeriesNotWritten + QString::fromStdString(pattern.Error().Description));
            return;
        }
        state->Pattern = pattern.Value();
    }
    LayOut(state);
}

void SeriesCommand::LayOut(const std::shared_ptr<State>& state) {
    BackgroundJob laying =
        Stage(state->Carves() ? QStringLiteral("Carving the plates of the series...")
                              : QStringLiteral("Laying out the plates of the series..."),
              state->Count());
    laying.Work = [state](JobProgress& progress) {
        if (state->Carves())
            CarveAndCheck(*state, progress);
        else if (state->InGrid())
            LayOutAndCheckGrid(*state, progress);
        else
            LayOutAndCheckFiles(*state, progress);
    };
    laying.Then = [this, state](const std::optional<QString>& escaped, bool cancelled) {
        const std::optional<QString> failure =
            state->Failure ? std::optional(kSeriesNotWritten + *state->Failure) : std::nullopt;
        if (Stopped(escaped, failure, cancelled) || !window_.FindingsAccepted(state->Findings))
            return;
        // A carve's grid needs no planning: its paths are made.
        if (!state->InGrid())
            CheckFiles(state);
        else if (state->Carves())
            WriteGrid(state);
        else
            PlanGrid(state);
    };
    window_.StartJob(std::move(laying));
}

void SeriesCommand::PlanGrid(const std::shared_ptr<State>& state) {
    // Plate by plate, each behind its comment, whatever the order.
    BackgroundJob planning =
        Stage(QStringLiteral("Planning the program of the series..."), state->Count());
    planning.Work = [state](JobProgress& progress) {
        Result<GridPlan> plan = PlanGridPlates(state->Work, state->Grid, state->Spans,
                                               state->Choice.Grid.Columns, &progress);
        if (!plan)
            state->BodyFailure = plan.Error().Description;
        else
            state->Plan = std::move(plan).Value();
    };
    planning.Then = [this, state](const std::optional<QString>& escaped, bool cancelled) {
        if (!Stopped(escaped, BodyFailureOf(*state), cancelled))
            WriteGrid(state);
    };
    window_.StartJob(std::move(planning));
}

void SeriesCommand::WriteGrid(const std::shared_ptr<State>& state) {
    // The program is made whole before the file is touched, and replaces it
    // only once complete: a failure or a cancel leaves it as it was.
    BackgroundJob writing =
        Stage(QStringLiteral("Writing the program of the series..."), state->Count());
    writing.Work = [state](JobProgress& progress) {
        const Result<std::string> program = GridProgram(*state, progress);
        if (!program) {
            state->BodyFailure = program.Error().Description;
            return;
        }
        if (progress.Cancelled)
            return;
        state->Written = WriteChosenFile(state->Path, program.Value());
        state->Lines = LineCount(program.Value());
        const Job& job = state->Work;
        if (const Result<ToolpathStatistics> statistics =
                state->Carves() ? ComputeCarveStatistics(job.Params, state->Carved.Paths,
                                                         job.Toolpath.RapidRate)
                                : JobStatistics(job, state->Grid, state->Plan.Path))
            state->Seconds = statistics.Value().Seconds;
    };
    writing.Then = [this, state](const std::optional<QString>& escaped, bool cancelled) {
        // A cancel that came too late to stop the write changes nothing.
        if (Stopped(escaped, BodyFailureOf(*state), cancelled && !state->Written) ||
            !state->Written)
            return;
        if (!*state->Written) {
            window_.Warn(QStringLiteral("The G-code program could not be written to\n%1\n\n%2")
                             .arg(QDir::toNativeSeparators(state->Path),
                                  QString::fromStdString(state->Written->Error().Description)));
            return;
        }
        window_.ReportDone(
            WroteProgramText(QFileInfo(state->Path).fileName(), state->Lines, state->Seconds) +
            QStringLiteral(", %1 plates").arg(Grouped(state->Count())));
        window_.KeepSettings();
    };
    window_.StartJob(std::move(writing));
}

void SeriesCommand::CheckFiles(const std::shared_ptr<State>& state) {
    // Two plates never write one file, whatever links lie between them; and
    // one question for the whole series, not one per file.
    BackgroundJob checking =
        Stage(QStringLiteral("Checking the files of the series..."), state->Count());
    checking.Work = [state](JobProgress& progress) {
        const std::int64_t count = state->Count();
        state->Shared = FirstSharedFile(static_cast<std::size_t>(count), [&](std::size_t i) {
            return QFile::encodeName(state->FileName(static_cast<std::int64_t>(i))).toStdString();
        });
        if (state->Shared)
            return;
        for (std::int64_t i = 0; i < count; ++i) {
            if (progress.Cancelled)
                return;
            const QString path = state->FileName(i);
            if (QFileInfo::exists(path) && state->Existing++ == 0)
                state->FirstExisting = path;
            progress.Done = i + 1;
        }
    };
    checking.Then = [this, state](const std::optional<QString>& escaped, bool cancelled) {
        std::optional<QString> shared;
        if (state->Shared) {
            const auto first = static_cast<std::int64_t>(state->Shared->first);
            const auto second = static_cast<std::int64_t>(state->Shared->second);
            shared = SharedFileText(state->BothNamed(first, second), state->FileName(second));
        }
        if (Stopped(escaped, shared, cancelled))
            return;
        if (state->Existing > 0 && !window_.UserPrompts().AskYesNo(ReplaceQuestion(
                                       state->Existing, state->Count(), state->FirstExisting))) {
            Run();
            return;
        }
        WriteFiles(state);
    };
    window_.StartJob(std::move(checking));
}

void SeriesCommand::WriteFiles(const std::shared_ptr<State>& state) {
    BackgroundJob writing =
        Stage(QStringLiteral("Writing the files of the series..."), state->Count());
    writing.Counted = QStringLiteral("files written");
    writing.Work = [state](JobProgress& progress) {
        SegmentList plate;
        for (std::int64_t i = 0; i < state->Count(); ++i) {
            if (progress.Cancelled)
                return;
            const QString path = state->FileName(i);
            const auto stopped = [&](const QString& why) {
                state->Failure = SeriesStopped(state->Name(i), path, why, i, state->FromTable());
            };
            Result<std::string> program = Failure{};
            if (state->Carves()) {
                program = MadeProgram([&](ProgramOutput& out) {
                    return WriteCarveProgram(state->Work, state->PathsOf(i), out);
                });
            } else {
                if (std::optional<QString> laid = LayOutSeriesPlate(
                        state->Work, state->TextOf(i), state->Work.Placement.Anchor, plate)) {
                    stopped(*laid);
                    return;
                }
                program = PlateProgram(state->Work, plate);
            }
            if (!program) {
                stopped(BodyFailureText(program.Error().Description));
                return;
            }
            if (const Status done = WriteChosenFile(path, program.Value()); !done) {
                stopped(QString::fromStdString(done.Error().Description));
                return;
            }
            state->FilesWritten = i + 1;
            progress.Done = state->FilesWritten;
        }
    };
    writing.Then = [this, state](const std::optional<QString>& escaped, bool) {
        const std::int64_t written = state->FilesWritten;
        if (escaped) {
            window_.Warn(SeriesStopped(state->Name(written), state->FileName(written), *escaped,
                                       written, state->FromTable()));
            return;
        }
        if (state->Failure) {
            window_.Warn(*state->Failure);
            return;
        }
        const std::int64_t count = state->Count();
        if (written < count) {
            window_.Message(SeriesCancelled(
                written, count, written > 0 ? state->FileName(written - 1) : QString()));
            return;
        }
        const QString firstName = QFileInfo(state->FileName(0)).fileName();
        const QString lastName = QFileInfo(state->FileName(count - 1)).fileName();
        window_.ReportDone(count == 1 ? QStringLiteral("Wrote %1").arg(firstName)
                                      : QStringLiteral("Wrote %1 files, %2 to %3")
                                            .arg(Grouped(count), firstName, lastName));
        window_.KeepSettings();
    };
    window_.StartJob(std::move(writing));
}

bool SeriesCommand::Stopped(const std::optional<QString>& escaped,
                            const std::optional<QString>& failure, bool cancelled) {
    if (escaped)
        window_.Warn(kSeriesNotWritten + *escaped);
    else if (failure)
        window_.Warn(*failure);
    else if (cancelled)
        window_.Message(SeriesCancelled(0, 1, QString()));
    return escaped || failure || cancelled;
}
