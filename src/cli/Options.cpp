/*
 * Declares each command-line option on a CLI11 app and binds it to a field of Options. Numbers and
 * keywords are bound as strings through the `option` lambda, which shows the field's initial text
 * as the default and names the expected kind in the help. File options use `file`, which shows no
 * default, and switches bind to bools as flags. After parsing, Given tells from the app's count
 * whether an option appeared on the command line, which lets later code tell an explicit value
 * from a default.
 */
#include "cli/Options.h"

#include <CLI/CLI.hpp>

void AddOptions(CLI::App& app, Options& o) {
    // Every value is read as text; the help names the kind it must hold.
    auto option = [&app](const char* name, std::string& value, const char* help,
                         const char* kind = "NUMBER") {
        return app.add_option(name, value, help)->capture_default_str()->type_name(kind);
    };
    // File fields start empty, so no default is captured and the kind shown is FILE.
    auto file = [&app](const char* name, std::string& value, const char* help) {
        return app.add_option(name, value, help)->type_name("FILE");
    };
    option("--height", o.height, "text height (of the capitals)");
    option("--x", o.x, "anchor X");
    option("--y", o.y, "anchor Y");
    option("--angle", o.angle, "angle in degrees, counter-clockwise about the anchor");
    // The fourth argument replaces the NUMBER kind in the help with NAME.
    option("--font", o.font,
           "font: a file (.chr, .svg, .ttf, .otf, .ttc[#N]; a bare name is looked for in the "
           "tool's folder, then the font folders) or a system font family (\"DejaVu Sans:bold\")",
           "NAME");
    option("--tolerance", o.tolerance,
           "how far the pieces of an outline or SVG font's curves, and of strokes bent onto "
           "an arc, may stray from them (above 0)");
    app.add_flag("--list-fonts", o.listFonts,
                 "list the fonts (kind, single-line or outline, name, path) and exit");
    option("--z-retract", o.zRetract, "safe height for rapid moves");
    option("--z-approach", o.zApproach, "height reached rapidly before plunging");
    option("--z-depth", o.zDepth, "cutting depth");
    option("--plunge-rate", o.plungeRate, "feed rate of the plunge");
    option("--feedrate", o.feedrate, "feed rate along the strokes");
    file("--header", o.headerFile, "file whose text starts the program");
    file("--footer", o.footerFile, "file whose text ends the program");
    // Declared without a captured default, since the empty preset name has nothing to show.
    app.add_option("--preset", o.preset,
                   "machine preset: a stem (see --list-presets) or a path with a /; options "
                   "given explicitly override it")
        ->type_name("NAME");
    app.add_flag("--list-presets", o.listPresets, "list the machine presets and exit");
    // The -o help describes the behaviour of OutputFile, which is opened in Plates.cpp through
    // OpenOutput.
    file("-o", o.outputFile,
         "write the program there (replaced whole, or left untouched on failure)");
    app.add_flag("--segments", o.segmentsOnly,
                 "print the drawing instead: one line x1 y1 x2 y2 per segment");

    // The kind lists the spellings for the help only; ReadLayout does the checking and also
    // accepts "center".
    option("--align", o.align, "left, centre (or center) or right, about the anchor X",
           "left|centre|right");
    option("--valign", o.valign, "baseline, top or middle, about the anchor Y",
           "baseline|top|middle");
    option("--line-spacing", o.lineSpacing, "baselines apart, times the height (above 0)");
    option("--letter-spacing", o.letterSpacing, "added to each character, times the height");
    app.add_flag("--mirror", o.mirror, "mirror about the anchor X, for the back of clear material");
    // The sign chooses the side of the circle, for example --arc-radius 50 sets the text over the
    // top and -50 along the bottom.
    option("--arc-radius", o.arcRadius,
           "text on an arc: > 0 over the top of a circle, < 0 along the bottom; 0 is straight");
    file("--text-file", o.textFile, "read the text from this file (UTF-8)");

    option("--order", o.order, "drawn (the drawing's order) or shortest (less travel)",
           "drawn|shortest");
    // The text "0" is passed unchanged to CheckDepthPerPass and PassDepths in ResolveJob.
    option("--pass-depth", o.passDepth, "depth of each pass; 0 cuts the full depth at once");
    option("--rapid-rate", o.rapidRate, "units per minute of rapid moves, for --stats");
    app.add_flag("--stats", o.stats,
                 "print plunges, lengths (in the program's unit) and the time on standard "
                 "error");
    app.add_flag("--strict", o.strict,
                 "treat every warning as an error: write nothing and exit with status 3");

    // Kept as raw text; its START:COUNT[:STEP] form is not checked here.
    app.add_option("--series", o.series,
                   "plates numbered where the text (or -o) says {n} or {n:WIDTH}; with "
                   "--table, START[:STEP] of {n} (1:1 when left out)")
        ->type_name("START:COUNT[:STEP]");
    file("--table", o.table,
         "a plate per row of this CSV file (header row of column names; separator , ; or "
         "tab): the text and -o take {Column}, {col:NAME}, {n}, {{ and }}");
    app.add_option("--rows", o.rows,
                   "with --table, only these rows (1 the first below the header, blank rows "
                   "counted)")
        ->type_name("3-10,15");
    // Bound as text with a NUMBER kind but no captured default, because an empty grid means no
    // grid.
    app.add_option("--grid", o.grid,
                   "a series or table as one program: plates in this many columns")
        ->type_name("NUMBER");
    app.add_option("--pitch", o.pitch, "the distance between plates of the grid")
        ->type_name("DX,DY");

    file("--svg", o.svgFile, "write the drawing as SVG there");
    file("--dxf", o.dxfFile, "write the drawing as DXF there");
    // Its default follows the program, so no fixed one is shown.
    app.add_option("--units", o.units,
                   "the unit of the exported drawing; by default the program's: the header's "
                   "last G20 (in) or G21 (mm), mm when it names neither")
        ->type_name("mm|in");
    option("--stroke-width", o.strokeWidth, "stroke width of the SVG drawing");

    // A flag: with it, ReadCut reads the bit options; without it, ReadCut refuses any bit option
    // that was given.
    app.add_flag("--vcarve", o.vcarve,
                 "V-carve the letters with a V-bit instead of cutting along the strokes: the "
                 "bit follows each letter's centre line, as deep as the letter is wide (outline "
                 "fonts only); --z-depth is then the deepest cut, 0 for no limit; --svg draws the "
                 "carved area filled, --dxf the paths in 3D");
    option("--bit-angle", o.bitAngle,
           "with --vcarve: the V-bit's included angle in degrees, from 10 to 170", "DEG");
    // No default is shown because the field starts empty, which ReadCut treats as no diameter
    // limit.
    app.add_option("--bit-diameter", o.bitDiameter,
                   "with --vcarve: the V-bit's diameter, which limits the depth to its radius / "
                   "tan(angle / 2); not given: no limit but --z-depth")
        ->type_name("NUMBER");
    // The default text "0.05" is not captured, because ReadCut rescales it in an inch program, as
    // the help says.
    app.add_option("--ridge", o.ridge,
                   "with --vcarve: the highest ridge left between the passes that clear a flat "
                   "bottom (above 0); by default 0.05 mm, 0.05/25.4 in an inch program")
        ->type_name("NUMBER");
    option("--tip-diameter", o.tipDiameter,
           "with --vcarve: the diameter of the bit's flat tip; 0 is a sharp point");

    // A name without dashes makes this CLI11's positional argument.
    app.add_option("text", o.text, "the text to engrave (UTF-8; may hold line breaks)");
}

// The count comes only from the command line, so a value filled in by a preset or left at its
// default counts as not given.
bool Given(const CLI::App& app, const std::string& name) {
    return app.count(name) > 0;
}
