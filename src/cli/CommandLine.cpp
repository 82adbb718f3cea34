#include "cli/CommandLine.h"

#include <CLI/CLI.hpp>

#include <exception>
#include <new>
#include <optional>
#include <string_view>

#include "cli/Conversion.h"
#include "cli/Job.h"
#include "cli/OptionNumber.h"
#include "cli/Options.h"
#include "font/FontCatalogue.h"
#include "gcode/GCodeBody.h"
#include "gcode/PresetLibrary.h"
#include "gcode/SeriesFindings.h"
#include "job/ProgramOutput.h"
#include "platform/PlateFiles.h"
#include "platform/PresetFolders.h"
#include "toolpath/SeriesGrid.h"
#include "toolpath/SeriesNumbers.h"
#include "toolpath/SeriesTemplate.h"

namespace {

int PrintPresets(const std::string& toolFolder, std::ostream& out, std::ostream& err) {
    const Result<std::string> user = UserPresetFolder();
    const PresetListing listing =
        ListPresets(toolFolder + "/presets", user ? user.Value() : std::string());
    for (const Preset& preset : listing.Presets)
        out << preset.Stem << '\t' << preset.Name << '\n';
    for (const Failure& problem : listing.Problems)
        err << "tracelyne-cli: " << problem.Description << '\n';
    return listing.Problems.empty() ? 0 : 1;
}

int PrintFonts(const std::string& toolFolder, std::ostream& out) {
    for (const FontListing& font : ListFonts(toolFolder, CurrentFontPlaces())) {
        out << font.Kind << '\t' << (font.SingleLine ? "single-line" : "outline") << '\t'
            << font.Name << '\t' << font.Path << '\n';
    }
    return 0;
}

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
        if (const Status finished = output.Finish(); !finished)
            throw CommandFailure(finished.Error().Description);
    } catch (const CommandFailure& failure) {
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

// One text, or one program of a series: the drawing's order streams; the
// rest needs the whole drawing. A single text's findings are checked here;
// a series checks its plates before its first program (`series`).
// `extra` are findings of a single text found before its layout, printed
// and counted by --strict with the rest.
void Convert(const Options& options, const CommandJob& job, const std::vector<Plate>& plates,
             const std::string& outputPath, std::ostream& out, std::ostream& err,
             bool series = false, std::int64_t gridColumns = 0,
             const std::vector<PreflightFinding>& extra = {}) {
    if (options.segmentsOnly) {
        RefuseUnderStrict(job, extra, err);
        PrintFindings(extra, err);
        ProgramOutput output = OpenOutput(outputPath, out);
        WriteOutput(output, [&] { StreamSegmentLines(job, plates, output); });
        return;
    }
    const bool exports = !options.svgFile.empty() || !options.dxfFile.empty();
    const bool program = !exports || !outputPath.empty();
    std::size_t strokes = 0;
    DrawingReach reach;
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
    if (program && !exports && !job.Work.Toolpath.ShortestTravel && !options.stats) {
        ProgramOutput output = OpenOutput(outputPath, out);
        WriteOutput(output, [&] { strokes = StreamProgram(job, plates, output, reach); });
    } else {
        std::vector<PlateSpan> spans;
        const SegmentList segments = LayOutPlates(job, plates, &spans);
        // A grid is cut plate by plate, each behind its comment.
        std::optional<GridPlan> plan;
        if (gridColumns > 0) {
            Result<GridPlan> planned = PlanGrid(segments, spans, job.Work.Toolpath.ShortestTravel,
                                                gridColumns, job.Depths);
            if (!planned)
                throw CommandFailure(std::string(kGeometryToGCodeFailureHeading) + " " +
                                     planned.Error().Description);
            plan = std::move(planned).Value();
        }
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
        if (!options.svgFile.empty())
            WriteExport(job, segments, toolpath, options.svgFile, true);
        if (!options.dxfFile.empty())
            WriteExport(job, segments, toolpath, options.dxfFile, false);
        if (options.stats)
            PrintStatistics(job, segments, toolpath, err);
    }
    if (!series) {
        PrintFindings(extra, err);
        if (program)
            PrintFindings(PreflightFindings(JobPreflight(job, job.Work.Utf8Text, strokes, reach)),
                          err);
    }
}

// A V-carve of one text: the letters carved whole before anything is
// checked or written, then the program and its statistics.
void ConvertCarve(const Options& options, const CommandJob& job, const std::vector<Plate>& plates,
                  std::ostream& out, std::ostream& err,
                  const std::vector<PreflightFinding>& extra) {
    const std::vector<CarvePath> paths = CarvePlates(job, plates);
    std::vector<PreflightFinding> findings = extra;
    for (PreflightFinding& finding : PreflightFindings(CarvePreflight(job, paths)))
        findings.push_back(std::move(finding));
    RefuseUnderStrict(job, findings, err);
    ProgramOutput output = OpenOutput(options.outputFile, out);
    WriteOutput(output, [&] { WriteCarveProgram(job, paths, output); });
    if (options.stats)
        PrintCarveStatistics(job, paths, err);
    PrintFindings(findings, err);
}

// Whether `text` holds a plate's number, "{n}" or "{n:W}" (or a mistaken
// width, which a series would refuse).
bool HoldsPlateNumber(std::string_view text) {
    const Result<SeriesTemplate> parsed = ParseSeriesTemplate(text);
    return !parsed || HasNumber(parsed.Value());
}

// A plate's number outside a series is engraved, or names the file, as it
// is written: most likely a forgotten --series.
std::vector<PreflightFinding> UnnumberedPlaceholders(const CommandJob& job,
                                                     const Options& options) {
    std::vector<PreflightFinding> findings;
    if (HoldsPlateNumber(job.Work.Utf8Text)) {
        findings.push_back(
            {"the text holds {n}, a plate's number, which only --series "
             "replaces: it is engraved as written"});
    }
    if (HoldsPlateNumber(options.outputFile)) {
        findings.push_back(
            {"-o holds {n}, a plate's number, which only --series replaces: the "
             "file is named as written"});
    }
    return findings;
}

// The findings of a series, each once with the plates it concerns: the
// characters of every plate, the geometry of the first and the last (or,
// for a grid, of the whole program, which every plate is given).
std::vector<PreflightFinding> SeriesPreflight(const CommandJob& job,
                                              const std::vector<std::string>& utf8Texts,
                                              const std::vector<std::int64_t>& numbers,
                                              const std::vector<std::size_t>& strokes,
                                              const std::vector<DrawingReach>& reaches,
                                              const std::vector<DrawingReach>& plateBoxes) {
    SeriesFindings findings;
    for (std::size_t i = 0; i < utf8Texts.size(); ++i) {
        PreflightInput input =
            JobPreflight(job, utf8Texts[i], strokes[i], reaches[i], plateBoxes[i]);
        input.CharacterByCharacter = true;
        if (i != 0 && i + 1 != utf8Texts.size())
            input.Layout.ArcRadius = 0.0;
        findings.Add(numbers[i], PreflightFindings(input));
    }
    return findings.Merged();
}

template <class T>
T UsageUnless(Result<T> result, const std::string& option) {
    if (!result)
        throw UsageError(option + ": " + result.Error().Description);
    return std::move(result).Value();
}

// Each of DX and DY is read as every numeric option is.
void CheckPitch(const std::string& pitch) {
    const std::size_t comma = pitch.find(',');
    if (comma == std::string::npos)
        return;  // ParseGridPitch says what is missing
    for (const std::string& part : {pitch.substr(0, comma), pitch.substr(comma + 1)}) {
        if (part.find(',') == std::string::npos)
            (void)OptionNumber("--pitch", part);
    }
}

void WarnOfText(const CommandJob& job, std::ostream& err) {
    for (const std::string& warning : job.TextWarnings)
        err << "warning: " << warning << '\n';
}

// Options that cannot go together, or one that needs another.
void CheckCombinations(const CLI::App& app, const Options& options) {
    if (Given(app, "--series") && options.series.empty())
        throw UsageError("--series: the value is empty; give START:COUNT[:STEP]");
    const bool series = Given(app, "--series");
    const bool grid = Given(app, "--grid");
    const bool pitch = Given(app, "--pitch");
    if (options.segmentsOnly) {
        const std::pair<bool, const char*> others[] = {{Given(app, "--svg"), "--svg"},
                                                       {Given(app, "--dxf"), "--dxf"},
                                                       {options.stats, "--stats"},
                                                       {Given(app, "-o"), "-o"},
                                                       {series, "--series"},
                                                       {grid, "--grid"},
                                                       {pitch, "--pitch"}};
        for (const auto& [given, name] : others) {
            if (given)
                throw UsageError(std::string("--segments and ") + name + " cannot go together");
        }
    }
    if (options.vcarve) {
        const std::pair<bool, const char*> others[] = {{options.segmentsOnly, "--segments"},
                                                       {Given(app, "--svg"), "--svg"},
                                                       {Given(app, "--dxf"), "--dxf"},
                                                       {series, "--series"}};
        for (const auto& [given, name] : others) {
            if (given)
                throw UsageError(std::string("--vcarve and ") + name + " cannot go together");
        }
    }
    if (grid && !series)
        throw UsageError("--grid needs --series");
    if (pitch && !series)
        throw UsageError("--pitch needs --series");
    if (pitch && !grid)
        throw UsageError("--pitch needs --grid");
}

// A series: one program per plate into files named by `-o`'s `{n}`, or one
// program of a grid of plates.
int RunSeries(const CLI::App& app, const Options& options, const std::string& toolFolder,
              std::ostream& out, std::ostream& err) {
    const SeriesNumbers numbers = UsageUnless(ParseSeriesOption(options.series), "--series");
    if (numbers.Step == 0)
        throw UsageError("--series: a step of 0 gives every plate the same number");
    if (numbers.Count > kMaxPlates) {
        throw UsageError("--series: " + std::to_string(numbers.Count) +
                         " plates; a series has at most " + std::to_string(kMaxPlates));
    }
    if (const Status inRange = CheckSeries(numbers); !inRange)
        throw UsageError("--series: " + inRange.Error().Description);
    const SeriesTemplate fileNames = UsageUnless(ParseSeriesTemplate(options.outputFile), "-o");
    const bool perPlate = HasNumber(fileNames);
    const bool grid = !options.grid.empty() || !options.pitch.empty();
    if (perPlate == grid) {
        throw UsageError(perPlate ? "a series goes either to files named by -o's {n} or to a grid, "
                                    "not both"
                                  : "a series needs -o with {n} (a file per plate) or --grid "
                                    "COLUMNS --pitch DX,DY");
    }
    if (grid && (options.grid.empty() || options.pitch.empty()))
        throw UsageError("--grid and --pitch go together");
    if (perPlate && (!options.svgFile.empty() || !options.dxfFile.empty()))
        throw UsageError("a file per plate takes no --svg or --dxf");
    if (grid)
        CheckPitch(options.pitch);
    const CommandJob job = ResolveJob(app, options, toolFolder);
    const SeriesTemplate text = UsageUnless(ParseSeriesTemplate(job.Work.Text), "the text");
    WarnOfText(job, err);
    const SeriesTemplate utf8Template =
        UsageUnless(ParseSeriesTemplate(job.Work.Utf8Text), "the text");

    // The texts of the plates, and their numbers for messages and comments.
    std::vector<std::string> texts;
    std::vector<std::int64_t> plateNumbers;
    texts.reserve(static_cast<std::size_t>(numbers.Count));
    for (std::int64_t i = 0; i < numbers.Count; ++i) {
        plateNumbers.push_back(PlateNumber(numbers, i).Value());
        texts.push_back(Expand(text, plateNumbers.back()));
    }
    // The plates' texts as typed (UTF-8), for the pre-flight check.
    std::vector<std::string> utf8Texts;
    utf8Texts.reserve(texts.size());
    for (const std::int64_t number : plateNumbers)
        utf8Texts.push_back(Expand(utf8Template, number));
    const bool program =
        (options.svgFile.empty() && options.dxfFile.empty()) || !options.outputFile.empty();
    if (grid) {
        const SeriesGrid layout =
            UsageUnless(ParseGridPitch(options.grid, options.pitch), "--grid/--pitch");
        std::vector<Plate> plates;
        plates.reserve(texts.size());
        for (std::size_t i = 0; i < texts.size(); ++i) {
            // Every plate starts with its comment, so an operator can find it.
            plates.push_back(
                {texts[i],
                 PlateAnchor(layout, job.Work.Placement.Anchor.X, job.Work.Placement.Anchor.Y,
                             static_cast<std::int64_t>(i)),
                 "(plate " + std::to_string(plateNumbers[i]) + ")\r\n"});
        }
        if (program && !options.segmentsOnly) {
            const SegmentList whole = LayOutPlates(job, plates);
            // Each plate's own size, of the first and the last as for the
            // other geometry checks.
            std::vector<DrawingReach> plateBoxes(texts.size());
            plateBoxes.front() = ReachOf(LayOutPlates(job, {plates.front()}));
            plateBoxes.back() = ReachOf(LayOutPlates(job, {plates.back()}));
            const std::vector<PreflightFinding> findings = SeriesPreflight(
                job, utf8Texts, plateNumbers,
                std::vector<std::size_t>(texts.size(), RealSegmentCount(whole)),
                std::vector<DrawingReach>(texts.size(), ReachOf(whole)), plateBoxes);
            RefuseUnderStrict(job, findings, err);
            PrintFindings(findings, err);
        }
        Convert(options, job, plates, options.outputFile, out, err, true, layout.Columns);
        return 0;
    }
    // Two plates never write one file, whatever links lie between them.
    if (const auto shared = FirstSharedFile(
            texts.size(), [&](std::size_t i) { return Expand(fileNames, plateNumbers[i]); })) {
        throw UsageError("plates " + std::to_string(plateNumbers[shared->first]) + " and " +
                         std::to_string(plateNumbers[shared->second]) +
                         " would be written to the same file " +
                         Expand(fileNames, plateNumbers[shared->second]));
    }
    // Every plate must lay out before any file is written.
    std::vector<std::size_t> strokes(texts.size());
    std::vector<DrawingReach> reaches(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        try {
            const SegmentList plate = LayOutPlates(
                job, {Plate{texts[i],
                            {job.Work.Placement.Anchor.X, job.Work.Placement.Anchor.Y, 0.0},
                            {}}});
            strokes[i] = RealSegmentCount(plate);
            if (i == 0 || i + 1 == texts.size())
                reaches[i] = ReachOf(plate);
        } catch (const CommandFailure& failure) {
            throw CommandFailure("plate " + std::to_string(plateNumbers[i]) + ": " +
                                 failure.what() + "; nothing was written");
        }
    }
    if (!options.segmentsOnly) {
        const std::vector<PreflightFinding> findings =
            SeriesPreflight(job, utf8Texts, plateNumbers, strokes, reaches, reaches);
        RefuseUnderStrict(job, findings, err);
        PrintFindings(findings, err);
    }
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::string path = Expand(fileNames, plateNumbers[i]);
        try {
            Convert(
                options, job,
                {Plate{
                    texts[i], {job.Work.Placement.Anchor.X, job.Work.Placement.Anchor.Y, 0.0}, {}}},
                path, out, err, true);
        } catch (const CommandFailure& failure) {
            throw CommandFailure("plate " + std::to_string(plateNumbers[i]) + " (" + path +
                                 "): " + failure.what() +
                                 (i == 0 ? ". No file of the series was written."
                                         : "; the files before it are complete"));
        }
    }
    return 0;
}

int Run(const CLI::App& app, const Options& options, const std::string& toolFolder,
        std::ostream& out, std::ostream& err) {
    if (options.listPresets)
        return PrintPresets(toolFolder, out, err);
    if (options.listFonts)
        return PrintFonts(toolFolder, out);
    CheckCombinations(app, options);
    if (options.text.empty() && options.textFile.empty() && !Given(app, "text"))
        throw UsageError("the text is required (or --text-file)");
    if (Given(app, "--series"))
        return RunSeries(app, options, toolFolder, out, err);
    const CommandJob job = ResolveJob(app, options, toolFolder);
    WarnOfText(job, err);
    if (job.Work.Cut.Kind == CutKind::VCarve) {
        ConvertCarve(options, job,
                     {Plate{job.Work.Text,
                            {job.Work.Placement.Anchor.X, job.Work.Placement.Anchor.Y, 0.0},
                            {}}},
                     out, err, UnnumberedPlaceholders(job, options));
        return 0;
    }
    Convert(
        options, job,
        {Plate{job.Work.Text, {job.Work.Placement.Anchor.X, job.Work.Placement.Anchor.Y, 0.0}, {}}},
        options.outputFile, out, err, false, 0, UnnumberedPlaceholders(job, options));
    return 0;
}

}  // namespace

// After a usage error the reason stays in sight: the whole help would
// scroll it away.
constexpr const char* kSeeHelp = "Run tracelyne-cli --help for the options and their values.\n";

int RunCommandLine(const std::vector<std::string>& arguments, const std::string& toolFolder,
                   std::ostream& out, std::ostream& err) {
    Options options;
    CLI::App app{
        "Lays out a text in a single-stroke font and writes its G-code engraving program "
        "(or its drawing as SVG or DXF), or V-carves an outline font's letters (--vcarve).",
        "tracelyne-cli"};
    AddOptions(app, options);
    app.set_version_flag("--version", TRACELYNE_VERSION, "print the version and exit");

    try {
        std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        out << app.help();
        return 0;
    } catch (const CLI::CallForVersion& version) {
        out << "tracelyne-cli " << version.what() << '\n';
        return 0;
    } catch (const CLI::ParseError& error) {
        err << "tracelyne-cli: " << error.what() << '\n' << kSeeHelp;
        return 2;
    }

    try {
        return Run(app, options, toolFolder, out, err);
    } catch (const UsageError& usage) {
        err << "tracelyne-cli: " << usage.what() << '\n' << kSeeHelp;
        return 2;
    } catch (const StrictRefusal& refusal) {
        err << "tracelyne-cli: " << refusal.what() << '\n';
        return 3;
    } catch (const CommandFailure& failure) {
        err << "tracelyne-cli: " << failure.what() << '\n';
    } catch (const std::bad_alloc&) {
        err << "tracelyne-cli: out of memory\n";
    } catch (const std::exception& error) {
        err << "tracelyne-cli: cannot go on: " << error.what() << '\n';
    }
    return 1;
}
