/*
 * Writes a converted job to its outputs: a G-code program to a file or standard output, SVG and
 * DXF drawings, and statistics and preflight findings on the error stream. Convert handles stroke
 * jobs and ConvertCarve a single V-carve job. ConvertCarveSeries handles a V-carved series or
 * table, as one grid program or one file per plate. SeriesPreflight and CheckPitch serve series
 * handling. Wherever findings are checked here, RefuseUnderStrict runs before the output is
 * opened, and each program write goes through WriteOutput, so a failure partway through on
 * standard output is reported as an incomplete program.
 */
#include "cli/Plates.h"

#include <cstddef>
#include <new>

#include "cli/Conversion.h"
#include "cli/OptionNumber.h"
#include "gcode/GCodeBody.h"
#include "gcode/SeriesFindings.h"
#include "job/Carve.h"
#include "platform/OutputFile.h"

namespace {

// An empty path sends the program to `out`; otherwise the file is opened through OutputFile, and a
// failure to open it becomes a CommandFailure before anything is written.
ProgramOutput OpenOutput(const std::string& path, std::ostream& out) {
    if (path.empty())
        return ProgramOutput(out);
    Result<OutputFile> file = OutputFile::Open(path);
    if (!file)
        throw CommandFailure(file.Error().Description);
    return ProgramOutput(std::move(file).Value());
}

// Writes the output with `write`, then finishes it. A failure after part of
// the program reached standard output says so: what is there must not be
// taken for a whole program.
template <class Write>
void WriteOutput(ProgramOutput& output, Write write) {
    try {
        write();
        // Finish is inside the try, so a failure while finishing is handled exactly like a failure
        // while writing.
        if (const Status finished = output.Finish(); !finished)
            throw CommandFailure(finished.Error().Description);
    } catch (const CommandFailure& failure) {
        // For a file the failure is rethrown unchanged; only output on standard output needs the
        // warning that a partial program is already there.
        if (!output.SentToStandardOutput())
            throw;
        throw CommandFailure(std::string(failure.what()) +
                             "; standard output holds an incomplete program");
    } catch (const std::bad_alloc&) {
        if (!output.SentToStandardOutput())
            throw;
        throw CommandFailure("out of memory; standard output holds an incomplete program");
    }
}

}  // namespace

void Convert(const Options& options, const CommandJob& job, const std::vector<Plate>& plates,
             const std::string& outputPath, std::ostream& out, std::ostream& err, bool series,
             std::int64_t gridColumns, const std::vector<PreflightFinding>& extra) {
    // With --segments, the strict refusal and the printed findings cover only the `extra`
    // findings; no preflight of the layout is done.
    if (options.segmentsOnly) {
        RefuseUnderStrict(job, extra, err);
        PrintFindings(extra, err);
        ProgramOutput output = OpenOutput(outputPath, out);
        WriteOutput(output, [&] { StreamSegmentLines(job, plates, output); });
        return;
    }
    // With no --svg or --dxf the program is always written; with either, it is written only when
    // an output path is given. For example, --svg a.svg alone writes just the drawing, and adding
    // -o p.nc writes both.
    const bool exports = !options.svgFile.empty() || !options.dxfFile.empty();
    const bool program = !exports || !outputPath.empty();
    std::size_t strokes = 0;
    DrawingReach reach;
    // Under --strict, a job that is not a series is laid out once here only to count strokes and
    // reach, so the refusal comes before any output; a series skips this step.
    if (!series && job.Strict) {
        std::vector<PreflightFinding> findings = extra;
        if (program) {
            const SegmentList segments = LayOutPlates(job, plates);
            for (PreflightFinding& finding : PreflightFindings(JobPreflight(
                     job, job.Work.Utf8Text, RealSegmentCount(segments), ReachOf(segments))))
                findings.push_back(std::move(finding));
        }
        RefuseUnderStrict(job, findings, err);
    }
    // A plain program in drawn order, with no exports and no statistics, is streamed;
    // StreamProgram returns the stroke count and fills `reach` for the findings printed at the
    // end.
    if (program && !exports && !job.Work.Toolpath.ShortestTravel && !options.stats) {
        ProgramOutput output = OpenOutput(outputPath, out);
        WriteOutput(output, [&] { strokes = StreamProgram(job, plates, output, reach); });
    } else {
        std::vector<PlateSpan> spans;
        // Otherwise the whole segment list is kept, because shortest travel, exports, statistics
        // and the grid all need it, and `spans` records where each plate's segments lie.
        const SegmentList segments = LayOutPlates(job, plates, &spans);
        // A grid is cut plate by plate, each behind its comment.
        std::optional<GridPlan> plan;
        // A grid is planned only when gridColumns is above 0; if PlanGrid fails, the error is
        // reported under the geometry-to-G-code heading.
        if (gridColumns > 0) {
            Result<GridPlan> planned = PlanGrid(segments, spans, job.Work.Toolpath.ShortestTravel,
                                                gridColumns, job.Depths);
            if (!planned)
                throw CommandFailure(std::string(kGeometryToGCodeFailureHeading) + " " +
                                     planned.Error().Description);
            plan = std::move(planned).Value();
        }
        // With a grid, the plan's path also drives the exports and the statistics, so they match
        // the program.
        const Toolpath toolpath = plan ? plan->Path : MakeToolpath(job, segments);
        strokes = RealSegmentCount(segments);
        reach = ReachOf(segments);
        if (program) {
            ProgramOutput output = OpenOutput(outputPath, out);
            WriteOutput(output, [&] {
                if (plan)
                    WriteGridProgram(job, segments, plates, *plan, output);
                else
                    WriteProgram(job, segments, toolpath, output);
            });
        }
        // The last argument picks the format: true writes SVG, false writes DXF.
        if (!options.svgFile.empty())
            WriteExport(job, segments, toolpath, options.svgFile, true);
        if (!options.dxfFile.empty())
            WriteExport(job, segments, toolpath, options.dxfFile, false);
        if (options.stats)
            PrintStatistics(job, segments, toolpath, err);
    }
    // A series prints no findings here; otherwise the layout findings use the strokes and reach
    // from whichever branch ran.
    if (!series) {
        PrintFindings(extra, err);
        if (program)
            PrintFindings(PreflightFindings(JobPreflight(job, job.Work.Utf8Text, strokes, reach)),
                          err);
    }
}

namespace {

// The carve's drawings and statistics, as asked for.
void ReportCarve(const Options& options, const CommandJob& job, const CarvedPlates& carved,
                 std::ostream& err) {
    // As in Convert, true writes SVG and false writes DXF, here from the carved plates.
    if (!options.svgFile.empty())
        WriteCarveExport(job, carved, options.svgFile, true);
    if (!options.dxfFile.empty())
        WriteCarveExport(job, carved, options.dxfFile, false);
    if (options.stats)
        PrintCarveStatistics(job, carved.Paths, err);
}

// The same rule as `program` in Convert, but read from options.outputFile instead of a path that
// is passed in.
bool WritesProgram(const Options& options) {
    return (options.svgFile.empty() && options.dxfFile.empty()) || !options.outputFile.empty();
}

}  // namespace

void ConvertCarve(const Options& options, const CommandJob& job, const std::vector<Plate>& plates,
                  std::ostream& out, std::ostream& err,
                  const std::vector<PreflightFinding>& extra) {
    // Carving comes first, so the findings about carved paths and figures are complete before the
    // strict refusal and before anything is written.
    const CarvedPlates carved = CarveEachPlate(job, plates);
    // The machine's values matter only to a program; the letters' size to
    // the drawings too.
    std::vector<PreflightFinding> findings = extra;
    if (WritesProgram(options)) {
        for (PreflightFinding& finding : PreflightFindings(CarvePreflight(job, carved.Paths)))
            findings.push_back(std::move(finding));
    }
    // The figure findings are gathered for each plate, whether or not a program is written.
    for (const CarveFigures& figures : carved.Figures) {
        for (PreflightFinding& finding : CarveFindings(job.Work, figures))
            findings.push_back(std::move(finding));
    }
    RefuseUnderStrict(job, findings, err);
    if (WritesProgram(options)) {
        ProgramOutput output = OpenOutput(options.outputFile, out);
        WriteOutput(output, [&] { WriteCarveProgram(job, carved.Paths, output); });
    }
    ReportCarve(options, job, carved, err);
    PrintFindings(findings, err);
}

void ConvertCarveSeries(const Options& options, const CommandJob& job,
                        const std::vector<Plate>& plates, const CarveSeries& series,
                        std::ostream& out, std::ostream& err) {
    // Every plate is carved before anything is checked or written.
    CarvedPlates carved;
    // FirstPath starts at 0 and gains one entry per plate, so plate i owns Paths[FirstPath[i],
    // FirstPath[i+1]). For example, plates with 3 and 2 paths give {0, 3, 5}.
    carved.FirstPath.push_back(0);
    for (std::size_t i = 0; i < plates.size(); ++i) {
        try {
            // Each plate is carved on its own, so a failure can be named with series.Name(i), and
            // at that point nothing has been written.
            CarvedPlates plate = CarveEachPlate(job, {plates[i]});
            for (CarvePath& path : plate.Paths)
                carved.Paths.push_back(std::move(path));
            carved.FirstPath.push_back(carved.Paths.size());
            carved.Figures.push_back(std::move(plate.Figures.front()));
        } catch (const CommandFailure& failure) {
            throw CommandFailure(series.Name(i) + ": " + failure.what() + "; nothing was written");
        }
    }
    // A series without per-plate file names is written as one grid program.
    const bool grid = series.Files.empty();
    // A table names its findings by row ("Row", "Rows"); a numbered series uses the default
    // labels.
    SeriesFindings findings = series.Rows ? SeriesFindings("Row", "Rows") : SeriesFindings();
    for (std::size_t i = 0; i < plates.size(); ++i) {
        // A grid is one program: the reach is all of it. A file per plate
        // reaches only as far as its own plate.
        const std::vector<CarvePath> own(
            carved.Paths.begin() + static_cast<std::ptrdiff_t>(carved.FirstPath[i]),
            carved.Paths.begin() + static_cast<std::ptrdiff_t>(carved.FirstPath[i + 1]));
        // For a grid, preflight sees every path together with this plate's range; for per-plate
        // files, it sees only the plate's own paths, indexed from 0.
        PreflightInput input = grid ? CarvePreflight(job, carved.Paths, carved.FirstPath[i],
                                                     carved.FirstPath[i + 1], series.Utf8Texts[i])
                                    : CarvePreflight(job, own, 0, own.size(), series.Utf8Texts[i]);
        input.CharacterByCharacter = true;
        std::vector<PreflightFinding> plateFindings;
        if (WritesProgram(options))
            plateFindings = PreflightFindings(input);
        for (PreflightFinding& finding : CarveFindings(job.Work, carved.Figures[i]))
            plateFindings.push_back(std::move(finding));
        findings.Add(series.Numbers[i], plateFindings);
    }
    // The findings of all plates are merged and checked once, so under --strict a finding on any
    // plate stops every file from being written.
    const std::vector<PreflightFinding> merged = findings.Merged();
    RefuseUnderStrict(job, merged, err);
    PrintFindings(merged, err);
    if (grid) {
        if (WritesProgram(options)) {
            ProgramOutput output = OpenOutput(options.outputFile, out);
            WriteOutput(output, [&] { WriteCarveGridProgram(job, plates, carved, output); });
        }
        ReportCarve(options, job, carved, err);
        return;
    }
    // The error message depends on where the failure happened: at the first plate it says no file
    // was written, and at a later plate it says the earlier files are complete.
    for (std::size_t i = 0; i < plates.size(); ++i) {
        const std::string& path = series.Files[i];
        try {
            const std::vector<CarvePath> own(
                carved.Paths.begin() + static_cast<std::ptrdiff_t>(carved.FirstPath[i]),
                carved.Paths.begin() + static_cast<std::ptrdiff_t>(carved.FirstPath[i + 1]));
            ProgramOutput output = OpenOutput(path, out);
            WriteOutput(output, [&] { WriteCarveProgram(job, own, output); });
            // Statistics are printed for each plate file from that plate's own paths.
            if (options.stats)
                PrintCarveStatistics(job, own, err);
        } catch (const CommandFailure& failure) {
            throw CommandFailure(series.Name(i) + " (" + path + "): " + failure.what() +
                                 (i == 0 ? ". No file of the " + series.Whole + " was written."
                                         : "; the files before it are complete"));
        }
    }
}

std::vector<PreflightFinding> SeriesPreflight(const CommandJob& job,
                                              const std::vector<std::string>& utf8Texts,
                                              const std::vector<std::int64_t>& numbers,
                                              const std::vector<std::size_t>& strokes,
                                              const std::vector<DrawingReach>& reaches,
                                              const std::vector<DrawingReach>& plateBoxes,
                                              bool rows) {
    // The input vectors are read together by index, so each must hold at least as many entries as
    // utf8Texts.
    SeriesFindings findings = rows ? SeriesFindings("Row", "Rows") : SeriesFindings();
    for (std::size_t i = 0; i < utf8Texts.size(); ++i) {
        PreflightInput input =
            JobPreflight(job, utf8Texts[i], strokes[i], reaches[i], plateBoxes[i]);
        input.CharacterByCharacter = true;
        // In a numbered series, only the first and last plates keep the arc radius for preflight.
        // With 5 plates, plates 0 and 4 keep it and plates 1 to 3 are checked as straight text.
        if (!rows && i != 0 && i + 1 != utf8Texts.size())
            input.Layout.ArcRadius = 0.0;
        findings.Add(numbers[i], PreflightFindings(input));
    }
    return findings.Merged();
}

// Each of DX and DY is read as every numeric option is.
void CheckPitch(const std::string& pitch) {
    // Only the two sides of the first comma are read as numbers, and a side that holds another
    // comma is skipped. For "5,6" both sides are checked; for "5,6,7" only "5" is checked.
    const std::size_t comma = pitch.find(',');
    if (comma == std::string::npos)
        return;  // ParseGridPitch says what is missing
    for (const std::string& part : {pitch.substr(0, comma), pitch.substr(comma + 1)}) {
        if (part.find(',') == std::string::npos)
            (void)OptionNumber("--pitch", part);
    }
}

void WarnOfText(const CommandJob& job, std::ostream& err) {
    // Each decoding warning from ResolveJob is printed on its own line, with the prefix "warning:
    // ".
    for (const std::string& warning : job.TextWarnings)
        err << "warning: " << warning << '\n';
}
