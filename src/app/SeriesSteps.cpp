/*
 * Carries out the layout and checking steps of a series, for numbered plates and for a table's
 * rows alike, through two shared templates. LayOutGridOf lays each plate out at its grid anchor
 * and appends its real segments to one grid list. For each plate it records a PlateSpan holding
 * the plate's number, its first segment in the grid and its segment count. GridFindingsOf then
 * reads those spans back to box each plate and run the preflight on each plate's text, gathering
 * the results in SeriesFindings. The number and row versions differ only in the lambdas they pass
 * for the text, the number, the failure wording and where the arc is checked.
 */
#include "app/SeriesSteps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "app/Regeneration.h"
#include "app/SeriesMessages.h"
#include "app/SeriesTexts.h"
#include "app/StatusText.h"
#include "base/Latin1.h"
#include "font/Layout.h"
#include "font/Rotation.h"
#include "gcode/SeriesFindings.h"
#include "job/Check.h"
#include "platform/OutputFile.h"
#include "toolpath/SeriesGrid.h"
#include "toolpath/TableRows.h"
#include "toolpath/TableTemplate.h"

namespace {

// The text as the job's font reads it: Latin-1 for a character file.
std::string FontText(const Job& job, const std::string& utf8) {
    // When the font has outlines the UTF-8 text is handed over as it is; otherwise it is converted
    // to Latin-1 first.
    return job.TextFont.Outlines() != nullptr ? utf8 : Utf8ToLatin1(utf8);
}

// Appends the real segments of one plate's drawing behind those of the
// plates before it.
void AppendPlate(SegmentList& segments, const SegmentList& plate) {
    // The grid must already hold one element past its real segments. pop_back drops it, only the
    // plate's first `count` elements are copied in, and a default element is put back. Each append
    // therefore leaves the list ending the way it began.
    const std::size_t count = RealSegmentCount(plate);
    segments.Elements.pop_back();
    segments.Elements.insert(segments.Elements.end(), plate.Elements.begin(),
                             plate.Elements.begin() + static_cast<std::ptrdiff_t>(count));
    segments.Elements.emplace_back();
}

// Lays out `plates` plates one after the other in `grid`, plate i of text
// textOf(i) at its grid anchor; a failure is worded by failed(i, why).
template <class TextOf, class NumberOfPlate, class Failed>
std::optional<QString> LayOutGridOf(const Job& job, const SeriesGrid& layout, std::int64_t plates,
                                    TextOf textOf, NumberOfPlate numberOf, Failed failed,
                                    SegmentList& grid, std::vector<PlateSpan>& spans,
                                    JobProgress* progress) {
    // The grid and the spans are emptied first, so the first span starts at segment 0. After a
    // cancel or a failure, `spans` holds fewer entries than were reserved.
    ResetToSpare(grid);
    spans.clear();
    spans.reserve(static_cast<std::size_t>(plates));
    const Point3D& anchor = job.Placement.Anchor;
    // Each plate in a list of its own, turned about its own anchor.
    SegmentList plate;
    for (std::int64_t i = 0; i < plates; ++i) {
        // A cancel returns no failure text; the grid and spans keep the plates laid out before it.
        if (CancelRequested(progress))
            return std::nullopt;
        const Point3D at = PlateAnchor(layout, anchor.X, anchor.Y, i);
        // One plate that cannot be laid out stops the whole series, and the caller's `failed`
        // words the failure, for example under "Plate 7:".
        if (std::optional<QString> failure = LayOutSeriesPlate(job, textOf(i), at, plate))
            return failed(i, *failure);
        // The span is recorded before the append, so First is the grid's real count before this
        // plate. For example, plates of 40 and 35 segments give spans starting at 0 and at 40.
        spans.push_back({numberOf(i), RealSegmentCount(grid), RealSegmentCount(plate)});
        AppendPlate(grid, plate);
        if (progress != nullptr)
            progress->Done = i + 1;
    }
    return std::nullopt;
}

// A grid's findings, plate i of text textOf(i); the arc is looked at only
// on the plates arcOn(i) says.
template <class TextOf, class ArcOn>
std::vector<PreflightFinding> GridFindingsOf(const Job& job, const SegmentList& grid,
                                             const std::vector<PlateSpan>& spans, TextOf textOf,
                                             ArcOn arcOn, SeriesFindings findings,
                                             JobProgress* progress) {
    // The whole grid is one program: its strokes and reach are every
    // plate's, the same for each, so they are measured once.
    const std::size_t strokes = RealSegmentCount(grid);
    // The whole grid's reach is measured once, outside the loop.
    const DrawingReach reach = ReachOf(grid);
    for (std::size_t i = 0; i < spans.size(); ++i) {
        if (CancelRequested(progress))
            return {};
        // The plate's own box is widened over its span of the grid elements only.
        DrawingReach plate;
        for (std::size_t k = 0; k < spans[i].Count; ++k)
            Widen(plate, grid.Elements[spans[i].First + k]);
        // The input refers to the text: it is held while the input lives.
        const std::string utf8 = textOf(i);
        // Each plate is checked against the whole grid's stroke count and reach, but with its own
        // box and its own text.
        PreflightInput input = JobPreflight(job, utf8, strokes, reach, plate);
        input.CharacterByCharacter = true;
        // Setting the radius to 0 here turns the arc check off for this plate only, because
        // `input` is made afresh in each round.
        if (!arcOn(i))
            input.Layout.ArcRadius = 0.0;
        // Each plate's findings are keyed by its span's Number, and Merged joins them once the
        // loop has finished.
        findings.Add(spans[i].Number, PreflightFindings(input));
    }
    return findings.Merged();
}

QString RowFailure(const RowPlate& row, const QString& failure) {
    QString name = QString::fromStdString(RowName(row.Row, row.Line));
    name[0] = name[0].toUpper();
    return name + QStringLiteral(":\r\n") + failure;
}

}  // namespace

std::int64_t NumberOf(const SeriesNumbers& numbers, std::int64_t index) {
    return PlateNumber(numbers, index).Value();
}

std::optional<QString> LayOutSeriesPlate(const Job& job, const std::string& utf8,
                                         const Point3D& anchor, SegmentList& plate) {
    const TextPlacement& at = job.Placement;
    // Layout comes first and turning second. The plate is laid out level at the anchor, then
    // rotated about that same anchor by the placement's angle. Each step's failure comes back as
    // its own warning text.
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
    // The same number feeds the plate's text, its span's Number and its failure wording.
    const auto number = [&](std::int64_t i) { return NumberOf(choice.Numbers, i); };
    return LayOutGridOf(
        job, choice.Grid, plates, [&](std::int64_t i) { return Expand(text, number(i)); }, number,
        [&](std::int64_t i, const QString& why) { return PlateFailure(number(i), why); }, grid,
        spans, progress);
}

std::vector<PreflightFinding> GridFindings(const Job& job, const SeriesTemplate& text,
                                           const SegmentList& grid,
                                           const std::vector<PlateSpan>& spans,
                                           JobProgress* progress) {
    // arcOn is true for index 0 and for the last index, so when there is only one span both cases
    // are the same plate.
    return GridFindingsOf(
        job, grid, spans, [&](std::size_t i) { return Expand(text, spans[i].Number); },
        [&](std::size_t i) { return i == 0 || i + 1 == spans.size(); }, SeriesFindings(), progress);
}

std::vector<PreflightFinding> PlateFindings(const Job& job, const std::string& utf8,
                                            const SegmentList& plate, bool firstOrLast) {
    // A plate that is neither first nor last is passed an empty DrawingReach and has its arc
    // radius set to 0. Only its own box and its characters are then weighed.
    const DrawingReach box = ReachOf(plate);
    PreflightInput input =
        JobPreflight(job, utf8, RealSegmentCount(plate), firstOrLast ? box : DrawingReach{}, box);
    input.CharacterByCharacter = true;
    if (!firstOrLast)
        input.Layout.ArcRadius = 0.0;
    return PreflightFindings(input);
}

Result<CsvTable> LoadSeriesTable(const QString& path) {
    // The dialog reads the table as its path is typed, on the window's
    // thread: a FIFO or a device would hang it, so only a regular file is
    // read, and a huge one would freeze it, so its size is looked at first.
    const QFileInfo info(path);
    // A path that does not exist passes both tests and fails later in ReadWholeFile, whose failure
    // is returned as it is.
    if (info.exists() && !info.isFile()) {
        return Failure{QDir::toNativeSeparators(path).toStdString() +
                       " is not a regular file, so it is not read as a table"};
    }
    if (info.exists() && info.size() > kMaxWindowTableBytes) {
        // Sizes are rounded up to whole KB: 1,048,577 bytes become (1,048,577 + 1023) / 1024 =
        // 1025. The limit itself reads as 1024.
        const auto kilobytes = [](qint64 bytes) { return Grouped((bytes + 1023) / 1024); };
        return Failure{(QDir::toNativeSeparators(path) +
                        QStringLiteral(" is %1 KB: the window reads a table of up to %2 KB (some "
                                       "20,000 short rows), so that the series dialog stays "
                                       "quick. Split the table, or make its plates with "
                                       "tracelyne-cli --table.")
                            .arg(kilobytes(info.size()), kilobytes(kMaxWindowTableBytes)))
                           .toStdString()};
    }
    // The path is handed to the byte reader in QFile::encodeName's local 8-bit file name form.
    const Result<std::string> bytes = ReadWholeFile(QFile::encodeName(path).toStdString());
    if (!bytes)
        return bytes.Error();
    Result<CsvTable> table = ReadCsvTable(bytes.Value());
    // Only a CSV failure gets the path in front of it; a read failure already comes back from
    // ReadWholeFile as it is.
    if (!table)
        return Failure{QDir::toNativeSeparators(path).toStdString() + ": " +
                       table.Error().Description};
    return table;
}

Result<std::vector<RowPlate>> ChosenRowPlates(const CsvTable& table, const SeriesChoice& choice,
                                              const QString& text, const QString& patternFolder) {
    std::vector<RowRange> rows;
    // A blank row choice leaves `rows` empty, which TablePlates is given as all rows.
    if (!choice.Rows.trimmed().isEmpty()) {
        Result<std::vector<RowRange>> read = ParseRowChoice(choice.Rows.toStdString());
        if (!read)
            return Failure{"The rows: " + read.Error().Description + "."};
        rows = std::move(read).Value();
    }
    const Result<TableTemplate> plate = ParseTableTemplate(text.toStdString(), table.Columns);
    if (!plate)
        return Failure{"The text: " + plate.Error().Description + "."};
    std::optional<FilePattern> files;
    // Only a file per plate needs a pattern. It must be typed and must hold a placeholder, so that
    // each row gets a file of its own.
    if (choice.Mode == SeriesMode::FilePerPlate) {
        if (choice.Pattern.trimmed().isEmpty())
            return Failure{
                "Choose a file name for the plates (Browse...), with a column's placeholder "
                "such as {Name} or {n} where the rows' values go."};
        // The pattern is placed in the folder and may be given ".nc" before it is parsed, and the
        // columns it names are checked against the table.
        Result<FilePattern> pattern = ParseFilePattern(
            PlacedPattern(choice.Pattern, patternFolder).toStdString(), table.Columns);
        if (!pattern)
            return Failure{"The file name: " + pattern.Error().Description + "."};
        if (!HasPlaceholder(pattern.Value().Name))
            return Failure{
                "The file name must hold a column's placeholder such as {Name}, or {n}, so "
                "that every row has a file of its own."};
        files = std::move(pattern).Value();
    }
    // Rows are numbered from 1 in steps of 1, and `files` is passed as null unless there is a file
    // per plate.
    Result<std::vector<RowPlate>> plates =
        TablePlates(table, rows, plate.Value(), SeriesNumbers{.Start = 1, .Count = 1, .Step = 1},
                    files ? &*files : nullptr);
    if (!plates)
        return Failure{"The table's plates: " + plates.Error().Description + "."};
    return plates;
}

std::optional<QString> LayOutRowGrid(const Job& job, const std::vector<RowPlate>& rows,
                                     const SeriesGrid& layout, std::size_t plates,
                                     SegmentList& grid, std::vector<PlateSpan>& spans,
                                     JobProgress* progress) {
    const auto row = [&](std::int64_t i) -> const RowPlate& {
        return rows[static_cast<std::size_t>(i)];
    };
    // At most rows.size() plates are laid out, so a larger `plates` never indexes past the rows.
    // Each span's Number is its row's Row.
    return LayOutGridOf(
        job, layout, static_cast<std::int64_t>(std::min(plates, rows.size())),
        [&](std::int64_t i) { return row(i).Utf8Text; }, [&](std::int64_t i) { return row(i).Row; },
        [&](std::int64_t i, const QString& why) { return RowFailure(row(i), why); }, grid, spans,
        progress);
}

std::vector<PreflightFinding> RowGridFindings(const Job& job, const std::vector<RowPlate>& rows,
                                              const SegmentList& grid,
                                              const std::vector<PlateSpan>& spans,
                                              JobProgress* progress) {
    // Every row is checked for the arc, unlike a numbered grid, and the findings are worded with
    // "Row" and "Rows".
    return GridFindingsOf(
        job, grid, spans, [&](std::size_t i) { return rows[i].Utf8Text; },
        [](std::size_t) { return true; }, SeriesFindings("Row", "Rows"), progress);
}

QString RowPlateFailure(const RowPlate& row, const QString& failure) {
    return RowFailure(row, failure);
}
