#include "app/SeriesCommand.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sstream>

#include "app/ChosenFile.h"
#include "app/SeriesMessages.h"
#include "app/SeriesSteps.h"
#include "app/SeriesTexts.h"
#include "app/StatusText.h"
#include "gcode/GCodeBody.h"
#include "gcode/SeriesFindings.h"
#include "job/Plan.h"
#include "job/Program.h"
#include "job/Report.h"
#include "platform/PlateFiles.h"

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

    bool FromTable() const { return Choice.Source == SeriesSource::Table; }
    const RowPlate& Row(std::int64_t index) const { return Rows[static_cast<std::size_t>(index)]; }
    std::int64_t Count() const {
        return FromTable() ? static_cast<std::int64_t>(Rows.size()) : Choice.Numbers.Count;
    }
    std::int64_t Number(std::int64_t index) const {
        return FromTable() ? Row(index).Row : NumberOf(Choice.Numbers, index);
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
};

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
    if (state->Choice.Mode == SeriesMode::Grid) {
        const std::optional<QString> path = window_.AskProgramFile();
        if (!path)
            return;
        state->Path = *path;
        LayOutGrid(state);
        return;
    }
    if (state->FromTable()) {
        LayOutFiles(state);
        return;
    }
    // A relative pattern lies beside the last program, never in whatever
    // folder the window was started from.
    const Result<SeriesTemplate> pattern =
        ReadTypedTemplate(PlacedPattern(state->Choice.Pattern, request->PatternFolder));
    if (!pattern) {
        window_.Warn(kSeriesNotWritten + QString::fromStdString(pattern.Error().Description));
        return;
    }
    state->Pattern = pattern.Value();
    LayOutFiles(state);
}

void SeriesCommand::LayOutGrid(const std::shared_ptr<State>& state) {
    // The whole grid is one program, checked as one before it is written.
    BackgroundJob laying;
    laying.Title = kTitle;
    laying.Label = QStringLiteral("Laying out the plates of the series...");
    laying.Total = state->Count();
    laying.Work = [state](JobProgress& progress) {
        state->Failure =
            state->FromTable()
                ? LayOutRowGrid(state->Work, state->Rows, state->Choice.Grid, state->Rows.size(),
                                state->Grid, state->Spans, &progress)
                : LayOutSeriesGrid(state->Work, state->Text, state->Choice, state->Count(),
                                   state->Grid, state->Spans, &progress);
        if (state->Failure || progress.Cancelled)
            return;
        state->Findings =
            state->FromTable()
                ? RowGridFindings(state->Work, state->Rows, state->Grid, state->Spans, &progress)
                : GridFindings(state->Work, state->Text, state->Grid, state->Spans, &progress);
    };
    laying.Then = [this, state](const std::optional<QString>& escaped, bool cancelled) {
        if (escaped || state->Failure) {
            window_.Warn(kSeriesNotWritten + (escaped ? *escaped : *state->Failure));
            return;
        }
        if (cancelled) {
            window_.Message(SeriesCancelled(0, 1, QString()));
            return;
        }
        if (window_.FindingsAccepted(state->Findings))
            PlanGrid(state);
    };
    window_.StartJob(std::move(laying));
}

void SeriesCommand::PlanGrid(const std::shared_ptr<State>& state) {
    // Plate by plate, each behind its comment, whatever the order.
    BackgroundJob planning;
    planning.Title = kTitle;
    planning.Label = QStringLiteral("Planning the program of the series...");
    planning.Total = state->Count();
    planning.Work = [state](JobProgress& progress) {
        Result<GridPlan> plan = PlanGridPlates(state->Work, state->Grid, state->Spans,
                                               state->Choice.Grid.Columns, &progress);
        if (!plan)
            state->BodyFailure = plan.Error().Description;
        else
            state->Plan = std::move(plan).Value();
    };
    planning.Then = [this, state](const std::optional<QString>& escaped, bool cancelled) {
        if (escaped) {
            window_.Warn(kSeriesNotWritten + *escaped);
            return;
        }
        if (state->BodyFailure) {
            window_.Warn(BodyFailureText(*state->BodyFailure));
            return;
        }
        if (cancelled) {
            window_.Message(SeriesCancelled(0, 1, QString()));
            return;
        }
        WriteGrid(state);
    };
    window_.StartJob(std::move(planning));
}

void SeriesCommand::WriteGrid(const std::shared_ptr<State>& state) {
    // The program is made whole before the file is touched, and replaces it
    // only once complete: a failure or a cancel leaves it as it was.
    BackgroundJob writing;
    writing.Title = kTitle;
    writing.Label = QStringLiteral("Writing the program of the series...");
    writing.Total = state->Count();
    writing.Work = [state](JobProgress& progress) {
        std::vector<Plate> plates(state->Spans.size());
        for (std::size_t i = 0; i < plates.size(); ++i)
            plates[i].Comment = state->Comment(state->Spans[i].Number);
        std::ostringstream text;
        ProgramOutput out(text);
        if (std::optional<StepFailure> failed =
                WriteGridProgram(state->Work, state->Grid, plates, state->Plan, out, &progress)) {
            state->BodyFailure = failed->Description;
            return;
        }
        if (progress.Cancelled)
            return;
        if (const Status finished = out.Finish(); !finished) {
            state->BodyFailure = finished.Error().Description;
            return;
        }
        const std::string program = std::move(text).str();
        state->Written = WriteChosenFile(state->Path, program);
        state->Lines = LineCount(program);
        if (const Result<ToolpathStatistics> statistics =
                JobStatistics(state->Work, state->Grid, state->Plan.Path))
            state->Seconds = statistics.Value().Seconds;
    };
    writing.Then = [this, state](const std::optional<QString>& escaped, bool cancelled) {
        if (escaped) {
            window_.Warn(kSeriesNotWritten + *escaped);
            return;
        }
        if (state->BodyFailure) {
            window_.Warn(BodyFailureText(*state->BodyFailure));
            return;
        }
        // A cancel that came too late to stop the write changes nothing.
        if (!state->Written) {
            if (cancelled)
                window_.Message(SeriesCancelled(0, 1, QString()));
            return;
        }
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

void SeriesCommand::LayOutFiles(const std::shared_ptr<State>& state) {
    // Every plate is laid out before a file is touched: a plate that cannot
    // be made leaves all the files as they were. Each program is made again
    // as it is written, so that only one plate is held at a time.
    BackgroundJob laying;
    laying.Title = kTitle;
    laying.Label = QStringLiteral("Laying out the plates of the series...");
    laying.Total = state->Count();
    laying.Work = [state](JobProgress& progress) {
        SeriesFindings findings =
            state->FromTable() ? SeriesFindings("Row", "Rows") : SeriesFindings();
        SegmentList plate;
        const std::int64_t count = state->Count();
        for (std::int64_t i = 0; i < count; ++i) {
            if (progress.Cancelled)
                return;
            const std::int64_t number = state->Number(i);
            const std::string utf8 = state->TextOf(i);
            if (std::optional<QString> laid =
                    LayOutSeriesPlate(state->Work, utf8, state->Work.Placement.Anchor, plate)) {
                state->Failure = state->Failed(i, *laid);
                return;
            }
            // Characters are checked on every plate, the geometry (reach,
            // arc) on the first and the last; every row of a table differs,
            // so each is checked whole.
            findings.Add(number, PlateFindings(state->Work, utf8, plate,
                                               state->FromTable() || i == 0 || i + 1 == count));
            progress.Done = i + 1;
        }
        state->Findings = findings.Merged();
    };
    laying.Then = [this, state](const std::optional<QString>& escaped, bool cancelled) {
        if (escaped || state->Failure) {
            window_.Warn(kSeriesNotWritten + (escaped ? *escaped : *state->Failure));
            return;
        }
        if (cancelled) {
            window_.Message(SeriesCancelled(0, state->Count(), QString()));
            return;
        }
        if (window_.FindingsAccepted(state->Findings))
            CheckFiles(state);
    };
    window_.StartJob(std::move(laying));
}

void SeriesCommand::CheckFiles(const std::shared_ptr<State>& state) {
    // Two plates never write one file, whatever links lie between them; and
    // one question for the whole series, not one per file.
    BackgroundJob checking;
    checking.Title = kTitle;
    checking.Label = QStringLiteral("Checking the files of the series...");
    checking.Total = state->Count();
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
        if (escaped) {
            window_.Warn(kSeriesNotWritten + *escaped);
            return;
        }
        if (state->Shared) {
            const auto first = static_cast<std::int64_t>(state->Shared->first);
            const auto second = static_cast<std::int64_t>(state->Shared->second);
            window_.Warn(SharedFileText(state->Number(first), state->Number(second),
                                        state->FileName(second)));
            return;
        }
        if (cancelled) {
            window_.Message(SeriesCancelled(0, state->Count(), QString()));
            return;
        }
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
    BackgroundJob writing;
    writing.Title = kTitle;
    writing.Label = QStringLiteral("Writing the files of the series...");
    writing.Total = state->Count();
    writing.Counted = QStringLiteral("files written");
    writing.Work = [state](JobProgress& progress) {
        SegmentList plate;
        for (std::int64_t i = 0; i < state->Count(); ++i) {
            if (progress.Cancelled)
                return;
            const std::int64_t number = state->Number(i);
            const QString path = state->FileName(i);
            const std::string utf8 = state->TextOf(i);
            if (std::optional<QString> laid =
                    LayOutSeriesPlate(state->Work, utf8, state->Work.Placement.Anchor, plate)) {
                state->Failure = SeriesStopped(number, path, *laid, i);
                return;
            }
            const Result<std::string> program = PlateProgram(state->Work, plate);
            if (!program) {
                state->Failure =
                    SeriesStopped(number, path, BodyFailureText(program.Error().Description), i);
                return;
            }
            if (const Status done = WriteChosenFile(path, program.Value()); !done) {
                state->Failure = SeriesStopped(number, path,
                                               QString::fromStdString(done.Error().Description), i);
                return;
            }
            state->FilesWritten = i + 1;
            progress.Done = state->FilesWritten;
        }
    };
    writing.Then = [this, state](const std::optional<QString>& escaped, bool) {
        const std::int64_t written = state->FilesWritten;
        if (escaped) {
            window_.Warn(
                SeriesStopped(state->Number(written), state->FileName(written), *escaped, written));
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
