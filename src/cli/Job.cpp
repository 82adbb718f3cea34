/*
 * Turns the parsed command-line options into a CommandJob in one pass: numeric texts go through
 * OptionNumber, keyword options must match fixed spellings, and the header, footer, text, font and
 * preset files they name are read. ResolveJob calls the helpers in an order that matters. The
 * preset fills machine values and the header first. The header's G20/G21 unit then chooses the
 * defaults for the tolerance, the export unit and the V-bit ridge. Pass depths are split only
 * after ZDepth is final. A bad value throws UsageError, and a file that cannot be read or loaded
 * throws CommandFailure.
 */
#include "cli/Job.h"

#include <CLI/CLI.hpp>

#include <cmath>
#include <filesystem>

#include "base/LineEnds.h"
#include "base/Numbers.h"
#include "base/TextBytes.h"
#include "cli/OptionNumber.h"
#include "cli/Options.h"
#include "font/FontFiles.h"
#include "font/Layout.h"
#include "font/LayoutLimits.h"
#include "gcode/PresetLibrary.h"
#include "gcode/Program.h"
#include "gcode/ProgramUnit.h"
#include "platform/OutputFile.h"
#include "platform/PresetFolders.h"
#include "toolpath/PassDepths.h"

namespace {

// An empty path means no file was named, so an empty string is returned without any read; a read
// failure becomes a CommandFailure carrying the library's description.
std::string ReadTextFile(const std::string& path) {
    if (path.empty())
        return {};
    Result<std::string> contents = ReadWholeFile(path);
    if (!contents)
        throw CommandFailure(contents.Error().Description);
    return std::move(contents).Value();
}

// KindOfFontFile only chooses the wording of the error: a value of the Chr kind is reported as a
// character file, anything else as a font.
Font LoadFont(const std::string& value, const std::string& toolFolder) {
    Result<Font> font = OpenFont(value, toolFolder);
    if (!font) {
        const bool table = KindOfFontFile(value) == FontFileKind::Chr;
        throw CommandFailure(
            (table ? "cannot load the character file: " : "cannot load the font: ") +
            font.Error().Description);
    }
    return std::move(font).Value();
}

// A value refused by its range check is a usage error.
void UsageUnless(const Status& checked, const std::string& option) {
    // The option name is put in front, so the message reads "--line-spacing: " followed by the
    // check's description.
    if (!checked)
        throw UsageError(option + ": " + checked.Error().Description);
}

// Only the exact spellings listed are accepted, and "centre" and "center" both give Centre. The
// arc radius is read here but checked in ResolveJob, because its limit depends on the text height.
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
    layout.LineSpacing = OptionNumber("--line-spacing", options.lineSpacing);
    UsageUnless(CheckLineSpacing(layout.LineSpacing), "--line-spacing");
    layout.LetterSpacing = OptionNumber("--letter-spacing", options.letterSpacing);
    UsageUnless(CheckLetterSpacing(layout.LetterSpacing), "--letter-spacing");
    layout.Mirror = options.mirror;
    layout.ArcRadius = OptionNumber("--arc-radius", options.arcRadius);
    layout.ChordTolerance = OptionNumber("--tolerance", options.tolerance);
    // Zero and negative tolerances are refused; when --tolerance was not given, ResolveJob may
    // still replace this value with the inch default.
    if (!(layout.ChordTolerance > 0))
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
    exported.StrokeWidth = OptionNumber("--stroke-width", options.strokeWidth);
    // Refused here, not when the drawing is written after the program.
    if (!(exported.StrokeWidth > 0))
        throw UsageError("--stroke-width: " + options.strokeWidth + " is not above 0");
    return exported;
}

// The preset's values stand where no option was given.
void ApplyPreset(const CLI::App& app, const Options& options, const std::string& toolFolder,
                 CommandJob& job, bool& headerGiven, bool& footerGiven) {
    // The user preset folder is optional: if it cannot be found, an empty string is passed in its
    // place alongside the tool's presets folder.
    const Result<std::string> user = UserPresetFolder();
    const Result<Preset> preset =
        LoadPreset(options.preset, toolFolder + "/presets", user ? user.Value() : std::string());
    if (!preset)
        throw CommandFailure(preset.Error().Description);
    const Preset& p = preset.Value();
    // Each entry ties an option name to the preset's value and to a reference into the job, so a
    // single loop applies all five machine values.
    const struct {
        const char* option;
        double value;
        double& target;
    } values[] = {{"--z-retract", p.Values.ZRetract, job.Work.Params.ZRetract},
                  {"--z-approach", p.Values.ZApproach, job.Work.Params.ZApproach},
                  {"--z-depth", p.Values.ZDepth, job.Work.Params.ZDepth},
                  {"--plunge-rate", p.Values.PlungeRate, job.Work.Params.PlungeRate},
                  {"--feedrate", p.Values.Feedrate, job.Work.Params.Feedrate}};
    // An option given on the command line keeps its own value; only options left at their default
    // take the preset's.
    for (const auto& value : values) {
        if (!Given(app, value.option))
            value.target = value.value;
    }
    // A header or footer file named on the command line wins over the preset's text; otherwise the
    // preset's is taken, even when it is empty.
    if (!headerGiven) {
        job.Work.Header = p.Header;
        headerGiven = true;
    }
    if (!footerGiven) {
        job.Work.Footer = p.Footer;
        footerGiven = true;
    }
}

// The V-bit's options, read only with --vcarve; given without it they are
// a mistake. Lengths are in the program's unit: the ridge's default is
// 0.05 mm, exactly, in an inch program too.
CutOptions ReadCut(const CLI::App& app, const Options& options, bool inches) {
    CutOptions cut;
    const char* bitOptions[] = {"--bit-angle", "--bit-diameter", "--ridge", "--tip-diameter"};
    // Without --vcarve the default CutOptions is returned, and any bit option that was given
    // explicitly is refused rather than silently ignored.
    if (!options.vcarve) {
        for (const char* name : bitOptions) {
            if (Given(app, name))
                throw UsageError(std::string(name) + " needs --vcarve");
        }
        return cut;
    }
    cut.Kind = CutKind::VCarve;
    VCarveOptions& bit = cut.Bit;
    bit.BitAngleDegrees = OptionNumber("--bit-angle", options.bitAngle);
    // Both bounds are inclusive: 10 and 170 are accepted, 9.9 and 170.1 are refused.
    if (!(bit.BitAngleDegrees >= 10.0 && bit.BitAngleDegrees <= 170.0))
        throw UsageError("--bit-angle: " + options.bitAngle + " is not from 10 to 170 degrees");
    // --bit-diameter has no default text, so it is read only when given; otherwise BitDiameter
    // keeps its default, and the tip check below runs only for a diameter above 0.
    if (Given(app, "--bit-diameter")) {
        bit.BitDiameter = OptionNumber("--bit-diameter", options.bitDiameter);
        if (!(bit.BitDiameter > 0.0))
            throw UsageError("--bit-diameter: " + options.bitDiameter + " is not above 0");
    }
    bit.Ridge = OptionNumber("--ridge", options.ridge);
    // The default text "0.05" is taken as millimetres; in an inch program it becomes 0.05 / 25.4,
    // about 0.00197 in. A ridge given explicitly is taken as it stands, in the program's unit.
    if (!Given(app, "--ridge") && inches)
        bit.Ridge = 0.05 / 25.4;
    if (!(bit.Ridge > 0.0))
        throw UsageError("--ridge: " + options.ridge + " is not above 0");
    bit.TipDiameter = OptionNumber("--tip-diameter", options.tipDiameter);
    if (!(bit.TipDiameter >= 0.0))
        throw UsageError("--tip-diameter: " + options.tipDiameter + " is below 0");
    // The tip must be strictly narrower than the bit: with a bit diameter of 3, a tip of 3 is
    // refused and a tip of 2.9 is accepted.
    if (bit.BitDiameter > 0.0 && !(bit.TipDiameter < bit.BitDiameter)) {
        throw UsageError("--tip-diameter: " + options.tipDiameter +
                         " is not less than the bit's diameter " + options.bitDiameter);
    }
    return cut;
}

// The text argument and --text-file exclude each other; the file's raw bytes are returned here,
// and ResolveJob decodes them.
std::string ReadText(const Options& options) {
    if (!options.textFile.empty()) {
        if (!options.text.empty())
            throw UsageError("give the text or --text-file, not both");
        return ReadTextFile(options.textFile);
    }
    return options.text;
}

}  // namespace

CommandJob ResolveJob(const CLI::App& app, const Options& options, const std::string& toolFolder) {
    CommandJob job;
    // Placement and machine values are read from the option text first; ApplyPreset may overwrite
    // the machine values afterwards.
    job.Work.Placement.Height = OptionNumber("--height", options.height);
    job.Work.Placement.Anchor.X = OptionNumber("--x", options.x);
    job.Work.Placement.Anchor.Y = OptionNumber("--y", options.y);
    job.Work.Placement.Angle = OptionNumber("--angle", options.angle);
    job.Work.Params = {OptionNumber("--z-retract", options.zRetract),
                       OptionNumber("--z-approach", options.zApproach),
                       OptionNumber("--z-depth", options.zDepth),
                       OptionNumber("--plunge-rate", options.plungeRate),
                       OptionNumber("--feedrate", options.feedrate)};
    job.Work.Layout = ReadLayout(options);
    // Checked here, after ReadLayout, because the allowed arc radius depends on the placement
    // height.
    UsageUnless(CheckArcRadius(job.Work.Layout.ArcRadius, job.Work.Placement.Height),
                "--arc-radius");
    if (options.order == "drawn") {
        job.Work.Toolpath.ShortestTravel = false;
    } else if (options.order == "shortest") {
        job.Work.Toolpath.ShortestTravel = true;
    } else {
        throw UsageError("--order: " + options.order + " is not drawn or shortest");
    }
    job.Work.Toolpath.RapidRate = OptionNumber("--rapid-rate", options.rapidRate);
    job.Strict = options.strict;
    job.Work.Export = ReadExportOptions(options);
    // Read now, but checked and split into passes only after ApplyPreset, because the split uses
    // ZDepth and the preset may replace it.
    const double passDepth = OptionNumber("--pass-depth", options.passDepth);
    job.Work.Header = ReadTextFile(options.headerFile);
    job.Work.Footer = ReadTextFile(options.footerFile);
    // A named file counts as given even when it is empty, so the preset's header or footer does
    // not replace it.
    bool headerGiven = !options.headerFile.empty();
    bool footerGiven = !options.footerFile.empty();
    if (!options.preset.empty())
        ApplyPreset(app, options, toolFolder, job, headerGiven, footerGiven);
    // The curve tolerance is held in millimetres: its default is the same
    // length in an inch program.
    if (!Given(app, "--tolerance") && ProgramUnitOf(job.Work.Header) == LengthUnit::Inches)
        job.Work.Layout.ChordTolerance = kDefaultChordToleranceMm / 25.4;
    // Exports are in the program's unit unless told otherwise.
    if (!Given(app, "--units"))
        job.Work.Export.Unit = ProgramUnitOf(job.Work.Header);
    UsageUnless(CheckDepthPerPass(passDepth), "--pass-depth");
    job.Work.Toolpath.PassDepth = passDepth;
    // PassDepths divides ZDepth by the pass depth into a list of depths; any error from it is
    // reported as a usage error on --pass-depth.
    Result<std::vector<double>> depths = PassDepths(job.Work.Params.ZDepth, passDepth);
    if (!depths)
        throw UsageError("--pass-depth: " + depths.Error().Description);
    // One pass is the program as it has always been written.
    if (depths.Value().size() > 1)
        job.Depths = std::move(depths).Value();
    // Header and footer lines end in CR LF, like the body's.
    job.Work.Header = HeaderLines(job.Work.Header);
    job.Work.Footer = WithCrLf(job.Work.Footer);
    // The text is decoded before the font is loaded; bytes that are not valid UTF-8 produce
    // warnings, which are kept in TextWarnings instead of failing.
    DecodedText text = DecodeTextBytes(ReadText(options));
    job.Work.TextFont = LoadFont(options.font, toolFolder);
    // The inch test reads the header after HeaderLines has normalised it; ReadCut needs the result
    // to choose the ridge default.
    job.Work.Cut = ReadCut(app, options, ProgramUnitOf(job.Work.Header) == LengthUnit::Inches);
    if (job.Work.Cut.Kind == CutKind::VCarve) {
        // A font that CheckCarvable refuses is reported against --vcarve, because only V-carving
        // needs it.
        UsageUnless(CheckCarvable(job.Work.TextFont, options.font), "--vcarve");
        // The deepest cut lies below the surface; 0 leaves it to the bit.
        if (job.Work.Params.ZDepth > 0.0) {
            // AppendShortestDecimal prints the depth in its shortest decimal form, so the message
            // shows 0.5 rather than 0.500000.
            std::string depth;
            AppendShortestDecimal(depth, job.Work.Params.ZDepth);
            throw UsageError("--z-depth: " + depth +
                             " is above the surface; with --vcarve give the deepest cut as a "
                             "negative Z, or 0 for no limit");
        }
    }
    // TextFor converts the UTF-8 text into the font's own form for layout; the UTF-8 is kept
    // alongside it for the preflight checks.
    job.Work.Text = job.Work.TextFont.TextFor(text.Utf8);
    job.Work.Utf8Text = std::move(text.Utf8);
    job.TextWarnings = std::move(text.Warnings);
    return job;
}
