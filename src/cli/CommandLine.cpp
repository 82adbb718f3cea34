#include "cli/CommandLine.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <stdexcept>

#include "base/Latin1.h"
#include "base/Numbers.h"
#include "font/CharacterFile.h"
#include "font/Geometry.h"
#include "font/Layout.h"
#include "font/Rotation.h"
#include "gcode/GCodeBody.h"
#include "gcode/Program.h"
#include "platform/OutputFile.h"

namespace {

// Options are taken as text and read the way the window reads its fields.
struct Options {
    std::string text;
    std::string height = "1.0";
    std::string x = "0";
    std::string y = "0";
    std::string angle = "0";
    std::string font = "default.chr";
    std::string zRetract = "0";
    std::string zApproach = "0";
    std::string zDepth = "0";
    std::string plungeRate = "0";
    std::string feedrate = "0";
    std::string headerFile;
    std::string footerFile;
    std::string outputFile;
    bool segmentsOnly = false;
};

// A failure that ends the run with status 1 and one line on standard error.
struct CommandFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

double Number(const std::string& option, const std::string& text) {
    const Result<double> value = ParseNumber(text);
    if (!value)
        throw CommandFailure(option + ": " + text + " is beyond the range of numbers");
    return value.Value();
}

std::string ReadTextFile(const std::string& path) {
    if (path.empty())
        return {};
    Result<std::string> contents = ReadWholeFile(path);
    if (!contents)
        throw CommandFailure(contents.Error().Description);
    return std::move(contents).Value();
}

void LoadFont(const std::string& font, const std::string& toolFolder, GlyphTable& glyphs) {
    // A bare name lies in the tool's folder; anything with a "/" is a path.
    Status loaded;
    if (font.find('/') == std::string::npos) {
        loaded = ReadCharacterFile(font, toolFolder, glyphs);
    } else {
        const std::filesystem::path path(font);
        loaded = ReadCharacterFile(path.filename().string(), path.parent_path().string(), glyphs);
    }
    if (!loaded)
        throw CommandFailure("cannot load the character file: " + loaded.Error().Description);
}

void AppendShortest(std::string& out, double value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

std::string SegmentLines(const SegmentList& segments) {
    std::string out;
    const std::size_t count = RealSegmentCount(segments);
    for (std::size_t i = 0; i < count; ++i) {
        const Segment& s = segments.Elements[i];
        AppendShortest(out, s.Start.X);
        out += ' ';
        AppendShortest(out, s.Start.Y);
        out += ' ';
        AppendShortest(out, s.End.X);
        out += ' ';
        AppendShortest(out, s.End.Y);
        out += '\n';
    }
    return out;
}

std::string Run(const Options& options, const std::string& toolFolder) {
    const std::string header = ReadTextFile(options.headerFile);
    const std::string footer = ReadTextFile(options.footerFile);
    const double height = Number("--height", options.height);
    const double x = Number("--x", options.x);
    const double y = Number("--y", options.y);
    const double angle = Number("--angle", options.angle);
    const GCodeParams params{
        Number("--z-retract", options.zRetract), Number("--z-approach", options.zApproach),
        Number("--z-depth", options.zDepth), Number("--plunge-rate", options.plungeRate),
        Number("--feedrate", options.feedrate)};

    GlyphTable glyphs;
    LoadFont(options.font, toolFolder, glyphs);

    SegmentList segments;
    if (const Status laid =
            StringToGeometry(Utf8ToLatin1(options.text), height, x, y, glyphs, segments);
        !laid) {
        throw CommandFailure(std::string(kStringToGeometryFailureHeading) +
                             laid.Error().Description);
    }
    if (const Status turned = RotateGeometry({x, y, 0.0}, angle, segments); !turned)
        throw CommandFailure("cannot turn the text: " + turned.Error().Description);
    if (options.segmentsOnly)
        return SegmentLines(segments);

    const Result<std::string> body = GeometryToGCode(params, segments);
    if (!body) {
        throw CommandFailure(std::string(kGeometryToGCodeFailureHeading) + " " +
                             body.Error().Description);
    }
    return ComposeProgram(header, body.Value(), footer);
}

}  // namespace

int RunCommandLine(const std::vector<std::string>& arguments, const std::string& toolFolder,
                   std::ostream& out, std::ostream& err) {
    Options options;
    CLI::App app{
        "Lays out a line of text in a single-stroke font and writes its G-code "
        "engraving program.",
        "tracelyne-cli"};
    app.add_option("--height", options.height, "text height")->capture_default_str();
    app.add_option("--x", options.x, "anchor X")->capture_default_str();
    app.add_option("--y", options.y, "anchor Y")->capture_default_str();
    app.add_option("--angle", options.angle, "angle in degrees, counter-clockwise")
        ->capture_default_str();
    app.add_option("--font", options.font,
                   "character file: a bare name in the tool's folder, or a path with a /")
        ->capture_default_str();
    app.add_option("--z-retract", options.zRetract, "safe height for rapid moves")
        ->capture_default_str();
    app.add_option("--z-approach", options.zApproach, "height reached rapidly before plunging")
        ->capture_default_str();
    app.add_option("--z-depth", options.zDepth, "cutting depth")->capture_default_str();
    app.add_option("--plunge-rate", options.plungeRate, "feed rate of the plunge")
        ->capture_default_str();
    app.add_option("--feedrate", options.feedrate, "feed rate along the strokes")
        ->capture_default_str();
    app.add_option("--header", options.headerFile, "file whose bytes start the program");
    app.add_option("--footer", options.footerFile, "file whose bytes end the program");
    app.add_option("-o", options.outputFile,
                   "write the program there (replaced whole, or left untouched on failure)");
    app.add_flag("--segments", options.segmentsOnly,
                 "print the drawing instead: one line x1 y1 x2 y2 per segment");
    app.add_option("text", options.text, "the text to engrave (UTF-8)")->required();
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
        const std::string result = Run(options, toolFolder);
        if (options.outputFile.empty()) {
            out << result;
            out.flush();
            if (!out)
                throw CommandFailure("cannot write to standard output");
        } else if (const Status written = WriteFileAtomically(options.outputFile, result);
                   !written) {
            throw CommandFailure(written.Error().Description);
        }
        return 0;
    } catch (const CommandFailure& failure) {
        err << "tracelyne-cli: " << failure.what() << '\n';
    } catch (const std::bad_alloc&) {
        err << "tracelyne-cli: out of memory\n";
    }
    return 1;
}
