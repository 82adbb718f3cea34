#include "cli/Job.h"

#include <CLI/CLI.hpp>

#include <cmath>
#include <filesystem>

#include "base/Latin1.h"
#include "base/LineEnds.h"
#include "base/Numbers.h"
#include "cli/Options.h"
#include "font/FontFiles.h"
#include "gcode/PresetLibrary.h"
#include "platform/OutputFile.h"
#include "platform/PresetFolders.h"
#include "toolpath/PassDepths.h"

namespace {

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

Font LoadFont(const std::string& value, const std::string& toolFolder) {
    Result<Font> font = OpenFont(value, toolFolder);
    if (!font) {
        const bool table = NamesFontFile(value) && KindOfFontFile(value) != FontFileKind::Svg &&
                           KindOfFontFile(value) != FontFileKind::TrueType;
        throw CommandFailure(
            (table ? "cannot load the character file: " : "cannot load the font: ") +
            font.Error().Description);
    }
    return std::move(font).Value();
}

TextLayout ReadLayout(const Options& options) {
    TextLayout layout;
    if (options.align == "left") {
        layout.Align = HorizontalAlign::Left;
    } else if (options.align == "centre" || options.align == "center") {
        layout.Align = HorizontalAlign::Centre;
    } else if (options.align == "right") {
        layout.Align = HorizontalAlign::Right;
    } else {
        throw UsageError("--align: " + options.align + " is not left, centre or right");
    }
    if (options.valign == "baseline") {
        layout.VAlign = VerticalAlign::Baseline;
    } else if (options.valign == "top") {
        layout.VAlign = VerticalAlign::Top;
    } else if (options.valign == "middle") {
        layout.VAlign = VerticalAlign::Middle;
    } else {
        throw UsageError("--valign: " + options.valign + " is not baseline, top or middle");
    }
    layout.LineSpacing = Number("--line-spacing", options.lineSpacing);
    if (!(layout.LineSpacing > 0))
        throw UsageError("--line-spacing: " + options.lineSpacing + " is not above 0");
    layout.LetterSpacing = Number("--letter-spacing", options.letterSpacing);
    layout.Mirror = options.mirror;
    layout.ArcRadius = Number("--arc-radius", options.arcRadius);
    layout.ChordTolerance = Number("--tolerance", options.tolerance);
    if (!(layout.ChordTolerance > 0) || !std::isfinite(layout.ChordTolerance))
        throw UsageError("--tolerance: " + options.tolerance + " is not above 0");
    return layout;
}

ExportOptions ReadExportOptions(const Options& options) {
    ExportOptions exported;
    if (options.units == "mm") {
        exported.Unit = DrawingUnit::Millimetres;
    } else if (options.units == "in") {
        exported.Unit = DrawingUnit::Inches;
    } else {
        throw UsageError("--units: " + options.units + " is not mm or in");
    }
    exported.StrokeWidth = Number("--stroke-width", options.strokeWidth);
    return exported;
}

// The preset's values stand where no option was given.
void ApplyPreset(const CLI::App& app, const Options& options, const std::string& toolFolder,
                 Job& job, bool& headerGiven, bool& footerGiven) {
    const Result<std::string> user = UserPresetFolder();
    const Result<Preset> preset =
        LoadPreset(options.preset, toolFolder + "/presets", user ? user.Value() : std::string());
    if (!preset)
        throw CommandFailure(preset.Error().Description);
    const Preset& p = preset.Value();
    const struct {
        const char* option;
        double value;
        double& target;
    } values[] = {{"--z-retract", p.Values.ZRetract, job.params.ZRetract},
                  {"--z-approach", p.Values.ZApproach, job.params.ZApproach},
                  {"--z-depth", p.Values.ZDepth, job.params.ZDepth},
                  {"--plunge-rate", p.Values.PlungeRate, job.params.PlungeRate},
                  {"--feedrate", p.Values.Feedrate, job.params.Feedrate}};
    for (const auto& value : values) {
        if (!Given(app, value.option))
            value.target = value.value;
    }
    if (!headerGiven) {
        job.header = p.Header;
        headerGiven = true;
    }
    if (!footerGiven) {
        job.footer = p.Footer;
        footerGiven = true;
    }
}

std::string ReadText(const Options& options) {
    if (!options.textFile.empty()) {
        if (!options.text.empty())
            throw UsageError("give the text or --text-file, not both");
        return ReadTextFile(options.textFile);
    }
    return options.text;
}

}  // namespace

Job ResolveJob(const CLI::App& app, const Options& options, const std::string& toolFolder) {
    Job job;
    job.header = ReadTextFile(options.headerFile);
    job.footer = ReadTextFile(options.footerFile);
    bool headerGiven = !options.headerFile.empty();
    bool footerGiven = !options.footerFile.empty();
    job.height = Number("--height", options.height);
    job.x = Number("--x", options.x);
    job.y = Number("--y", options.y);
    job.angle = Number("--angle", options.angle);
    job.params = {Number("--z-retract", options.zRetract),
                  Number("--z-approach", options.zApproach), Number("--z-depth", options.zDepth),
                  Number("--plunge-rate", options.plungeRate),
                  Number("--feedrate", options.feedrate)};
    job.layout = ReadLayout(options);
    if (options.order == "drawn") {
        job.shortest = false;
    } else if (options.order == "shortest") {
        job.shortest = true;
    } else {
        throw UsageError("--order: " + options.order + " is not drawn or shortest");
    }
    job.rapidRate = Number("--rapid-rate", options.rapidRate);
    job.exportOptions = ReadExportOptions(options);
    if (!options.preset.empty())
        ApplyPreset(app, options, toolFolder, job, headerGiven, footerGiven);
    const double passDepth = Number("--pass-depth", options.passDepth);
    Result<std::vector<double>> depths = PassDepths(job.params.ZDepth, passDepth);
    if (!depths)
        throw CommandFailure("--pass-depth: " + depths.Error().Description);
    // One pass is the program as it has always been written.
    if (depths.Value().size() > 1)
        job.depths = std::move(depths).Value();
    // Header and footer lines end in CR LF, like the body's.
    job.header = WithCrLf(job.header);
    job.footer = WithCrLf(job.footer);
    job.utf8Text = ReadText(options);
    job.font = LoadFont(options.font, toolFolder);
    job.text = job.font.TextFor(job.utf8Text);
    return job;
}
