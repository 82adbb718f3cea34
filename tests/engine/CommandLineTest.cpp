/*
 * Tests of the tracelyne-cli command, each run through the fixture's Run, which gives the exit
 * status while standard output and error are caught in out_ and err_. Single runs check the
 * written program, the segments, the font lookup and the dropping of characters. Parameterised
 * tables check that each failure exits 1 or 2 with a message naming its cause and leaves an
 * existing output file as it was. Other cases check programs streamed to standard output that fail
 * part way. The last tests cover --help, --stats and --version.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "CliFixture.h"

namespace {

TEST_F(CommandLineTest, WritesTheProgramLikeTheConvertCommand) {
    // The footer has no line end; it is still written with a closing CR LF.
    const auto header = tool_.Write("head.txt", "%\nO0001\r\n");
    const auto footer = tool_.Write("foot.txt", "M30");
    const auto output = tool_.Path() / "out.nc";
    // The expected points are the height-21 points of L from AngleTurnsAboutTheAnchor, (2,21),
    // (2,0) and (10,0), doubled for height 42 and moved by the anchor (100,50): (104,92), (104,50)
    // and (120,50).
    ASSERT_EQ(Run({"--height",
                   "42",
                   "--x",
                   "100",
                   "--y",
                   "50",
                   "--z-retract",
                   "0.1",
                   "--z-approach",
                   "0.02",
                   "--z-depth",
                   "-0.005",
                   "--plunge-rate",
                   "4",
                   "--feedrate",
                   "12.5",
                   "--header",
                   header.string(),
                   "--footer",
                   footer.string(),
                   "-o",
                   output.string(),
                   "L"}),
              0)
        << err_.str();
    // With -o the program goes only to the file; standard output stays empty.
    EXPECT_EQ(out_.str(), "");
    // The header's lone LF is written CR LF, like every line of the body.
    EXPECT_EQ(ReadFile(output),
              "%\r\nO0001\r\n"
              "G00Z0.1\r\nX104.0Y92.0\r\nZ0.02\r\nG01Z-0.005F4.0\r\nX104.0Y50.0F12.5\r\n"
              "X120.0Y50.0\r\nG00Z0.1\r\n"
              "M30\r\n");
}

TEST_F(CommandLineTest, SegmentsInShortestForm) {
    // "--y= 0" shows a value after "=" is accepted despite its leading space. The x values are 4 -
    // 12.5 = -8.5 and 20 - 12.5 = 7.5.
    ASSERT_EQ(Run({"--segments", "--height", "42", "--x", "-12.5", "--y= 0", "--", "L"}), 0)
        << err_.str();
    ExpectSegments(out_.str(), {{-8.5, 42, -8.5, 0}, {-8.5, 0, 7.5, 0}});
}

TEST_F(CommandLineTest, AngleTurnsAboutTheAnchor) {
    ASSERT_EQ(Run({"--segments", "--height", "21", "--angle", "90", "L"}), 0) << err_.str();
    // Turning 90 degrees about the anchor (0,0) maps (x,y) to (-y,x): (2,21) to (-21,2), (2,0) to
    // (0,2) and (10,0) to (0,10).
    ExpectSegments(out_.str(), {{-21, 2, 0, 2}, {0, 2, 0, 10}});
}

TEST_F(CommandLineTest, FontByBareNameOrByPath) {
    // Given by bare name, other.chr's T is the single segment (0,0)-(1,1).
    ASSERT_EQ(Run({"--segments", "--height", "21", "--font", "other.chr", "T"}), 0);
    ExpectSegments(out_.str(), {{0, 0, 1, 1}});
    ScratchFolder elsewhere;
    // A font given by path, in a folder of its own, with a T of the one segment (2,2)-(3,3).
    const auto path = elsewhere.Write("mine.chr", "CHR_54 5 2,2 3,3\r\n");
    ASSERT_EQ(Run({"--segments", "--height", "21", "--font", path.string(), "T"}), 0);
    ExpectSegments(out_.str(), {{2, 2, 3, 3}});
}

TEST_F(CommandLineTest, NonLatin1CodePointsAreDropped) {
    ASSERT_EQ(Run({"--segments", "--height", "21", "\xe2\x82\xacT\xc3\xa9"}), 0);
    // Only T's two strokes remain; the bytes around it give no segment.
    ExpectSegments(out_.str(), {{1, 21, 13, 21}, {7, 21, 7, 0}});
}

struct CliFailure {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    const char* mentions;
};
// Lets gtest print a case by its name.
void PrintTo(const CliFailure& c, std::ostream* os) {
    *os << c.name;
}

class CommandLineFailureTest : public CommandLineTest,
                               public ::testing::WithParamInterface<CliFailure> {};

TEST_P(CommandLineFailureTest, FailsLoudlyAndWritesNothing) {
    const auto output = tool_.Path() / "keep.nc";
    // An older file already sits at the output path; every failure must leave it exactly as it
    // was.
    tool_.Write("keep.nc", "previous program");
    std::vector<std::string> arguments = GetParam().arguments;
    // "OUT" in a case stands for that file's path.
    for (std::string& argument : arguments) {
        if (argument == "OUT")
            argument = output.string();
    }
    EXPECT_EQ(Run(arguments), GetParam().status);
    EXPECT_NE(err_.str().find(GetParam().mentions), std::string::npos) << err_.str();
    EXPECT_EQ(out_.str(), "");
    EXPECT_EQ(ReadFile(output), "previous program");
    const std::string message = err_.str();
    // A failure while running is a single line of message.
    if (GetParam().status == 1) {
        EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
    }
    // A usage error: the reason, then where the help is, not the help itself.
    if (GetParam().status == 2) {
        EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 2) << message;
        EXPECT_TRUE(message.starts_with("tracelyne-cli: ")) << message;
        EXPECT_TRUE(
            message.ends_with("\nRun tracelyne-cli --help for the options and their "
                              "values.\n"))
            << message;
    }
}

// HeightOverflows is refused while the options are read (status 2). LayoutFails and TurnFails pass
// finite but huge numbers and fail later (status 1). UnknownUnits writes to --svg instead of -o.
// UnknownOption names no output.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandLineFailureTest,
    ::testing::Values(
        CliFailure{"MissingFont", {"--font", "none.chr", "-o", "OUT", "T"}, 1, "none.chr"},
        CliFailure{
            "FontIsAFolder", {"--font", "folder.chr", "-o", "OUT", "T"}, 1, "not a regular file"},
        CliFailure{"HeightOverflows", {"--height", "1e999", "-o", "OUT", "T"}, 2, "--height"},
        CliFailure{"LayoutFails",
                   {"--x", "1.7e308", "--height", "1e308", "-o", "OUT", "TTTTT"},
                   1,
                   "Error in StringToGeometry"},
        CliFailure{"TurnFails",
                   {"--height", "1.7e308", "--angle", "1", "-o", "OUT", "TTTTT"},
                   1,
                   "cannot turn the text"},
        CliFailure{"UnknownPreset", {"--preset", "no-such", "-o", "OUT", "T"}, 1, "no-such"},
        CliFailure{"UnknownAlign", {"--align", "middle", "-o", "OUT", "T"}, 2, "--align"},
        CliFailure{"UnknownVAlign", {"--valign", "centre", "-o", "OUT", "T"}, 2, "--valign"},
        CliFailure{"LineSpacingZero", {"--line-spacing", "0", "-o", "OUT", "T"}, 2, "above 0"},
        CliFailure{"UnknownOrder", {"--order", "fastest", "-o", "OUT", "T"}, 2, "--order"},
        CliFailure{"UnknownUnits", {"--units", "cm", "--svg", "OUT", "T"}, 2, "--units"},
        CliFailure{"TextTwice", {"--text-file", "head.txt", "-o", "OUT", "T"}, 2, "not both"},
        CliFailure{
            "BodyFails", {"--feedrate", "1e39", "-o", "OUT", "T"}, 1, "Error in GeometryToGCode!"},
        CliFailure{
            "MissingHeader", {"--header", "/nonexistent/h", "-o", "OUT", "T"}, 1, "/nonexistent/h"},
        CliFailure{"NoText", {"-o", "OUT"}, 2, "the text is required"},
        CliFailure{"UnknownOption", {"--colour", "red", "T"}, 2, "--colour"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommandLineTest, UnwritableOutputLeavesNoFile) {
    const auto folder = tool_.Path() / "locked";
    std::filesystem::create_directory(folder);
    // Owner read and execute only, so no file can be created in the folder.
    std::filesystem::permissions(
        folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const auto output = folder / "out.nc";
    // A process with effective user 0 is not held back by the permissions and succeeds, so the
    // check on the absent file and the message is made only for other users.
    EXPECT_EQ(Run({"-o", output.string(), "T"}), ::geteuid() == 0 ? 0 : 1) << err_.str();
    if (::geteuid() != 0) {
        EXPECT_FALSE(std::filesystem::exists(output));
        EXPECT_NE(err_.str().find(output.string()), std::string::npos) << err_.str();
    }
    // A folder that does not exist fails with status 1, and the message names it.
    EXPECT_EQ(Run({"-o", (tool_.Path() / "no such folder" / "out.nc").string(), "T"}), 1);
    EXPECT_NE(err_.str().find("no such folder"), std::string::npos) << err_.str();
}

// A program streamed to standard output: a glyph whose definition cannot be
// read fails the run before its first byte; a failure that only placing a
// glyph reveals (a coordinate that overflows at this height) comes part way
// through, and then the message says what standard output holds.
struct StreamCase {
    const char* name;
    std::vector<std::string> options;
    std::string lastGlyph;  // the definition of L, which ends the text
    bool partOfTheProgram;  // whether anything reaches standard output
    const char* mentions;
};
void PrintTo(const StreamCase& c, std::ostream* os) {
    *os << c.name;
}

class StreamedOutputTest : public CommandLineTest,
                           public ::testing::WithParamInterface<StreamCase> {};

TEST_P(StreamedOutputTest, NeverEndsPartWayWithoutSayingSo) {
    const StreamCase& row = GetParam();
    // The T is written in full; each case supplies the L that ends the text.
    const auto font = tool_.Write(
        "broken.chr", "CHR_54 14 1,21 13,21;7,21 7,0\r\nCHR_4C " + row.lastGlyph + "\r\n");
    // Far more program than the output's buffer holds before the L.
    std::vector<std::string> arguments{"--font", font.string()};
    arguments.insert(arguments.end(), row.options.begin(), row.options.end());
    // 20000 T's come before the single L.
    arguments.push_back(std::string(20000, 'T') + "L");
    EXPECT_EQ(Run(arguments), 1);
    EXPECT_EQ(!out_.str().empty(), row.partOfTheProgram) << out_.str().size() << " bytes";
    EXPECT_NE(err_.str().find(row.mentions), std::string::npos) << err_.str();
    // The note on the incomplete program must appear exactly when some output was written.
    const bool saysIncomplete =
        err_.str().find("; standard output holds an incomplete program") != std::string::npos;
    EXPECT_EQ(saysIncomplete, row.partOfTheProgram) << err_.str();
    const std::string message = err_.str();
    // Whether or not part of the program went out, the failure is one line.
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
}

// 400 nines lie far beyond the largest double (about 1.8e308), so reading the glyph fails before
// any output.
const std::string kOverflowingNumber(400, '9');
// 1e300 fits a double. Scaled by a height of 1e10 it passes about 1.8e308, so the failure only
// appears when the L is placed.
const std::string kLargeNumber = "1" + std::string(300, '0');

INSTANTIATE_TEST_SUITE_P(Table, StreamedOutputTest,
                         ::testing::Values(StreamCase{"BrokenGlyphFailsBeforeTheProgram",
                                                      {},
                                                      "12 2,21 2,0 10," + kOverflowingNumber,
                                                      false,
                                                      "definition of \"L\""},
                                           StreamCase{"BrokenAdvanceFailsBeforeTheProgram",
                                                      {},
                                                      kOverflowingNumber + " 2,21 2,0",
                                                      false,
                                                      "definition of \"L\""},
                                           StreamCase{"BrokenGlyphFailsBeforeTheSegments",
                                                      {"--segments"},
                                                      "12 2,21 2,0 10," + kOverflowingNumber,
                                                      false,
                                                      "definition of \"L\""},
                                           StreamCase{"PlacementFailsPartWay",
                                                      {"--height", "1e10"},
                                                      "12 2,21 2,0 10," + kLargeNumber,
                                                      true,
                                                      "placing \"L\""},
                                           StreamCase{"PlacementFailsPartWayThroughTheSegments",
                                                      {"--segments", "--height", "1e10"},
                                                      "12 2,21 2,0 10," + kLargeNumber,
                                                      true,
                                                      "placing \"L\""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommandLineTest, HelpGoesToStandardOutput) {
    // Help exits 0 and is written to standard output, not standard error.
    EXPECT_EQ(Run({"--help"}), 0);
    EXPECT_NE(out_.str().find("--feedrate"), std::string::npos);
    EXPECT_NE(out_.str().find("--version"), std::string::npos);
}

// Each value is named by what it must hold; only the text itself is TEXT.
// The unit of the drawing has no fixed default: it follows the program.
TEST_F(CommandLineTest, HelpNamesTheKindOfEachValue) {
    ASSERT_EQ(Run({"--help"}), 0);
    const std::string help = out_.str();
    // Each option's value kind appears, with its default after "=" where it has one. "--units
    // mm|in " has a space and no default.
    for (const char* shown :
         {"--height NUMBER=1.0", "--feedrate NUMBER=0", "--header FILE", "-o FILE",
          "--text-file FILE", "--svg FILE", "--font NAME=default.chr", "--preset NAME",
          "--series START:COUNT[:STEP]", "--grid NUMBER", "--pitch DX,DY",
          "--align left|centre|right=left", "--units mm|in ", "text TEXT"})
        EXPECT_NE(help.find(shown), std::string::npos) << shown << "\n" << help;
    std::size_t texts = 0;
    // Counts every " TEXT"; ++at steps past each match so the search moves on.
    for (std::size_t at = 0; (at = help.find(" TEXT", at)) != std::string::npos; ++at)
        ++texts;
    EXPECT_EQ(texts, 1u) << help;
    // --units must show no default, and the help says the unit follows the program.
    EXPECT_EQ(help.find("--units mm|in="), std::string::npos) << help;
    EXPECT_NE(help.find("the program's unit"), std::string::npos) << help;
}

// --stats gives its lengths in the program's unit, which the header names.
TEST_F(CommandLineTest, StatisticsGiveTheUnitOfTheirLengths) {
    // A header with G20 puts the program in inches; no header gives millimetres.
    tool_.Write("inch.txt", "G20\n");
    for (const auto& [header, unit] : std::vector<std::pair<std::string, std::string>>{
             {"", "mm"}, {(tool_.Path() / "inch.txt").string(), "in"}}) {
        std::vector<std::string> arguments = {
            "--stats", "--z-retract",   "1", "--z-depth", "-1", "--feedrate",
            "10",      "--plunge-rate", "5", "L"};
        if (!header.empty())
            arguments.insert(arguments.begin(), {"--header", header});
        ASSERT_EQ(Run(arguments), 0) << err_.str();
        std::map<std::string, std::string> lines;
        std::istringstream stats(err_.str());
        for (std::string line; std::getline(stats, line);)
            lines[line.substr(0, line.find(' '))] = line;
        EXPECT_EQ(lines["plunges"], "plunges 1") << err_.str();
        // "<what> <number> <unit>"
        for (const std::string length : {"cutting", "rapid"}) {
            const std::string& line = lines[length];
            ASSERT_TRUE(line.ends_with(" " + unit)) << line;
            // The number lies between the first space and the space before the unit. For "cutting
            // 16.0 mm" (15 bytes) it starts at 8 and is 15 - 7 - 2 - 2 = 4 bytes long: "16.0".
            const std::string number =
                line.substr(length.size() + 1, line.size() - length.size() - unit.size() - 2);
            EXPECT_FALSE(number.empty()) << line;
            // Only digits and dots: no sign, exponent or thousands separator.
            EXPECT_EQ(number.find_first_not_of("0123456789."), std::string::npos) << line;
        }
    }
}

// The version comes from project(VERSION) alone; no text is needed with it.
TEST_F(CommandLineTest, VersionGoesToStandardOutput) {
    EXPECT_EQ(Run({"--version"}), 0);
    // TRACELYNE_VERSION is a string literal joined at compile time; nothing may go to standard
    // error.
    EXPECT_EQ(out_.str(), "tracelyne-cli " TRACELYNE_VERSION "\n");
    EXPECT_EQ(err_.str(), "");
    // --version still wins when other options and a text are given.
    EXPECT_EQ(Run({"--version", "--height", "2", "T"}), 0);
    EXPECT_EQ(out_.str(), "tracelyne-cli " TRACELYNE_VERSION "\n");
}

}  // namespace
