// Series on the command line: a file per plate, or one program of a grid.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CliFixture.h"

namespace {

// With puts these before every run's own options, so a plate's file and a later single conversion
// share height, retract, depth and rates, and their programs can be compared byte for byte.
const std::vector<std::string> kRates = {"--height",   "21", "--z-retract",   "1",
                                         "--z-depth",  "-1", "--plunge-rate", "10",
                                         "--feedrate", "20"};

// Takes the arguments by value and returns the copy with the rates in front; the caller's vector
// is left as it was.
std::vector<std::string> With(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), kRates.begin(), kRates.end());
    return arguments;
}

// Each plate's file is the program a single conversion writes for its text.
TEST_F(CommandLineTest, FilePerPlateNamedAfterItsNumber) {
    // "{n:03}" pads the number to three places, and the sign counts in the width: -1 becomes
    // "-001", hence "plate--001.nc".
    const std::string pattern = (tool_.Path() / "plate-{n:03}.nc").string();
    // "9:3:-5" gives three plates starting at 9 and stepping by -5: 9, 4 and -1, the three files
    // checked below.
    ASSERT_EQ(Run(With({"--series", "9:3:-5", "-o", pattern, "--", "T{n}"})), 0) << err_.str();
    // Each file is read first, then the same text is converted alone to standard output and the
    // two must match exactly.
    for (const auto& [number, file] : std::vector<std::pair<std::string, std::string>>{
             {"9", "plate-009.nc"}, {"4", "plate-004.nc"}, {"-1", "plate--001.nc"}}) {
        const std::string written = ReadFile(tool_.Path() / file);
        ASSERT_EQ(Run(With({"--", "T" + number})), 0);
        EXPECT_EQ(written, out_.str()) << file;
    }
}

// Three plates a row at a pitch of 100 across and 50 down give the anchors listed below, starting
// from --x 10 and --y 5; the plates run along a row before moving down a row.
TEST_F(CommandLineTest, GridOfPlatesInOneProgram) {
    ASSERT_EQ(Run(With({"--series", "1:6", "--grid", "3", "--pitch", "100,50", "--x", "10", "--y",
                        "5", "--angle", "90", "--", "L"})),
              0)
        << err_.str();
    const std::string program = out_.str();
    // Each plate starts with its comment, then the pen goes to its L, turned
    // a quarter about the plate's own anchor: (2, 21) from the anchor lands
    // at (-21, 2) from it.
    const double anchors[6][2] = {{10, 5}, {110, 5}, {210, 5}, {10, -45}, {110, -45}, {210, -45}};
    // Each comment is searched from where the last one was found, so plates that came out of order
    // would fail the find.
    std::size_t at = 0;
    for (int plate = 1; plate <= 6; ++plate) {
        const std::string comment = "(plate " + std::to_string(plate) + ")\r\n";
        at = program.find(comment, at);
        ASSERT_NE(at, std::string::npos) << comment;
        // The first line that starts with X after the comment is the move to the L; the +3 steps
        // over "\r\nX", and stod reads only the digits before the Y.
        const std::size_t move = program.find("\r\nX", at) + 3;
        const double x = std::stod(program.substr(move));
        const double y = std::stod(program.substr(program.find('Y', move) + 1));
        // The L's start, (2, 21) from the anchor, turned a quarter becomes (-21, 2); for plate 1
        // that is (10 - 21, 5 + 2) = (-11, 7).
        EXPECT_NEAR(x, anchors[plate - 1][0] - 21, 1e-4) << plate;
        EXPECT_NEAR(y, anchors[plate - 1][1] + 2, 1e-4) << plate;
    }
    // Six plates were asked for, so a seventh comment would mean the grid ran past the series.
    EXPECT_EQ(program.find("(plate 7)"), std::string::npos);
    // One final retract: one program.
    EXPECT_TRUE(program.ends_with("G00Z1.0\r\n\r\n"));
}

// A plate whose file cannot be written stops the series; the files before
// it are complete, and the message names the plate and the file.
TEST_F(CommandLineTest, FailureInTheMiddleOfASeries) {
    // A folder named like plate 2's file makes that write fail, which gives status 1 instead of a
    // usage error.
    std::filesystem::create_directory(tool_.Path() / "p2.nc");
    const std::string pattern = (tool_.Path() / "p{n}.nc").string();
    ASSERT_EQ(Run(With({"--series", "1:3", "-o", pattern, "--", "L{n}"})), 1);
    EXPECT_NE(err_.str().find("plate 2"), std::string::npos) << err_.str();
    EXPECT_NE(err_.str().find("p2.nc"), std::string::npos) << err_.str();
    // Plate 1 was written before the failure and must be the whole program for L1, not a partial
    // one.
    const std::string first = ReadFile(tool_.Path() / "p1.nc");
    ASSERT_EQ(Run(With({"--", "L1"})), 0);
    EXPECT_EQ(first, out_.str());
    // The series stops at plate 2, so plate 3 is never attempted.
    EXPECT_FALSE(std::filesystem::exists(tool_.Path() / "p3.nc"));
}

// When the first plate cannot be written there are no files before it.
TEST_F(CommandLineTest, FailureAtTheFirstPlateOfASeries) {
    // Here the very first write fails, so the message must say that no file of the series exists
    // rather than speak of earlier plates.
    std::filesystem::create_directory(tool_.Path() / "p1.nc");
    const std::string pattern = (tool_.Path() / "p{n}.nc").string();
    ASSERT_EQ(Run(With({"--series", "1:3", "-o", pattern, "--", "L{n}"})), 1);
    const std::string message = err_.str();
    EXPECT_NE(message.find("plate 1 ("), std::string::npos) << message;
    EXPECT_TRUE(message.ends_with(". No file of the series was written.\n")) << message;
    EXPECT_EQ(message.find("before it"), std::string::npos) << message;
    EXPECT_FALSE(std::filesystem::exists(tool_.Path() / "p2.nc"));
}

// A plate's number outside a series is most likely a forgotten --series:
// it is engraved, or names the file, as written, with a warning that
// --strict counts.
struct Unnumbered {
    const char* name;
    std::vector<std::string> arguments;  // "OUT" stands for a file in the test's folder
    // Expected in the order they are printed; only warning lines that mention "{n}" are compared.
    std::vector<std::string> warnings;
};

void PrintTo(const Unnumbered& row, std::ostream* os) {
    *os << row.name;
}

class UnnumberedTest : public CommandLineTest, public ::testing::WithParamInterface<Unnumbered> {
  protected:
    // "OUT" is cut off and the rest put in the test's folder, e.g. "OUTlit{n}.nc" becomes the
    // folder's "lit{n}.nc"; --strict goes first, and With then puts the rates before it.
    std::vector<std::string> Arguments(bool strict) const {
        std::vector<std::string> arguments = GetParam().arguments;
        for (std::string& argument : arguments) {
            if (argument.starts_with("OUT"))
                argument = (tool_.Path() / argument.substr(3)).string();
        }
        if (strict)
            arguments.insert(arguments.begin(), "--strict");
        return With(arguments);
    }
    // Other warnings, such as characters the font lacks, are dropped unless their line holds
    // "{n}".
    std::vector<std::string> Warnings() const {
        std::vector<std::string> found;
        std::istringstream lines(err_.str());
        for (std::string line; std::getline(lines, line);) {
            if (line.starts_with("warning: ") && line.find("{n}") != std::string::npos)
                found.push_back(line);
        }
        return found;
    }
};

TEST_P(UnnumberedTest, IsWarnedAboutAndRefusedUnderStrict) {
    // Without --strict the warnings never change the status.
    ASSERT_EQ(Run(Arguments(false)), 0) << err_.str();
    EXPECT_EQ(Warnings(), GetParam().warnings) << err_.str();
    // A literal "lit{n}.nc" exists only when the row's first two arguments are -o and that name,
    // which is how those rows are written.
    const bool named = std::filesystem::exists(tool_.Path() / "lit{n}.nc");
    EXPECT_EQ(named, GetParam().arguments[0] == "-o" && GetParam().arguments[1] == "OUTlit{n}.nc");
    // Both files are removed so the strict run below starts with neither present.
    std::filesystem::remove(tool_.Path() / "lit{n}.nc");
    std::filesystem::remove(tool_.Path() / "plain.nc");

    // The made-up font draws no braces: --strict would refuse them anyway.
    if (GetParam().warnings.empty())
        return;
    // Under --strict the same warnings are printed, but status 3 is returned and nothing reaches
    // the file or standard output.
    EXPECT_EQ(Run(Arguments(true)), 3) << err_.str();
    EXPECT_EQ(Warnings(), GetParam().warnings) << err_.str();
    EXPECT_FALSE(std::filesystem::exists(tool_.Path() / "lit{n}.nc"));
    EXPECT_FALSE(std::filesystem::exists(tool_.Path() / "plain.nc"));
    EXPECT_EQ(out_.str(), "");
}

// Whole lines are compared, so these must match the printed text exactly.
const std::string kTextWarning =
    "warning: the text holds {n}, a plate's number, which only --series replaces: it is engraved "
    "as written";
const std::string kFileWarning =
    "warning: -o holds {n}, a plate's number, which only --series replaces: the file is named as "
    "written";

// Outside a series a width such as {n:12} or the empty {n:} is only warned about, while inside a
// series the same forms are usage errors; braces around anything but n, or a lone "n}", are plain
// text and draw no warning.
INSTANTIATE_TEST_SUITE_P(
    Rows, UnnumberedTest,
    ::testing::Values(Unnumbered{"InTheTextAndTheFile",
                                 {"-o", "OUTlit{n}.nc", "Serial No. {n:3}"},
                                 {kTextWarning, kFileWarning}},
                      Unnumbered{"InTheText", {"-o", "OUTplain.nc", "L{n}"}, {kTextWarning}},
                      Unnumbered{"InTheTextOnStandardOutput", {"L{n:12}"}, {kTextWarning}},
                      Unnumbered{"MistakenWidthInTheText", {"L{n:}"}, {kTextWarning}},
                      Unnumbered{"InTheFile", {"-o", "OUTlit{n}.nc", "L"}, {kFileWarning}},
                      Unnumbered{"InTheTextOfSegments", {"--segments", "L{n}"}, {kTextWarning}},
                      Unnumbered{"OtherBracesAreText", {"-o", "OUTplain.nc", "L{N} {x} n}"}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Plates whose files meet through links are refused before anything is
// written: the writer follows the links at the last name, so a second
// plate would replace the first.
struct SharedPlateFile {
    const char* name;
    // Lays out links or files in the output folder before the run, so that plates 1 and 2 end at
    // the same file.
    void (*prepare)(const std::filesystem::path& folder);
};

void PrintTo(const SharedPlateFile& row, std::ostream* os) {
    *os << row.name;
}

class SharedPlateFileTest : public CommandLineTest,
                            public ::testing::WithParamInterface<SharedPlateFile> {};

TEST_P(SharedPlateFileTest, IsRefusedAndNothingIsWritten) {
    namespace fs = std::filesystem;
    const fs::path folder = tool_.Path() / "out";
    fs::create_directory(folder);
    GetParam().prepare(folder);
    std::vector<std::string> before;
    // Each entry is recorded as its name with its link target, or with its contents if it is not a
    // symbolic link; symlink_status lets a dangling link be recognised without following it.
    for (const auto& entry : fs::directory_iterator(folder)) {
        before.push_back(entry.path().filename().string() + " " +
                         (fs::is_symlink(entry.symlink_status()) ? fs::read_symlink(entry).string()
                                                                 : ReadFile(entry.path())));
    }
    // Sorted because directory_iterator gives no fixed order.
    std::sort(before.begin(), before.end());
    // Status 2 marks a usage error, found before any plate is written.
    EXPECT_EQ(Run(With({"--series", "1:3", "-o", (folder / "plate{n}.nc").string(), "L{n}"})), 2);
    EXPECT_NE(err_.str().find("plates 1 and 2 would be written to the same file"),
              std::string::npos)
        << err_.str();
    std::vector<std::string> after;
    for (const auto& entry : fs::directory_iterator(folder)) {
        after.push_back(entry.path().filename().string() + " " +
                        (fs::is_symlink(entry.symlink_status()) ? fs::read_symlink(entry).string()
                                                                : ReadFile(entry.path())));
    }
    std::sort(after.begin(), after.end());
    // Unchanged names, targets and contents show that no file was written and no link was
    // replaced.
    EXPECT_EQ(after, before);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SharedPlateFileTest,
    ::testing::Values(
        SharedPlateFile{"LinkToAnExistingPlate",
                        [](const std::filesystem::path& folder) {
                            // Plate 2's name is a relative link to plate 1's existing file.
                            std::ofstream(folder / "plate1.nc") << "old";
                            std::filesystem::create_symlink("plate1.nc", folder / "plate2.nc");
                        }},
        SharedPlateFile{"DanglingLinkToAPlateStillToCome",
                        [](const std::filesystem::path& folder) {
                            // The link dangles now, but plate 1 would create its target.
                            std::filesystem::create_symlink("plate1.nc", folder / "plate2.nc");
                        }},
        SharedPlateFile{"ChainOfLinksThroughTheParent",
                        [](const std::filesystem::path& folder) {
                            std::ofstream(folder / "plate1.nc") << "old";
                            // Two links, one going up and back into the same folder, still end at
                            // plate 1's file.
                            std::filesystem::create_symlink("../out/plate1.nc", folder / "via");
                            std::filesystem::create_symlink("via", folder / "plate2.nc");
                        }},
        SharedPlateFile{"LinkToAnAbsolutePath",
                        [](const std::filesystem::path& folder) {
                            std::filesystem::create_symlink(folder / "plate1.nc",
                                                            folder / "plate2.nc");
                        }},
        SharedPlateFile{"HardLink",
                        [](const std::filesystem::path& folder) {
                            // A hard link is no symbolic link, yet both names are one file.
                            std::ofstream(folder / "plate1.nc") << "old";
                            std::filesystem::create_hard_link(folder / "plate1.nc",
                                                              folder / "plate2.nc");
                        }}),
    [](const auto& info) { return std::string(info.param.name); });

// A link to a file no other plate writes is written through as usual.
TEST_F(CommandLineTest, PlateLinkedToAFileOfItsOwnIsWrittenThrough) {
    const std::filesystem::path folder = tool_.Path();
    // Only plate 2 reaches elsewhere.nc, so no other plate shares its file and the series is
    // allowed.
    std::ofstream(folder / "elsewhere.nc") << "old";
    std::filesystem::create_symlink("elsewhere.nc", folder / "p2.nc");
    ASSERT_EQ(Run(With({"--series", "1:2", "-o", (folder / "p{n}.nc").string(), "L{n}"})), 0)
        << err_.str();
    // The program lands in the link's target, and the link itself stays a link.
    const std::string second = ReadFile(folder / "elsewhere.nc");
    ASSERT_EQ(Run(With({"--", "L2"})), 0);
    EXPECT_EQ(second, out_.str());
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "p2.nc"));
}

struct SeriesUsage {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    // A piece of text the error output must contain.
    const char* mentions;
};

class SeriesUsageTest : public CommandLineTest,
                        public ::testing::WithParamInterface<SeriesUsage> {};

TEST_P(SeriesUsageTest, RefusedBeforeAnythingIsWritten) {
    std::filesystem::create_directory(tool_.Path() / "empty");
    std::vector<std::string> arguments = GetParam().arguments;
    // Unlike UnnumberedTest, "OUT" is kept as part of the name, so "OUT{n}" becomes
    // "empty/OUT{n}".
    for (std::string& argument : arguments) {
        if (argument.starts_with("OUT"))
            argument = (tool_.Path() / "empty" / argument).string();
    }
    EXPECT_EQ(Run(With(arguments)), GetParam().status);
    EXPECT_NE(err_.str().find(GetParam().mentions), std::string::npos) << err_.str();
    EXPECT_EQ(out_.str(), "");
    // Any file in this folder would mean a plate was written before the refusal.
    EXPECT_TRUE(std::filesystem::is_empty(tool_.Path() / "empty"));
}

// In Overflow, ten plates from 9223372036854775800 would reach 9223372036854775809, past the
// largest signed 64-bit value, 9223372036854775807; a count of 0 and a start of "1e3" are refused
// as --series values.
INSTANTIATE_TEST_SUITE_P(
    Rows, SeriesUsageTest,
    ::testing::Values(
        SeriesUsage{"NeitherFilesNorGrid", {"--series", "1:5", "--", "T{n}"}, 2, "needs -o"},
        SeriesUsage{"Both",
                    {"--series", "1:5", "--grid", "2", "--pitch", "1,1", "-o", "OUT{n}", "T"},
                    2,
                    "not both"},
        SeriesUsage{"GridWithoutPitch", {"--series", "1:5", "--grid", "2", "T"}, 2, "--pitch"},
        SeriesUsage{"GridWithoutSeries", {"--grid", "2", "--pitch", "1,1", "T"}, 2, "--series"},
        SeriesUsage{"NotWholeNumbers", {"--series", "1e3:5", "-o", "OUT{n}", "T"}, 2, "--series"},
        SeriesUsage{"CountZero", {"--series", "1:0", "-o", "OUT{n}", "T"}, 2, "--series"},
        SeriesUsage{"WidthTooLarge", {"--series", "1:2", "-o", "OUT{n}", "T{n:13}"}, 2, "{n:13}"},
        SeriesUsage{"EmptyWidth", {"--series", "1:2", "-o", "OUT{n}", "T{n:}"}, 2, "{n:}"},
        SeriesUsage{"Overflow",
                    {"--series", "9223372036854775800:10", "-o", "OUT{n}", "T{n}"},
                    2,
                    "64-bit"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// Lengths typed for the wrong unit make a plate of metres: a plate over
// 1,000 mm (in the program's unit, converted exactly) is warned about, the
// plates of a grid each on their own, never the grid as a whole.
TEST_F(CommandLineTest, APlateOverAMetreIsWarnedAbout) {
    // A G20 header makes the program's unit the inch, so --height is read in inches.
    tool_.Write("inch.nc", "G20\n");
    const std::string inch = (tool_.Path() / "inch.nc").string();
    const std::string out = (tool_.Path() / "out.nc").string();
    // A height of 0.4 in is about 10.16 mm, close to the first case's 10 mm, and is not warned
    // about; 30 in is.
    const struct {
        std::vector<std::string> arguments;
        bool warned;
    } cases[] = {
        {{"--height", "10", "TLT"}, false},
        {{"--height", "300", "TLTTLT"}, true},
        {{"--header", inch, "--height", "30", "TLT"}, true},
        {{"--header", inch, "--height", "0.4", "TLT"}, false},
        {{"--height", "10", "--series", "1:3", "--grid", "3", "--pitch", "600,0", "T{n}"}, false},
        {{"--height", "30", "--series", "1:3", "-o", (tool_.Path() / "p{n}.nc").string(),
          std::string(60, 'T') + "{n}"},
         true},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments = c.arguments;
        // Without an -o of their own, runs write to a file; "-o" is inserted after the path so
        // that it ends up in front of it.
        if (std::find(arguments.begin(), arguments.end(), "-o") == arguments.end()) {
            arguments.insert(arguments.begin(), out);
            arguments.insert(arguments.begin(), "-o");
        }
        // These runs do not go through With, so each case gives its own height; the warning never
        // changes the status.
        ASSERT_EQ(Run(arguments), 0) << err_.str();
        EXPECT_EQ(err_.str().find("larger than 1,000 mm") != std::string::npos, c.warned)
            << c.arguments.back() << "\n"
            << err_.str();
    }
}
