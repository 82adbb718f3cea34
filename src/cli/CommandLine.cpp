#include "cli/CommandLine.h"

#include <CLI/CLI.hpp>

#include <new>

#include "cli/Conversion.h"
#include "cli/Job.h"
#include "cli/Options.h"
#include "cli/ProgramOutput.h"
#include "font/FontCatalogue.h"
#include "gcode/PresetLibrary.h"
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

void Finish(ProgramOutput& output) {
    if (const Status finished = output.Finish(); !finished)
        throw CommandFailure(finished.Error().Description);
}

// One text, or one program of a series: the drawing's order streams; the
// rest needs the whole drawing.
void Convert(const Options& options, const Job& job, const std::vector<Plate>& plates,
             const std::string& outputPath, std::ostream& out, std::ostream& err) {
    if (options.segmentsOnly) {
        ProgramOutput output = OpenOutput(outputPath, out);
        StreamSegmentLines(job, plates, output);
        Finish(output);
        return;
    }
    const bool exports = !options.svgFile.empty() || !options.dxfFile.empty();
    const bool program = !exports || !outputPath.empty();
    std::size_t strokes = 0;
    if (program && !exports && !job.shortest && !options.stats) {
        ProgramOutput output = OpenOutput(outputPath, out);
        strokes = StreamProgram(job, plates, output);
        Finish(output);
    } else {
        const SegmentList segments = LayOutPlates(job, plates);
        const Toolpath toolpath = MakeToolpath(job, segments);
        strokes = RealSegmentCount(segments);
        if (program) {
            ProgramOutput output = OpenOutput(outputPath, out);
            WriteProgram(job, segments, toolpath, output);
            Finish(output);
        }
        if (!options.svgFile.empty())
            WriteExport(job, segments, toolpath, options.svgFile, true);
        if (!options.dxfFile.empty())
            WriteExport(job, segments, toolpath, options.dxfFile, false);
        if (options.stats)
            PrintStatistics(job, segments, toolpath, err);
    }
    if (program)
        PrintPreflight(job, strokes, err);
}

template <class T>
T UsageUnless(Result<T> result, const std::string& option) {
    if (!result)
        throw UsageError(option + ": " + result.Error().Description);
    return std::move(result).Value();
}

// A series: one program per plate into files named by `-o`'s `{n}`, or one
// program of a grid of plates.
int RunSeries(const CLI::App& app, const Options& options, const std::string& toolFolder,
              std::ostream& out, std::ostream& err) {
    if (options.series.empty())
        throw UsageError("--grid and --pitch need --series");
    const SeriesNumbers numbers = UsageUnless(ParseSeriesOption(options.series), "--series");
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
    const Job job = ResolveJob(app, options, toolFolder);
    const SeriesTemplate text = UsageUnless(ParseSeriesTemplate(job.text), "the text");
    if (const Status inRange = CheckSeries(numbers); !inRange)
        throw CommandFailure(inRange.Error().Description);

    // The texts of the plates, and their numbers for messages and comments.
    std::vector<std::string> texts;
    std::vector<std::int64_t> plateNumbers;
    texts.reserve(static_cast<std::size_t>(numbers.Count));
    for (std::int64_t i = 0; i < numbers.Count; ++i) {
        plateNumbers.push_back(PlateNumber(numbers, i).Value());
        texts.push_back(Expand(text, plateNumbers.back()));
    }
    if (grid) {
        const SeriesGrid layout =
            UsageUnless(ParseGridPitch(options.grid, options.pitch), "--grid/--pitch");
        std::vector<Plate> plates;
        plates.reserve(texts.size());
        for (std::size_t i = 0; i < texts.size(); ++i) {
            // Plate comments help an operator find a plate; a reordered
            // program has none.
            std::string comment;
            if (!job.shortest)
                comment = "(plate " + std::to_string(plateNumbers[i]) + ")\r\n";
            plates.push_back({texts[i],
                              PlateAnchor(layout, job.x, job.y, static_cast<std::int64_t>(i)),
                              std::move(comment)});
        }
        Convert(options, job, plates, options.outputFile, out, err);
        return 0;
    }
    // Every plate must lay out before any file is written.
    for (std::size_t i = 0; i < texts.size(); ++i) {
        try {
            (void)LayOutPlates(job, {Plate{texts[i], {job.x, job.y, 0.0}, {}}});
        } catch (const CommandFailure& failure) {
            throw CommandFailure("plate " + std::to_string(plateNumbers[i]) + ": " +
                                 failure.what() + "; nothing was written");
        }
    }
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::string path = Expand(fileNames, plateNumbers[i]);
        try {
            Convert(options, job, {Plate{texts[i], {job.x, job.y, 0.0}, {}}}, path, out, err);
        } catch (const CommandFailure& failure) {
            throw CommandFailure("plate " + std::to_string(plateNumbers[i]) + " (" + path +
                                 "): " + failure.what() + "; the files before it are complete");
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
    if (options.text.empty() && options.textFile.empty() && !Given(app, "text"))
        throw UsageError("the text is required (or --text-file)");
    if (!options.series.empty() || !options.grid.empty() || !options.pitch.empty())
        return RunSeries(app, options, toolFolder, out, err);
    const Job job = ResolveJob(app, options, toolFolder);
    Convert(options, job, {Plate{job.text, {job.x, job.y, 0.0}, {}}}, options.outputFile, out, err);
    return 0;
}

}  // namespace

int RunCommandLine(const std::vector<std::string>& arguments, const std::string& toolFolder,
                   std::ostream& out, std::ostream& err) {
    Options options;
    CLI::App app{
        "Lays out a text in a single-stroke font and writes its G-code engraving program "
        "(or its drawing as SVG or DXF).",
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
        err << "tracelyne-cli: " << error.what() << "\n\n" << app.help();
        return 2;
    }

    try {
        return Run(app, options, toolFolder, out, err);
    } catch (const UsageError& usage) {
        err << "tracelyne-cli: " << usage.what() << "\n\n" << app.help();
        return 2;
    } catch (const CommandFailure& failure) {
        err << "tracelyne-cli: " << failure.what() << '\n';
    } catch (const std::bad_alloc&) {
        err << "tracelyne-cli: out of memory\n";
    }
    return 1;
}
