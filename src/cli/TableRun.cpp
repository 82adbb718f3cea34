/*
 * Turns the rows of a CSV table into plates and converts them. The options are checked first. The
 * job's text is then read as a template over the table's columns, and TablePlates gives one row
 * plate per chosen row. Each row becomes a Plate, placed either at its own grid anchor or at the
 * job's anchor. A V-carve hands all plates to ConvertCarveSeries. A grid lays them out as one
 * program and converts it once. Otherwise every row is laid out and checked before any row's file
 * is converted. Failures in layout or conversion name the row.
 */
#include <CLI/CLI.hpp>

#include <algorithm>

#include "base/CsvTable.h"
#include "cli/Conversion.h"
#include "cli/Plates.h"
#include "job/TablePlates.h"
#include "platform/OutputFile.h"
#include "toolpath/SeriesGrid.h"
#include "toolpath/TableRows.h"
#include "toolpath/TableTemplate.h"

namespace {

// The table named by --table, its warnings printed.
CsvTable ReadTable(const std::string& path, std::ostream& err) {
    // A file that cannot be read fails with its own description; a table that does not parse fails
    // with the path in front.
    Result<std::string> bytes = ReadWholeFile(path);
    if (!bytes)
        throw CommandFailure(bytes.Error().Description);
    Result<CsvTable> table = ReadCsvTable(bytes.Value());
    if (!table)
        throw CommandFailure(path + ": " + table.Error().Description);
    // Warnings do not stop the run: each is printed with the path, and the table is still used.
    for (const std::string& warning : table.Value().Warnings)
        err << "warning: " << path << ": " << warning << '\n';
    return std::move(table).Value();
}

}  // namespace

int RunTable(const CLI::App& app, const Options& options, const std::string& toolFolder,
             std::ostream& out, std::ostream& err) {
    // Either option alone marks a grid, so giving just one of them (say --pitch 20,10 without
    // --grid) is refused rather than ignored.
    const bool grid = !options.grid.empty() || !options.pitch.empty();
    if (grid && (options.grid.empty() || options.pitch.empty()))
        throw UsageError("--grid and --pitch go together");
    if (grid)
        CheckPitch(options.pitch);
    const std::vector<RowRange> rows = Given(app, "--rows")
                                           ? UsageUnless(ParseRowChoice(options.rows), "--rows")
                                           : std::vector<RowRange>{};
    // Without --series the counter starts at 1 and steps by 1.
    const SeriesNumbers counter = Given(app, "--series")
                                      ? UsageUnless(ParseTableCounter(options.series), "--series")
                                      : SeriesNumbers{.Start = 1, .Count = 1, .Step = 1};
    const CsvTable table = ReadTable(options.table, err);
    // The pattern is parsed against the table's columns, so its placeholders may name a column as
    // well as {n}.
    const FilePattern files =
        UsageUnless(ParseFilePattern(options.outputFile, table.Columns), "-o");
    const bool perPlate = HasPlaceholder(files.Name);
    // Exactly one destination is allowed: placeholders together with a grid is an error, and so is
    // neither of them.
    if (perPlate == grid) {
        throw UsageError(perPlate ? "a table's plates go either to files named by -o's "
                                    "placeholders or to a grid, not both"
                                  : "a table needs -o with a placeholder such as {n} or a "
                                    "column's (a file per row) or --grid COLUMNS --pitch DX,DY");
    }
    if (perPlate && (!options.svgFile.empty() || !options.dxfFile.empty()))
        throw UsageError("a file per row takes no --svg or --dxf");
    const CommandJob job = ResolveJob(app, options, toolFolder);
    WarnOfText(job, err);
    // The job's text is read as a template over the columns, so each row fills it with its own
    // values.
    const TableTemplate text =
        UsageUnless(ParseTableTemplate(job.Work.Utf8Text, table.Columns), "the text");
    // The file pattern is handed over only for a file per row; a grid passes null.
    const std::vector<RowPlate> rowPlates = UsageUnless(
        TablePlates(table, rows, text, counter, perPlate ? &files : nullptr), "--table");

    std::vector<std::string> utf8Texts;
    std::vector<std::int64_t> rowNumbers;
    std::vector<Plate> plates;
    utf8Texts.reserve(rowPlates.size());
    rowNumbers.reserve(rowPlates.size());
    plates.reserve(rowPlates.size());
    // A layout is parsed only for a grid; otherwise the default one is never read.
    const SeriesGrid layout =
        grid ? UsageUnless(ParseGridPitch(options.grid, options.pitch), "--grid/--pitch")
             : SeriesGrid{};
    // Entry i of each vector comes from rowPlates[i], so the vectors stay parallel. Outside a grid
    // every plate sits at the job's anchor with Z 0, since each plate goes to its own file; in a
    // grid, PlateAnchor places plate i from the layout.
    for (std::size_t i = 0; i < rowPlates.size(); ++i) {
        const RowPlate& row = rowPlates[i];
        utf8Texts.push_back(row.Utf8Text);
        rowNumbers.push_back(row.Row);
        // In a grid every plate starts with a comment naming its row.
        plates.push_back(
            {job.Work.TextFont.TextFor(row.Utf8Text),
             grid ? PlateAnchor(layout, job.Work.Placement.Anchor.X, job.Work.Placement.Anchor.Y,
                                static_cast<std::int64_t>(i))
                  : Point3D{job.Work.Placement.Anchor.X, job.Work.Placement.Anchor.Y, 0.0},
             grid ? "(row " + std::to_string(row.Row) + ")\r\n" : std::string()});
    }
    // A V-carve takes its own path and returns. File paths are passed only per row, since a grid
    // writes one program to -o. The findings name rows, and RowName labels each plate by its row
    // and line.
    if (job.Work.Cut.Kind == CutKind::VCarve) {
        std::vector<std::string> files;
        if (!grid) {
            for (const RowPlate& row : rowPlates)
                files.push_back(row.Path);
        }
        ConvertCarveSeries(
            options, job, plates,
            {utf8Texts, rowNumbers, files, true,
             [&rowPlates](std::size_t i) { return RowName(rowPlates[i].Row, rowPlates[i].Line); },
             "table"},
            out, err);
        return 0;
    }
    // A program is written when -o is given or when neither --svg nor --dxf is; only then are the
    // grid's plates checked here.
    const bool program =
        (options.svgFile.empty() && options.dxfFile.empty()) || !options.outputFile.empty();
    if (grid) {
        if (program) {
            // The whole drawing is laid out once; each plate's box is read
            // from its part of it.
            std::vector<PlateSpan> spans;
            SegmentList whole;
            try {
                // LayOutPlates appends one span per plate it lays out, so on a failure
                // spans.size() is the index of the plate that failed.
                whole = LayOutPlates(job, plates, &spans);
            } catch (const CommandFailure& failure) {
                // The plates laid out before the failure each have a span.
                const RowPlate& row = rowPlates[std::min(spans.size(), rowPlates.size() - 1)];
                throw CommandFailure(RowName(row.Row, row.Line) + ": " + failure.what() +
                                     "; nothing was written");
            }
            // Each plate's box is widened by just the segments of its span, while every plate is
            // given the whole program's stroke count and reach.
            std::vector<DrawingReach> plateBoxes(plates.size());
            for (std::size_t i = 0; i < spans.size(); ++i) {
                for (std::size_t s = 0; s < spans[i].Count; ++s)
                    Widen(plateBoxes[i], whole.Elements[spans[i].First + s]);
            }
            const std::vector<PreflightFinding> findings = SeriesPreflight(
                job, utf8Texts, rowNumbers,
                std::vector<std::size_t>(plates.size(), RealSegmentCount(whole)),
                std::vector<DrawingReach>(plates.size(), ReachOf(whole)), plateBoxes, true);
            RefuseUnderStrict(job, findings, err);
            PrintFindings(findings, err);
        }
        // series is passed as true, so Convert does not check the plates itself; layout.Columns
        // passes the grid's column count.
        Convert(options, job, plates, options.outputFile, out, err, true, layout.Columns);
        return 0;
    }
    // Every row must lay out before any file is written.
    std::vector<std::size_t> strokes(plates.size());
    std::vector<DrawingReach> reaches(plates.size());
    // Each row is laid out alone for its stroke count and reach; a failure stops the run with the
    // row named before any file exists.
    for (std::size_t i = 0; i < plates.size(); ++i) {
        try {
            const SegmentList drawing = LayOutPlates(job, {plates[i]});
            strokes[i] = RealSegmentCount(drawing);
            reaches[i] = ReachOf(drawing);
        } catch (const CommandFailure& failure) {
            throw CommandFailure(RowName(rowPlates[i].Row, rowPlates[i].Line) + ": " +
                                 failure.what() + "; nothing was written");
        }
    }
    const std::vector<PreflightFinding> findings =
        SeriesPreflight(job, utf8Texts, rowNumbers, strokes, reaches, reaches, true);
    RefuseUnderStrict(job, findings, err);
    PrintFindings(findings, err);
    // Files are written in row order. A failure on the first row means no file was written; a
    // later failure leaves the files before it complete.
    for (std::size_t i = 0; i < plates.size(); ++i) {
        const std::string& path = rowPlates[i].Path;
        try {
            Convert(options, job, {plates[i]}, path, out, err, true);
        } catch (const CommandFailure& failure) {
            throw CommandFailure(RowName(rowPlates[i].Row, rowPlates[i].Line) + " (" + path +
                                 "): " + failure.what() +
                                 (i == 0 ? ". No file of the table was written."
                                         : "; the files before it are complete"));
        }
    }
    return 0;
}
