// File > Convert Series...: numbered plates from the window's text, as a
// grid in one program or one program per plate.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <stdexcept>

#include "app/BackgroundJob.h"
#include "app/BrowsedPattern.h"
#include "app/CFont.h"
#include "app/ChosenFile.h"
#include "app/DialogPlacement.h"
#include "app/MessageSubject.h"
#include "app/SeriesDialog.h"
#include "app/SeriesTexts.h"
#include "app/StatusText.h"
#include "app/TextBoxes.h"
#include "base/Latin1.h"
#include "gcode/GCodeBody.h"
#include "gcode/Program.h"
#include "gcode/SeriesFindings.h"
#include "geometry/Geometry.h"
#include "platform/PlateFiles.h"
#include "preview/PreviewBox.h"
#include "toolpath/PassDepths.h"
#include "toolpath/SeriesGrid.h"
#include "toolpath/Statistics.h"
#include "toolpath/ToolpathDrawing.h"

namespace {

// Prefix for every warning that ends a series with nothing written; the blank line it ends with
// sets the reason below it apart.
const QString kNotWritten = QStringLiteral("The series was not written.\r\n\r\n");

// The dialog refuses a series whose numbers leave 64-bit numbers
// (CheckSeries), so every plate has its number.
std::int64_t NumberOf(const SeriesNumbers& numbers, std::int64_t index) {
    return PlateNumber(numbers, index).Value();
}

// Puts the plate's number above a layout failure, e.g. plate 12 and "no glyph" give "Plate 12:"
// then the reason on the next line.
QString PlateFailure(std::int64_t number, const QString& failure) {
    return QStringLiteral("Plate %1:\r\n%2").arg(QString::number(number), failure);
}

// Appends the real segments of one plate's drawing behind those of the
// plates before it.
void AppendPlate(SegmentList& segments, const SegmentList& plate) {
    // The last element of segments is dropped, and a default one is added after the copy. The list
    // therefore keeps one trailing element behind its real segments, and it must not be empty on
    // entry. For example, 5 real segments plus the trailing one, and a plate with 3 real, become 8
    // real plus one trailing. Elements of the plate past its real count are not copied.
    const std::size_t count = RealSegmentCount(plate);
    segments.Elements.pop_back();
    segments.Elements.insert(segments.Elements.end(), plate.Elements.begin(),
                             plate.Elements.begin() + static_cast<std::ptrdiff_t>(count));
    segments.Elements.emplace_back();
}

// There are three wordings: a series of one file, one existing file among several, or several
// existing files, naming only the first. For example, existing 3 and count 10 ask about "3 of the
// 10 files".
QString ReplaceQuestion(std::int64_t existing, std::int64_t count, const QString& first) {
    const QString shown = QDir::toNativeSeparators(first);
    if (count == 1)
        return QStringLiteral("The file of the series exists already:\n%1\n\nReplace it?")
            .arg(shown);
    if (existing == 1) {
        return QStringLiteral("1 of the %1 files of the series exists already:\n%2\n\nReplace it?")
            .arg(QString::number(count), shown);
    }
    return QStringLiteral(
               "%1 of the %2 files of the series exist already, the first of them\n%3\n\n"
               "Replace them?")
        .arg(QString::number(existing), QString::number(count), shown);
}

// written is the number of files completed before the failing plate, which is also its index in
// the series. For example, a stop at plate 105 with written 4 ends with "The files of the 4 plates
// before it are complete."
QString SeriesStopped(std::int64_t number, const QString& path, const QString& reason,
                      std::int64_t written) {
    const QString before =
        written == 0   ? QStringLiteral("No file of the series was written.")
        : written == 1 ? QStringLiteral("The file of the plate before it is complete.")
                       : QStringLiteral("The files of the %1 plates before it are complete.")
                             .arg(QString::number(written));
    return QStringLiteral(
               "The series stopped at plate %1: its program could not be written to\n%2\n\n%3"
               "\n\n%4")
        .arg(QString::number(number), QDir::toNativeSeparators(path), reason, before);
}

// With written 0 the count and path are not used, so callers that wrote nothing pass 1 and an
// empty path.
QString SeriesCancelled(std::int64_t written, std::int64_t count, const QString& last) {
    if (written == 0)
        return QStringLiteral("The series was cancelled: no file was written.");
    return QStringLiteral(
               "The series was cancelled after %1 of its %2 files; the files written are "
               "complete, the last of them\n%3")
        .arg(QString::number(written), QString::number(count), QDir::toNativeSeparators(last));
}

}  // namespace

// The subject is held across every round, so each warning and question of a retried dialog carries
// the same heading.
void CFont::ConvertSeries() {
    const MessageSubject subject(subject_, QStringLiteral("Convert Series"));
    // No to replacing files brings the dialog back with the values as typed.
    while (!ConvertSeriesOnce()) {
    }
}

// Returns false only when WriteSeriesFiles gets No to replacing existing files. Every cancel,
// failure and success returns true and ends ConvertSeries' loop.
bool CFont::ConvertSeriesOnce() {
    SeriesDialog::Hooks hooks;
    hooks.Warn = [this](const QString& text) { Warn(text); };
    // The save dialog is set up again on each browse. A typed pattern becomes its starting name
    // only when non-empty. The chosen name goes to WithNumberField together with what was typed.
    hooks.BrowsePattern = [this](const QString& typed) -> std::optional<QString> {
        patternDlg_.Filter = {QStringLiteral("NC Program Files (*.nc)"),
                              QStringLiteral("All Files (*)")};
        patternDlg_.Flags = FileDialog::kStandardFlags;
        patternDlg_.DialogTitle = QStringLiteral("File Name of the Plates");
        patternDlg_.DefaultSuffix = QStringLiteral("nc");
        if (!typed.isEmpty())
            patternDlg_.FileName = typed;
        const std::optional<QString> chosen = patternDlg_.ShowSave(prompts_);
        if (!chosen)
            return std::nullopt;
        return WithNumberField(*chosen, typed);
    };
    hooks.Changed = [this](const std::optional<SeriesChoice>& choice) {
        ShowSeriesPreview(choice);
    };
    // A relative pattern is resolved against the folder of the last program file.
    hooks.PatternFolder = PatternFolder(cDlg_.FileName);
    hooks.PlatePitch = [this](const SeriesNumbers& numbers) { return PlatePitch(numbers); };
    SeriesDialog dialog(seriesChoice_, RawText(*txtString_), std::move(hooks), this);
    // Beside the window, so that the preview of the grid stays in sight.
    dialog.adjustSize();
    // Without a screen the dialog keeps Qt's own placement. frame is the window's decoration
    // beyond its client area, added to the dialog's size so that its outer size is what gets
    // placed.
    if (const QScreen* shown = screen()) {
        const QSize frame = frameGeometry().size() - size();
        dialog.move(PlaceBeside(frameGeometry(),
                                QRect(pic1_->mapToGlobal(QPoint(0, 0)), pic1_->size()),
                                dialog.size() + frame, shown->availableGeometry()));
    }
    if (prompts_.RunDialog(dialog) != QDialog::Accepted) {
        // The single text's drawing again, as it was before: a failure of
        // the fields was told when they changed.
        RegenerateQuietly();
        return true;
    }
    // Stored before any check: the next round of ConvertSeries builds its dialog from
    // seriesChoice_, and that is how a No brings the values back as typed.
    seriesChoice_ = dialog.Chosen();

    // Made from the fields as they stand now, as Convert's program is.
    if (!Regenerate(kNotWritten))
        return true;
    // Each of these failures returns true, so the series ends rather than reopening the dialog.
    const std::optional<GCodeParams> params = ReadGCodeParams();
    if (!params)
        return true;
    const Result<TextPlacement> placement = ReadPlacement();
    const Result<SeriesTemplate> text = ReadTypedTemplate(RawText(*txtString_));
    if (!placement || !text) {
        // If the placement read, the template's error is shown. If both failed, only the
        // placement's error is shown.
        Warn(kNotWritten + QString::fromStdString(placement ? text.Error().Description
                                                            : placement.Error().Description));
        return true;
    }
    // Only the files mode can return false. The grid mode and every caught exception fall through
    // to true.
    try {
        if (seriesChoice_.Mode == SeriesMode::Grid)
            WriteSeriesGrid(seriesChoice_, text.Value(), *params, placement.Value());
        else
            return WriteSeriesFiles(seriesChoice_, text.Value(), *params, placement.Value());
    } catch (const std::bad_alloc&) {
        // A huge series can exhaust memory either on allocation or on a vector grown past its
        // maximum size. Both get the same message.
        Warn(kNotWritten + QStringLiteral("Out of memory: the series is too large."));
    } catch (const std::length_error&) {
        Warn(kNotWritten + QStringLiteral("Out of memory: the series is too large."));
    } catch (const std::exception& error) {
        Warn(kNotWritten + QString::fromLocal8Bit(error.what()));
    }
    return true;
}

// Lays out the first min(Count, kPreviewPlates) plates and then the last one. The last iteration
// uses index Count-1, so a short series lays out its last plate twice. For example, with Count 3
// below the limit, the indices are 0, 1, 2, then 2.
std::optional<std::pair<double, double>> CFont::PlatePitch(const SeriesNumbers& numbers) const {
    const Result<TextPlacement> placement = ReadPlacement();
    const QString typed = RawText(*txtString_);
    const Result<SeriesTemplate> text = ReadTypedTemplate(typed);
    if (!placement || !text)
        return std::nullopt;
    // The first plates and the last: enough to find the widest number while
    // a long series stays quick to type into.
    const std::int64_t first = std::min(numbers.Count, kPreviewPlates);
    double widest = 0.0;
    SegmentList plate;
    Extents bounds;
    for (std::int64_t i = 0; i <= first; ++i) {
        const std::int64_t index = i < first ? i : numbers.Count - 1;
        const std::int64_t number = NumberOf(numbers, index);
        // Any plate that fails to lay out leaves the dialog without a suggested pitch.
        if (LayOutPlate(Utf8ToLatin1(Expand(text.Value(), number)), placement.Value(), plate))
            return std::nullopt;
        // A plate with no real segments, or whose extents cannot be computed, does not count
        // toward the widest.
        if (RealSegmentCount(plate) > 0 && ComputeExtents(plate, bounds))
            widest = std::max(widest, bounds.Max.X - bounds.Min.X);
    }
    const double height = placement.Value().Height;
    // The number of lines is the newlines plus one; a single line gives 1.
    const auto lines = static_cast<double>(typed.count(QLatin1Char('\n')) + 1);
    auto shown = [](double value) { return std::round(value * 1e4) / 1e4; };
    // One text height of gap between columns, rounded to four decimals. For example, widest 42.3
    // and height 5 give dx 47.3; line spacing 1.5 with 2 lines gives dy 15.
    const double dx = shown(widest + height);
    const double dy = shown(layout_.LineSpacing * height * lines);
    // A huge height or spacing can overflow to infinity; no pitch is offered then.
    if (!std::isfinite(dx) || !std::isfinite(dy))
        return std::nullopt;
    return std::pair{dx, dy};
}

// Returns the failure text, or nullopt both on success and on cancel. A caller with progress must
// test progress->Cancelled to tell the two apart. The preview passes no progress, so it can never
// cancel.
std::optional<QString> CFont::LayOutGrid(const SeriesChoice& choice, const SeriesTemplate& text,
                                         std::int64_t plates, const TextPlacement& placement,
                                         SegmentList& segments, std::vector<PlateSpan>& spans,
                                         JobProgress* progress) const {
    ResetToSpare(segments);
    spans.clear();
    spans.reserve(static_cast<std::size_t>(plates));
    // Each plate in a list of its own, turned about its own anchor.
    SegmentList plate;
    // A copy of the placement whose anchor is replaced for each plate. It is always computed from
    // the original anchor, so positions do not accumulate.
    TextPlacement at = placement;
    for (std::int64_t i = 0; i < plates; ++i) {
        const std::int64_t number = NumberOf(choice.Numbers, i);
        at.Anchor = PlateAnchor(choice.Grid, placement.Anchor.X, placement.Anchor.Y, i);
        if (std::optional<QString> failure =
                LayOutPlate(LayoutText(Expand(text, number)), at, plate))
            return PlateFailure(number, *failure);
        // First is taken before AppendPlate, so it is the grid's real count so far, and Count is
        // the plate's own real segments.
        spans.push_back({number, RealSegmentCount(segments), RealSegmentCount(plate)});
        AppendPlate(segments, plate);
        // Cancel is checked only after a plate is complete, and Done counts finished plates, so
        // spans and segments always stay in step.
        if (progress) {
            if (progress->Cancelled)
                return std::nullopt;
            progress->Done = i + 1;
        }
    }
    return std::nullopt;
}

// Anything other than a readable grid choice falls back to the single text's drawing. Only the
// first kPreviewPlates plates are drawn, so the preview stays quick for a long series.
void CFont::ShowSeriesPreview(const std::optional<SeriesChoice>& choice) {
    const Result<TextPlacement> placement = ReadPlacement();
    const Result<SeriesTemplate> text = ReadTypedTemplate(RawText(*txtString_));
    if (!choice || choice->Mode != SeriesMode::Grid || !placement || !text) {
        RegenerateQuietly();
        return;
    }
    // The grid is drawn here: nothing on its way from the worker may
    // replace it.
    regeneration_->Supersede();
    view_->TravelMoves.clear();
    SegmentList grid;
    std::vector<PlateSpan> spans;
    const std::int64_t plates = std::min(choice->Numbers.Count, kPreviewPlates);
    // nullopt from LayOutGrid means every plate was laid out, because without progress it cannot
    // have cancelled.
    bool shown = !LayOutGrid(*choice, text.Value(), plates, placement.Value(), grid, spans);
    if (shown) {
        // The drawing's segments are replaced only on a full layout, and their bounds are then
        // recomputed from them.
        drawing_.Segments = std::move(grid);
        shown = ComputeExtents(drawing_.Segments, drawing_.Bounds).HasValue();
    }
    view_->Anchor = placement.Value().Anchor;
    // Travel moves are added only for a drawn grid with the checkbox on. A toolpath failure just
    // leaves them empty.
    if (shown && showTravel_->isChecked()) {
        if (const Result<Toolpath> order =
                CuttingOrder(drawing_.Segments, toolpathOptions_, ZDepthShown()))
            view_->TravelMoves = TravelMoves(drawing_.Segments, order.Value());
    }
    try {
        if (shown) {
            view_->FitView();
            view_->DrawNow();
        }
    } catch (const std::exception&) {
        // A grid whose fitting or drawing throws is treated like one that could not be laid out.
        shown = false;
    }
    // No warnings while the values are typed: a grid that cannot be shown
    // is simply not shown, and OK says why.
    if (!shown)
        pic1_->Clear();
}

// Two jobs run on a worker. The first lays out every plate and checks each one. The second plans,
// builds and writes the single program. Between them, the user may decline the findings.
void CFont::WriteSeriesGrid(const SeriesChoice& choice, const SeriesTemplate& text,
                            const GCodeParams& params, const TextPlacement& placement) {
    const std::optional<QString> path = AskProgramFile();
    if (!path)
        return;

    // The plates, the checks, the toolpath and the body are made on a
    // worker: a large series takes its time, and the user may cancel it.
    // The whole grid is one program: its strokes and reach are every plate's.
    KeepProgramEnds();
    SegmentList grid;
    std::vector<PlateSpan> spans;
    std::optional<QString> failure;
    SeriesFindings findings;
    bool cancelled = false;
    // A value returned by RunJob becomes the reason shown after kNotWritten.
    std::optional<QString> escaped =
        RunJob(QStringLiteral("Laying out the plates of the series..."), choice.Numbers.Count,
               [&](JobProgress& progress) {
                   failure = LayOutGrid(choice, text, choice.Numbers.Count, placement, grid, spans,
                                        &progress);
                   if (failure)
                       return;
                   for (std::size_t i = 0; i < spans.size(); ++i) {
                       if (progress.Cancelled)
                           break;
                       const std::string utf8 = Expand(text, spans[i].Number);
                       // PreflightFor receives the whole grid, so the plate's own width and height
                       // are set over its values below.
                       PreflightInput input = PreflightFor(params, placement.Height, utf8, grid);
                       input.CharacterByCharacter = true;
                       // Each plate's size, not the grid's.
                       DrawingReach plate;
                       // The plate's reach is widened over exactly its span of the grid, First to
                       // First+Count-1.
                       for (std::size_t k = 0; k < spans[i].Count; ++k)
                           Widen(plate, grid.Elements[spans[i].First + k]);
                       input.PlateWidth = plate.Width();
                       input.PlateHeight = plate.Height();
                       // Only the first and the last plate keep the arc radius, so arc geometry is
                       // checked twice rather than once per plate.
                       if (i != 0 && i + 1 != spans.size())
                           input.Layout.ArcRadius = 0.0;
                       findings.Add(spans[i].Number, PreflightFindings(input));
                   }
                   // Also covers a cancel inside LayOutGrid: failure stays empty, spans is short,
                   // and the loop breaks at once.
                   cancelled = progress.Cancelled;
               });
    if (escaped || failure) {
        Warn(kNotWritten + (escaped ? *escaped : *failure));
        return;
    }
    if (cancelled) {
        // Nothing has been written yet, so this is the "no file was written" message.
        Message(SeriesCancelled(0, 1, QString()));
        return;
    }
    if (!FindingsAccepted(findings.Merged()))
        return;

    // Plate by plate, each behind its comment, whatever the order. The
    // boxes are read here: widgets belong to this thread.
    const std::string header = HeaderText();
    const std::string footer = FooterText();
    std::optional<Failure> planFailure;
    std::optional<Status> written;
    std::string program;
    std::optional<double> seconds;
    escaped = RunJob(
        QStringLiteral("Writing the program of the series..."), 1, [&](JobProgress& progress) {
            // Failures of the depths, the plan or the body all go to planFailure and are shown
            // under the geometry-to-G-code heading.
            const Result<std::vector<double>> depths =
                PassDepths(params.ZDepth, toolpathOptions_.PassDepth);
            if (!depths) {
                planFailure = depths.Error();
                return;
            }
            const Result<GridPlan> plan = PlanGrid(grid, spans, toolpathOptions_.ShortestTravel,
                                                   choice.Grid.Columns, depths.Value());
            if (!plan) {
                planFailure = plan.Error();
                return;
            }
            const Result<std::string> body = BuildGridBody(params, grid, spans, plan.Value());
            if (!body) {
                planFailure = body.Error();
                return;
            }
            // Cancel is honoured only before the file is written; once writing starts, the program
            // is finished.
            if (progress.Cancelled) {
                cancelled = true;
                return;
            }
            program = ComposeProgram(header, body.Value(), footer);
            written = WriteChosenFile(*path, program);
            // Failed statistics only leave the time out of the report.
            if (const Result<ToolpathStatistics> statistics =
                    ComputeStatistics(params, grid, plan.Value().Path, toolpathOptions_.RapidRate))
                seconds = statistics.Value().Seconds;
            progress.Done = 1;
        });
    if (escaped) {
        Warn(kNotWritten + *escaped);
        return;
    }
    if (planFailure) {
        WarnFailure(kGeometryToGCodeFailureHeading, *planFailure);
        return;
    }
    if (cancelled) {
        Message(SeriesCancelled(0, 1, QString()));
        return;
    }
    // Reached only when the job went as far as writing, so written holds a value here.
    if (!*written) {
        Warn(QStringLiteral("The G-code program could not be written to\n%1\n\n%2")
                 .arg(QDir::toNativeSeparators(*path),
                      QString::fromStdString(written->Error().Description)));
        return;
    }
    // The report adds the plate count, grouped, to the single program's line count and time.
    ReportDone(WroteProgramText(QFileInfo(*path).fileName(), LineCount(program), seconds) +
               QStringLiteral(", %1 plates").arg(Grouped(choice.Numbers.Count)));
    SaveSettings();
}

// Works in four steps: layout and checks, then the file checks, then one replace question, then
// writing. Returns false only when that question is answered No, which reopens the dialog.
bool CFont::WriteSeriesFiles(const SeriesChoice& choice, const SeriesTemplate& text,
                             const GCodeParams& params, const TextPlacement& placement) {
    // A relative pattern lies beside the last program, never in whatever
    // folder the window was started from.
    const Result<SeriesTemplate> pattern =
        ReadTypedTemplate(PlacedPattern(choice.Pattern, PatternFolder(cDlg_.FileName)));
    if (!pattern) {
        Warn(kNotWritten + QString::fromStdString(pattern.Error().Description));
        return true;
    }
    const std::int64_t count = choice.Numbers.Count;
    // latin1Text is what is laid out, and fileName is the path of a plate's program, expanded from
    // the pattern with the plate's number.
    auto latin1Text = [&](std::int64_t number) { return LayoutText(Expand(text, number)); };
    auto fileName = [&](std::int64_t number) { return ExpandTyped(pattern.Value(), number); };

    // Every plate is laid out before a file is touched: a plate that cannot
    // be made leaves all the files as they were. Each program is made again
    // as it is written, so that only one plate is held at a time. The work
    // runs on a worker, behind a progress dialog with Cancel.
    // Characters are checked on every plate, the geometry (reach, arc) on
    // the first and the last.
    KeepProgramEnds();
    SeriesFindings findings;
    std::optional<QString> failure;
    bool cancelled = false;
    std::optional<QString> escaped =
        RunJob(QStringLiteral("Laying out the plates of the series..."), count,
               [&](JobProgress& progress) {
                   SegmentList plate;
                   for (std::int64_t i = 0; i < count; ++i) {
                       if (progress.Cancelled) {
                           cancelled = true;
                           return;
                       }
                       const std::int64_t number = NumberOf(choice.Numbers, i);
                       if (std::optional<QString> laid =
                               LayOutPlate(latin1Text(number), placement, plate)) {
                           failure = PlateFailure(number, *laid);
                           return;
                       }
                       const std::string utf8 = Expand(text, number);
                       PreflightInput input = PreflightFor(params, placement.Height, utf8, plate);
                       input.CharacterByCharacter = true;
                       // Middle plates are checked for characters only. Their arc radius and reach
                       // are zeroed, so geometry is judged on the first and the last plate.
                       if (i != 0 && i + 1 != count) {
                           input.Layout.ArcRadius = 0.0;
                           input.ReachX = input.ReachY = 0.0;
                       }
                       findings.Add(number, PreflightFindings(input));
                       progress.Done = i + 1;
                   }
               });
    if (escaped || failure) {
        Warn(kNotWritten + (escaped ? *escaped : *failure));
        return true;
    }
    if (cancelled) {
        Message(SeriesCancelled(0, count, QString()));
        return true;
    }
    if (!FindingsAccepted(findings.Merged()))
        return true;

    // Two plates never write one file, whatever links lie between them; and
    // one question for the whole series, not one per file.
    std::optional<std::pair<std::size_t, std::size_t>> shared;
    std::int64_t existing = 0;
    QString firstExisting;
    escaped = RunJob(
        QStringLiteral("Checking the files of the series..."), count, [&](JobProgress& progress) {
            // Names are compared as the file system's bytes, so two numbers that expand to the
            // same encoded name are caught. The pair holds the indices of the two plates.
            shared = FirstSharedFile(static_cast<std::size_t>(count), [&](std::size_t i) {
                return QFile::encodeName(
                           fileName(NumberOf(choice.Numbers, static_cast<std::int64_t>(i))))
                    .toStdString();
            });
            if (shared)
                return;
            for (std::int64_t i = 0; i < count; ++i) {
                if (progress.Cancelled) {
                    cancelled = true;
                    return;
                }
                const QString path = fileName(NumberOf(choice.Numbers, i));
                // The counter goes up for every existing file, but only the first one's path is
                // kept for the question.
                if (QFileInfo::exists(path) && existing++ == 0)
                    firstExisting = path;
                progress.Done = i + 1;
            }
        });
    if (escaped) {
        Warn(kNotWritten + *escaped);
        return true;
    }
    if (shared) {
        const auto number = [&](std::size_t i) {
            return QString::number(NumberOf(choice.Numbers, static_cast<std::int64_t>(i)));
        };
        Warn(kNotWritten +
             QStringLiteral("Plates %1 and %2 would be written to the same file:\n%3")
                 .arg(number(shared->first), number(shared->second),
                      QDir::toNativeSeparators(fileName(
                          NumberOf(choice.Numbers, static_cast<std::int64_t>(shared->second))))));
        return true;
    }
    if (cancelled) {
        Message(SeriesCancelled(0, count, QString()));
        return true;
    }
    // A No returns false, and ConvertSeries shows the dialog again.
    if (existing > 0 && !prompts_.AskYesNo(ReplaceQuestion(existing, count, firstExisting)))
        return false;

    // The programs are made and written on a worker too; the header and the
    // footer are read from their boxes here, once: widgets belong to this
    // thread.
    const std::string header = HeaderText();
    const std::string footer = FooterText();
    std::optional<QString> stopped;
    std::int64_t written = 0;
    escaped = RunJob(
        QStringLiteral("Writing the files of the series..."), count, [&](JobProgress& progress) {
            SegmentList plate;
            // Each plate is laid out again here, so only one plate's segments are held at a time.
            for (std::int64_t i = 0; i < count; ++i) {
                if (progress.Cancelled)
                    return;
                const std::int64_t number = NumberOf(choice.Numbers, i);
                const QString path = fileName(number);
                if (std::optional<QString> laid =
                        LayOutPlate(latin1Text(number), placement, plate)) {
                    // i is passed as the count written, because plates 0 to i-1 were written
                    // before plate i failed.
                    stopped = SeriesStopped(number, path, *laid, i);
                    return;
                }
                const Result<std::string> program = ProgramFor(params, plate, header, footer);
                if (!program) {
                    // The heading is built with an explicit length, so its characters do not need
                    // a terminating null.
                    const QString heading = QString::fromLatin1(
                        kGeometryToGCodeFailureHeading.data(),
                        static_cast<qsizetype>(kGeometryToGCodeFailureHeading.size()));
                    stopped = SeriesStopped(number, path,
                                            heading + QStringLiteral("\r\n") +
                                                QString::fromStdString(program.Error().Description),
                                            i);
                    return;
                }
                if (const Status done = WriteChosenFile(path, program.Value()); !done) {
                    stopped = SeriesStopped(number, path,
                                            QString::fromStdString(done.Error().Description), i);
                    return;
                }
                // written advances only after a plate's file is complete, so it always counts
                // whole files.
                written = i + 1;
                progress.Done = written;
            }
        });
    if (escaped) {
        // The plate at index written was the one in progress when the job ended.
        Warn(SeriesStopped(NumberOf(choice.Numbers, written),
                           fileName(NumberOf(choice.Numbers, written)), *escaped, written));
        return true;
    }
    if (stopped) {
        Warn(*stopped);
        return true;
    }
    // written short of count without a stop means Cancel. The last complete file is the one at
    // index written-1.
    if (written < count) {
        Message(SeriesCancelled(
            written, count,
            written > 0 ? fileName(NumberOf(choice.Numbers, written - 1)) : QString()));
        return true;
    }
    // A single plate reports one name; more report the count and the first and last file names.
    const QString firstName = QFileInfo(fileName(NumberOf(choice.Numbers, 0))).fileName();
    const QString lastName = QFileInfo(fileName(NumberOf(choice.Numbers, count - 1))).fileName();
    ReportDone(
        count == 1
            ? QStringLiteral("Wrote %1").arg(firstName)
            : QStringLiteral("Wrote %1 files, %2 to %3").arg(Grouped(count), firstName, lastName));
    SaveSettings();
    return true;
}
