// The command line's layout, toolpath, export and preset options, its
// warnings, and the streamed program against the window's composed one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "CliFixture.h"
#include "GCodeReader.h"
#include "base/LineEnds.h"
#include "font/CharacterFile.h"
#include "font/Layout.h"
#include "font/Rotation.h"
#include "gcode/GCodeBody.h"
#include "gcode/Program.h"
#include "toolpath/ShortestTravel.h"

namespace {

using Numbers = std::vector<std::vector<double>>;

// Takes a by value and appends b to that copy, so kWorked + {...} yields a new list and leaves
// kWorked as it is.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// "T L" at height 42 from (100, 50): the worked example's drawing.
const std::vector<std::string> kWorked = {"--segments", "--height", "42", "--x",
                                          "100",        "--y",      "50"};

// One layout option's expected effect on the worked example, checked by
// OptionsMoveTheWorkedExample.
struct LayoutRow {
    const char* name;
    std::vector<std::string> options;
    std::string text;
    // How the worked example's points move: x' = ax * x + bx, y' = y + dy;
    // a text of several lines is checked by its own rows instead.
    double ax, bx, dy;
};

class CommandLineLayoutTest : public CommandLineTest,
                              public ::testing::WithParamInterface<LayoutRow> {};

// Runs the worked example with no extra options to get reference segments. It moves those by the
// row's rule, runs again with the row's options and text, and compares.
TEST_P(CommandLineLayoutTest, OptionsMoveTheWorkedExample) {
    ASSERT_EQ(Run(kWorked + std::vector<std::string>{"--", "T L"}), 0) << err_.str();
    Numbers expected = SegmentNumbers(out_.str());
    for (auto& line : expected) {
        // Each segment row holds x0, y0, x1, y1, so i = 0 and 2 pick the two x values and i + 1
        // the matching y values.
        for (std::size_t i = 0; i < 4; i += 2) {
            line[i] = GetParam().ax * line[i] + GetParam().bx;
            line[i + 1] += GetParam().dy;
        }
    }
    std::vector<std::string> arguments = kWorked;
    arguments.insert(arguments.end(), GetParam().options.begin(), GetParam().options.end());
    arguments.push_back("--");
    arguments.push_back(GetParam().text);
    ASSERT_EQ(Run(arguments), 0) << err_.str();
    ExpectSegments(out_.str(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CommandLineLayoutTest,
    ::testing::Values(LayoutRow{"Centre", {"--align", "centre"}, "T L", 1, -39, 0},
                      LayoutRow{
                          "CenterSpelledTheOtherWay", {"--align", "center"}, "T L", 1, -39, 0},
                      LayoutRow{"Right", {"--align", "right"}, "T L", 1, -78, 0},
                      LayoutRow{"Top", {"--valign", "top"}, "T L", 1, 0, -42},
                      LayoutRow{"Middle", {"--valign", "middle"}, "T L", 1, 0, -21},
                      LayoutRow{"Mirror", {"--mirror"}, "T L", -1, 200, 0},
                      LayoutRow{"LeadingBlanksLenient", {"--line-spacing", " 2"}, "T L", 1, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommandLineTest, LinesFromTheArgumentOrFromATextFile) {
    ASSERT_EQ(Run(kWorked + std::vector<std::string>{"--line-spacing", "2", "--", "T\nL"}), 0);
    const Numbers twoLines = SegmentNumbers(out_.str());
    // T and L draw two strokes each.
    ASSERT_EQ(twoLines.size(), 4u);
    // Line spacing 2 at height 42 gives a pitch of 84, so L's stem top is at 50 + 42 - 84 = 8.
    EXPECT_NEAR(twoLines[2][1], 50 + 42 - 84, 1e-9);  // L's stem top, one pitch below
    // The file's CRLF break must read like the "\n" in the argument.
    const auto file = tool_.Write("lines.txt", "T\r\nL");
    ASSERT_EQ(Run(kWorked +
                  std::vector<std::string>{"--line-spacing", "2", "--text-file", file.string()}),
              0)
        << err_.str();
    EXPECT_EQ(SegmentNumbers(out_.str()), twoLines);
}

TEST_F(CommandLineTest, ArcKeepsTheAnchorAndBendsTheStrokes) {
    ASSERT_EQ(Run({"--segments", "--height", "21", "--arc-radius", "30", "--", "L"}), 0);
    const Numbers bent = SegmentNumbers(out_.str());
    // L's foot runs 8 units along the baseline: cut into pieces on the arc.
    EXPECT_GT(bent.size(), 3u);
    for (const auto& line : bent) {
        // Distance of each end point from the arc's centre (0, -30): 30 on the baseline and at
        // most 30 + 21 = 51 at the top of the strokes.
        const double r = std::hypot(line[2], line[3] + 30);
        EXPECT_GE(r, 30 - 1e-9);
        EXPECT_LE(r, 51 + 1e-9);
    }
}

// L's foot, 8 units on the circle of radius 30 about (0, -30), is cut into
// the fewest chords whose sagitta 30 - (distance of the chord's middle from
// the centre) is within the tolerance given.
TEST_F(CommandLineTest, ArcFollowsTheToleranceGiven) {
    for (const double tolerance : {0.5, 0.01, 0.0001}) {
        ASSERT_EQ(Run({"--segments", "--height", "21", "--arc-radius", "30", "--tolerance",
                       std::to_string(tolerance), "--", "L"}),
                  0)
            << err_.str();
        const Numbers lines = SegmentNumbers(out_.str());
        ASSERT_GE(lines.size(), 2u);
        // Segment 0 is the upright, so this is the number of chords cut from the foot.
        const std::size_t foot = lines.size() - 1;  // after the upright
        double worst = 0.0;
        for (std::size_t i = 1; i < lines.size(); ++i) {
            const auto& l = lines[i];
            EXPECT_NEAR(std::hypot(l[2], l[3] + 30), 30, 1e-9);
            // The sagitta of each chord: the radius 30 minus the distance of the chord's midpoint
            // from the centre.
            worst = std::max(worst, 30 - std::hypot((l[0] + l[2]) / 2, (l[1] + l[3]) / 2 + 30));
        }
        EXPECT_LE(worst, tolerance) << tolerance;
        // One chord fewer over the foot's 8 / 30 radians would stray beyond it.
        const double fewer = 30 * (1 - std::cos(8.0 / 30 / (2.0 * static_cast<double>(foot - 1))));
        // The comparison applies only when there are at least two chords, so that one fewer still
        // exists.
        if (foot > 1) {
            EXPECT_GT(fewer, tolerance) << tolerance << ": " << foot << " pieces";
        }
    }
}

// The program of a long text streamed by the command line is the program
// the window composes from the whole drawing, byte for byte.
TEST_F(CommandLineTest, StreamedProgramIsTheComposedProgram) {
    // Twelve copies of the 95 printable ASCII characters. Repeats 0, 3, 6 and 9 end with CRLF and
    // the rest with LF, so both kinds of break pass through the layout.
    std::string text;
    for (int repeat = 0; repeat < 12; ++repeat) {
        for (char c = 32; c < 127; ++c)
            text += c;
        text += repeat % 3 == 0 ? "\r\n" : "\n";
    }
    const auto header = tool_.Write("head.txt", "%\nG21\n");
    const auto footer = tool_.Write("foot.txt", "M2\n%");
    const std::string font = std::string(TRACELYNE_FONTS_DIR) + "/default.chr";
    ASSERT_EQ(Run({"--font",
                   font,
                   "--height",
                   "3.5",
                   "--x",
                   "12.25",
                   "--y",
                   "-40",
                   "--angle",
                   "17.5",
                   "--align",
                   "centre",
                   "--z-retract",
                   "2",
                   "--z-approach",
                   "0.5",
                   "--z-depth",
                   "-0.2",
                   "--plunge-rate",
                   "100",
                   "--feedrate",
                   "300",
                   "--header",
                   header.string(),
                   "--footer",
                   footer.string(),
                   "--",
                   text}),
              0)
        << err_.str();

    // Rebuilds the same program step by step from the font, the centred layout, the rotation about
    // the anchor (12.25, -40) by 17.5 and the toolpath numbers {2, 0.5, -0.2, 100, 300}, which
    // match the retract, approach, depth, plunge and feed options given above.
    GlyphTable glyphs;
    ASSERT_TRUE(ReadCharacterFile("default.chr", TRACELYNE_FONTS_DIR, glyphs));
    TextLayout layout;
    layout.Align = HorizontalAlign::Centre;
    SegmentList segments;
    ASSERT_TRUE(LayOutText(text, 3.5, 12.25, -40, layout, glyphs, segments));
    ASSERT_TRUE(RotateGeometry({12.25, -40, 0}, 17.5, segments));
    const Result<std::string> body = GeometryToGCode({2, 0.5, -0.2, 100, 300}, segments);
    ASSERT_TRUE(body);
    // Over 100000 bytes, so the comparison covers a long program.
    EXPECT_GT(body.Value().size(), 100000u);
    // Comparing inside EXPECT_TRUE keeps a failure from printing both huge strings. The header and
    // footer files were written with LF, and the output carries them with CRLF.
    EXPECT_TRUE(out_.str() ==
                ComposeProgram(WithCrLf("%\nG21\n"), body.Value(), WithCrLf("M2\n%")));
}

TEST_F(CommandLineTest, ShortestTravelPassesAndStatistics) {
    const std::string font = std::string(TRACELYNE_FONTS_DIR) + "/default.chr";
    const std::vector<std::string> common = {"--font",        font, "--height",   "5",
                                             "--z-retract",   "1",  "--z-depth",  "-0.3",
                                             "--plunge-rate", "50", "--feedrate", "200"};
    // Without --pass-depth the statistics report "passes 0".
    ASSERT_EQ(Run(common + std::vector<std::string>{"--stats", "--", "Hello"}), 0);
    const std::string drawn = out_.str();
    const std::string drawnStats = err_.str();
    EXPECT_NE(drawnStats.find("plunges "), std::string::npos) << drawnStats;
    EXPECT_NE(drawnStats.find("passes 0\n"), std::string::npos) << drawnStats;
    EXPECT_NE(drawnStats.find("time 0:"), std::string::npos) << drawnStats;

    ASSERT_EQ(Run(common + std::vector<std::string>{"--order", "shortest", "--", "Hello"}), 0);
    const std::string shortest = out_.str();
    GlyphTable glyphs;
    ASSERT_TRUE(ReadCharacterFile("default.chr", TRACELYNE_FONTS_DIR, glyphs));
    SegmentList segments;
    // No --x or --y was given, so the text is laid out from (0, 0) and the rotation is by 0.
    ASSERT_TRUE(StringToGeometry("Hello", 5, 0, 0, glyphs, segments));
    ASSERT_TRUE(RotateGeometry({0, 0, 0}, 0, segments));
    const Result<Toolpath> toolpath = ShortestToolpath(segments);
    ASSERT_TRUE(toolpath);
    const Result<std::string> body =
        BuildGCodeBody({1, 0, -0.3, 50, 200}, segments, toolpath.Value());
    ASSERT_TRUE(body);
    // With no header or footer, the output is the body followed by one CRLF.
    EXPECT_EQ(shortest, body.Value() + "\r\n");
    EXPECT_NE(shortest, drawn);

    // Three passes of 0.1: every drawn stroke is cut at -0.1, -0.2 and -0.3.
    ASSERT_EQ(
        Run(common + std::vector<std::string>{"--pass-depth", "0.1", "--stats", "--", "Hello"}), 0);
    // Drops the trailing CRLF before reading the program back.
    const ReadProgram program = ReadGCode(out_.str().substr(0, out_.str().size() - 2));
    ASSERT_EQ(program.Problem, "");
    int deepest = 0;
    for (const ReadMove& move : program.Moves)
        deepest += !move.Rapid && move.MovesXY && std::fabs(move.ToZ + 0.3) < 1e-9;
    EXPECT_EQ(static_cast<std::size_t>(deepest), RealSegmentCount(segments));
    EXPECT_NE(err_.str().find("passes "), std::string::npos);
    EXPECT_EQ(err_.str().find("passes 0\n"), std::string::npos) << err_.str();
}

TEST_F(CommandLineTest, ExportsWithAndWithoutAProgram) {
    const auto svg = tool_.Path() / "plate.svg";
    const auto dxf = tool_.Path() / "plate.dxf";
    ASSERT_EQ(Run({"--height", "21", "--svg", svg.string(), "--dxf", dxf.string(), "--units", "in",
                   "--", "TL"}),
              0)
        << err_.str();
    // An export with no -o writes nothing to standard output.
    EXPECT_EQ(out_.str(), "");  // an export alone writes no program
    EXPECT_NE(ReadFile(svg).find("<path"), std::string::npos);
    EXPECT_NE(ReadFile(svg).find("in\""), std::string::npos);
    EXPECT_NE(ReadFile(dxf).find("ENGRAVE"), std::string::npos);
    const auto program = tool_.Path() / "plate.nc";
    // With -o the program goes to the file beside the SVG.
    ASSERT_EQ(Run({"--height", "21", "--svg", svg.string(), "-o", program.string(), "TL"}), 0);
    EXPECT_NE(ReadFile(program).find("G00Z"), std::string::npos);
}

TEST_F(CommandLineTest, PresetsSupplyWhatIsNotGiven) {
    std::filesystem::create_directory(tool_.Path() / "presets");
    tool_.Write("presets/mill.preset",
                "# a test machine\nname = Test Mill\nheader = G21\\nG90\\n\nfooter = M2\n"
                "txtZRetract = 3\ntxtZApproach = 1\ntxtZDepth = -0.5\ntxtPlungeRate = 60\n"
                "txtFeedrate = 240\n");
    const std::string config = (tool_.Path() / "config").string();
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    ASSERT_EQ(Run({"--list-presets"}), 0) << err_.str();
    // Lists each preset as its file stem, a tab, and the name given in the file.
    EXPECT_EQ(out_.str(), "mill\tTest Mill\n");

    ASSERT_EQ(Run({"--preset", "mill", "--feedrate", "500", "--height", "21", "T"}), 0)
        << err_.str();
    const std::string program = out_.str();
    // The "\n" escapes in the preset's header become CRLF lines, followed by the retract move to
    // the preset's 3.
    EXPECT_TRUE(program.starts_with("G21\r\nG90\r\nG00Z3.0\r\n")) << program;
    EXPECT_NE(program.find("G01Z-0.5F60.0"), std::string::npos) << program;
    // The preset's feedrate of 240 gives way to the 500 given on the command line.
    EXPECT_NE(program.find("F500.0"), std::string::npos) << program;  // given: wins
    EXPECT_TRUE(program.ends_with("M2\r\n")) << program;
    EXPECT_EQ(err_.str(), "");  // a preset's program passes the checks
    ::unsetenv("XDG_CONFIG_HOME");
}

// Each shipped preset gives a program a machine takes: the body reads back
// with no rate of 0, and the LinuxCNC programs start and end with "%".
TEST_F(CommandLineTest, ShippedPresetsMakeProgramsThatRun) {
    std::filesystem::create_directory(tool_.Path() / "presets");
    for (const char* stem : {"grbl-mm", "linuxcnc-mm", "linuxcnc-in"}) {
        std::filesystem::copy_file(std::filesystem::path(TRACELYNE_SOURCE_DIR) / "presets" /
                                       (std::string(stem) + ".preset"),
                                   tool_.Path() / "presets" / (std::string(stem) + ".preset"));
    }
    ::setenv("XDG_CONFIG_HOME", (tool_.Path() / "config").c_str(), 1);
    for (const std::string stem : {"grbl-mm", "linuxcnc-mm", "linuxcnc-in"}) {
        ASSERT_EQ(Run({"--preset", stem, "--height", "5", "--", "TL"}), 0) << err_.str();
        EXPECT_EQ(err_.str(), "") << stem;  // nothing for the checks to say
        const std::string program = out_.str();
        // The body runs from the first "G00Z" through the end of the line holding the last one.
        // The header comes before it and the footer after.
        const std::size_t body = program.find("G00Z");
        const std::size_t footer = program.rfind("G00Z");
        ASSERT_NE(body, std::string::npos) << stem;
        // The header's last line ends before the body begins.
        EXPECT_EQ(program.substr(body - 2, 2), "\r\n") << stem;
        const std::size_t bodyEnd = program.find("\r\n", footer) + 2;
        const ReadProgram read = ReadGCode(program.substr(body, bodyEnd - body));
        ASSERT_EQ(read.Problem, "") << stem;
        for (const ReadMove& move : read.Moves) {
            if (!move.Rapid) {
                EXPECT_GT(move.Feed, 0.0) << stem;
            }
        }
        if (stem.starts_with("linuxcnc")) {
            EXPECT_TRUE(program.starts_with("%\r\n")) << stem;
            EXPECT_TRUE(program.ends_with("%\r\n")) << stem;
        }
    }
    ::unsetenv("XDG_CONFIG_HOME");
}

TEST_F(CommandLineTest, FindingsAreWarningsAndTheProgramIsWritten) {
    // No depth or rates are given, so they stay at 0. "\xc3\xa9" is é in UTF-8, which the font
    // does not draw. Each finding is reported as a warning, and the run still exits with 0 and
    // writes the program.
    ASSERT_EQ(Run({"--height", "21", "--", "T\xc3\xa9"}), 0);
    EXPECT_NE(out_.str().find("G00Z0.0"), std::string::npos);
    const std::string warnings = err_.str();
    for (const char* words :
         {"warning: Z Retract 0.0 is not above Z Depth 0.0",
          "warning: Feedrate 0.0 is not above 0.", "warning: Plunge Feedrate 0.0 is not above 0.",
          "warning: The font does not draw these characters"}) {
        EXPECT_NE(warnings.find(words), std::string::npos) << warnings;
    }
}

}  // namespace
