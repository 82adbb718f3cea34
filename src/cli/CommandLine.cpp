#include "cli/CommandLine.h"

#include <CLI/CLI.hpp>

#include <new>

#include "cli/Conversion.h"
#include "cli/Job.h"
#include "cli/Options.h"
#include "cli/ProgramOutput.h"
#include "gcode/PresetLibrary.h"
#include "platform/PresetFolders.h"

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

int Run(const CLI::App& app, const Options& options, const std::string& toolFolder,
        std::ostream& out, std::ostream& err) {
    if (options.listPresets)
        return PrintPresets(toolFolder, out, err);
    if (options.text.empty() && options.textFile.empty() && !Given(app, "text"))
        throw UsageError("the text is required (or --text-file)");
    if (!options.series.empty() || !options.grid.empty() || !options.pitch.empty())
        throw UsageError("--series, --grid and --pitch go together; see --help");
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
