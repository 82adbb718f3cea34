/*
 * Runs the command-line tool: CLI11 parses the arguments into Options, then one route is taken,
 * listing presets or fonts, a table, a series, or a single text. The series and single-text routes
 * resolve the job, print the text's warnings and pre-flight findings, and hand plates to the
 * conversion steps, which throw on failure. RunCommandLine maps each exception it catches to an
 * exit status and one message on err: 0 for help, version or success, 2 for usage errors, 3 for a
 * strict refusal and 1 for any other failure.
 */
#include "cli/CommandLine.h"

#include <CLI/CLI.hpp>

#include <exception>
#include <functional>
#include <new>
#include <string_view>

#include "cli/Conversion.h"
#include "cli/Job.h"
#include "cli/Options.h"
#include "cli/Plates.h"
#include "font/FontCatalogue.h"
#include "gcode/PresetLibrary.h"
#include "platform/PlateFiles.h"
#include "platform/PresetFolders.h"
#include "toolpath/SeriesGrid.h"
#include "toolpath/SeriesNumbers.h"
#include "toolpath/SeriesTemplate.h"

namespace {

// The tool's own presets and the user's are listed together; when the user's folder cannot be
// found an empty path is passed and the listing still prints. Any problem found is printed and
// makes the status 1, though the presets found are still printed.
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

// One tab-separated line per font: kind, single-line or outline, name and path. The status is
// always 0.
int PrintFonts(const std::string& toolFolder, std::ostream& out) {
    for (const FontListing& font : ListFonts(toolFolder, CurrentFontPlaces())) {
        out << font.Kind << '\t' << (font.SingleLine ? "single-line" : "outline") << '\t'
            << font.Name << '\t' << font.Path << '\n';
    }
    return 0;
}

// Whether `text` holds a plate's number, "{n}" or "{n:W}" (or a mistaken
// width, which a series would refuse).
bool HoldsPlateNumber(std::string_view text) {
    const Result<SeriesTemplate> parsed = ParseSeriesTemplate(text);
    // A text that does not parse as a template counts as holding a number.
    return !parsed || HasNumber(parsed.Value());
}

// A plate's number outside a series is engraved, or names the file, as it
// is written: most likely a forgotten --series.
std::vector<PreflightFinding> UnnumberedPlaceholders(const CommandJob& job,
                                                     const Options& options) {
    // Findings, not errors: the text and -o are checked apart, and each adds its own finding.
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

// Options that cannot go together, or one that needs another.
void CheckCombinations(const CLI::App& app, const Options& options) {
    // The checks run in this order, so the first broken rule is the one reported; with --table the
    // empty-value message asks for no COUNT.
    const bool table = Given(app, "--table");
    if (Given(app, "--series") && options.series.empty())
        throw UsageError(table ? "--series: the value is empty; give START[:STEP]"
                               : "--series: the value is empty; give START:COUNT[:STEP]");
    if (table && options.table.empty())
        throw UsageError("--table: the value is empty; give the table's file");
    if (Given(app, "--rows") && !table)
        throw UsageError("--rows needs --table");
    // A table makes a series of its own.
    const bool series = Given(app, "--series") || table;
    const bool grid = Given(app, "--grid");
    const bool pitch = Given(app, "--pitch");
    // Under --segments each of these options is refused by its own name; the first one given, in
    // this list's order, is the one reported.
    if (options.segmentsOnly) {
        const std::pair<bool, const char*> others[] = {{Given(app, "--svg"), "--svg"},
                                                       {Given(app, "--dxf"), "--dxf"},
                                                       {options.stats, "--stats"},
                                                       {Given(app, "-o"), "-o"},
                                                       {Given(app, "--series"), "--series"},
                                                       {table, "--table"},
                                                       {grid, "--grid"},
                                                       {pitch, "--pitch"}};
        for (const auto& [given, name] : others) {
            if (given)
                throw UsageError(std::string("--segments and ") + name + " cannot go together");
        }
    }
    if (options.vcarve) {
        if (options.segmentsOnly)
            throw UsageError("--vcarve and --segments cannot go together");
    }
    // Grid and pitch lay out several plates, so both need a series or a table, and a pitch also
    // needs --grid.
    if (grid && !series)
        throw UsageError("--grid needs --series or --table");
    if (pitch && !series)
        throw UsageError("--pitch needs --series or --table");
    if (pitch && !grid)
        throw UsageError("--pitch needs --grid");
}

// "plate N" of a series, for messages.
std::function<std::string(std::size_t)> PlateName(const std::vector<std::int64_t>& numbers) {
    // The numbers are captured by copy, so the returned function stays usable after the caller's
    // vector is gone; its argument indexes the plates, not their numbers.
    return [numbers](std::size_t i) { return "plate " + std::to_string(numbers[i]); };
}

// A series: one program per plate into files named by `-o`'s `{n}`, or one
// program of a grid of plates.
int RunSeries(const CLI::App& app, const Options& options, const std::string& toolFolder,
              std::ostream& out, std::ostream& err) {
    // These checks run before the job is resolved: a step of 0, more than kMaxPlates plates, or
    // numbers CheckSeries refuses are usage errors.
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
    // Exactly one destination: -o with {n} writes a file per plate, --grid or --pitch writes one
    // program; both or neither is a usage error.
    if (perPlate == grid) {
        throw UsageError(perPlate ? "a series goes either to files named by -o's {n} or to a grid, "
                                    "not both"
                                  : "a series needs -o with {n} (a file per plate) or --grid "
                                    "COLUMNS --pitch DX,DY");
    }
    // Either of --grid or --pitch selects the grid above, but both values are needed here.
    if (grid && (options.grid.empty() || options.pitch.empty()))
        throw UsageError("--grid and --pitch go together");
    if (perPlate && (!options.svgFile.empty() || !options.dxfFile.empty()))
        throw UsageError("a file per plate takes no --svg or --dxf");
    if (grid)
        CheckPitch(options.pitch);
    const CommandJob job = ResolveJob(app, options, toolFolder);
    // The text is parsed as a template before WarnOfText, so a broken placeholder is reported
    // before the text's warnings are printed. Two templates are kept: plates are laid out from
    // Text, while the pre-flight check reads the UTF-8 text.
    const SeriesTemplate text = UsageUnless(ParseSeriesTemplate(job.Work.Text), "the text");
    WarnOfText(job, err);
    const SeriesTemplate utf8Template =
        UsageUnless(ParseSeriesTemplate(job.Work.Utf8Text), "the text");

    // The texts of the plates, and their numbers for messages and comments.
    std::vector<std::string> texts;
    std::vector<std::int64_t> plateNumbers;
    texts.reserve(static_cast<std::size_t>(numbers.Count));
    for (std::int64_t i = 0; i < numbers.Count; ++i) {
        // PlateNumber's result is taken without a check, after CheckSeries has passed the series.
        plateNumbers.push_back(PlateNumber(numbers, i).Value());
        texts.push_back(Expand(text, plateNumbers.back()));
    }
    // The plates' texts as typed (UTF-8), for the pre-flight check.
    std::vector<std::string> utf8Texts;
    utf8Texts.reserve(texts.size());
    for (const std::int64_t number : plateNumbers)
        utf8Texts.push_back(Expand(utf8Template, number));
    // A G-code program is written when no drawing file is asked for or when -o is given; only then
    // does a grid get its pre-flight check.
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
        if (job.Work.Cut.Kind == CutKind::VCarve) {
            // The file list is left empty here, unlike the per-plate carve below, which names one
            // file per plate.
            ConvertCarveSeries(
                options, job, plates,
                {utf8Texts, plateNumbers, {}, false, PlateName(plateNumbers), "series"}, out, err);
            return 0;
        }
        if (program && !options.segmentsOnly) {
            // The whole grid is laid out once, and every plate is given the whole grid's stroke
            // count and reach; only the first and last plates get their own box, laid out alone,
            // while the other boxes stay default.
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
        // This check runs before any plate is laid out, so a clash of file names writes nothing.
        throw UsageError("plates " + std::to_string(plateNumbers[shared->first]) + " and " +
                         std::to_string(plateNumbers[shared->second]) +
                         " would be written to the same file " +
                         Expand(fileNames, plateNumbers[shared->second]));
    }
    if (job.Work.Cut.Kind == CutKind::VCarve) {
        std::vector<Plate> plates;
        std::vector<std::string> files;
        // Each plate keeps the job's anchor and takes its file name from -o's template.
        for (std::size_t i = 0; i < texts.size(); ++i) {
            plates.push_back(
                {texts[i], {job.Work.Placement.Anchor.X, job.Work.Placement.Anchor.Y, 0.0}, {}});
            files.push_back(Expand(fileNames, plateNumbers[i]));
        }
        ConvertCarveSeries(
            options, job, plates,
            {utf8Texts, plateNumbers, files, false, PlateName(plateNumbers), "series"}, out, err);
        return 0;
    }
    // Every plate must lay out before any file is written.
    std::vector<std::size_t> strokes(texts.size());
    std::vector<DrawingReach> reaches(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // A layout failure is rethrown with the plate's number. Only the first and last plates'
        // reaches are kept; the others stay default.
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
        // Each plate's reach serves as both the program's reach and the plate's box, since each
        // plate is a program of its own.
        const std::vector<PreflightFinding> findings =
            SeriesPreflight(job, utf8Texts, plateNumbers, strokes, reaches, reaches);
        RefuseUnderStrict(job, findings, err);
        PrintFindings(findings, err);
    }
    // Files are written in order, one Convert each, so a failure part-way leaves the earlier files
    // complete and the message says which.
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
    // Listing requests return before the combination checks and before a text is required.
    if (options.listPresets)
        return PrintPresets(toolFolder, out, err);
    if (options.listFonts)
        return PrintFonts(toolFolder, out);
    CheckCombinations(app, options);
    if (options.text.empty() && options.textFile.empty() && !Given(app, "text"))
        throw UsageError("the text is required (or --text-file)");
    // --table is tested before --series, since a table may also carry --series for its numbers.
    if (Given(app, "--table"))
        return RunTable(app, options, toolFolder, out, err);
    if (Given(app, "--series"))
        return RunSeries(app, options, toolFolder, out, err);
    const CommandJob job = ResolveJob(app, options, toolFolder);
    WarnOfText(job, err);
    // A single text: its placeholder findings are passed on to the conversion.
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
        // CLI11's vector overload reads the arguments from the back, so the list is handed over
        // reversed to be read in the order given.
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

    // Each failure kind gets its status: usage errors 2 with the help hint, a strict refusal 3
    // with no hint since its warnings are already printed, everything else 1. bad_alloc is caught
    // before std::exception so it gets its own line.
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
