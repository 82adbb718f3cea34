#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "ScratchFolder.h"
#include "cli/CommandLine.h"

namespace {

// The numbers of --segments output, line by line.
std::vector<std::vector<double>> SegmentNumbers(const std::string& text) {
    std::vector<std::vector<double>> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::istringstream numbers(line);
        lines.emplace_back();
        for (double value; numbers >> value;)
            lines.back().push_back(value);
    }
    return lines;
}

// Rotation runs for an angle of 0 too and may change the last bits.
void ExpectSegments(const std::string& text, const std::vector<std::vector<double>>& expected) {
    const auto actual = SegmentNumbers(text);
    ASSERT_EQ(actual.size(), expected.size()) << text;
    for (std::size_t i = 0; i < actual.size(); ++i) {
        ASSERT_EQ(actual[i].size(), 4u) << text;
        for (std::size_t j = 0; j < 4; ++j)
            EXPECT_NEAR(actual[i][j], expected[i][j], 1e-12) << text;
    }
}

// Runs tracelyne-cli against a tool folder holding the made-up T and L.
class CommandLineTest : public ::testing::Test {
  protected:
    CommandLineTest() {
        tool_.Write("default.chr", "CHR_54 14 1,21 13,21;7,21 7,0\r\nCHR_4C 12 2,21 2,0 10,0\r\n");
        tool_.Write("other.chr", "CHR_54 5 0,0 1,1\r\n");
        std::filesystem::create_directory(tool_.Path() / "folder.chr");
    }
    int Run(const std::vector<std::string>& arguments) {
        out_.str("");
        err_.str("");
        return RunCommandLine(arguments, tool_.Name(), out_, err_);
    }

    ScopedTempDir temp_;
    ScratchFolder tool_;
    std::ostringstream out_;
    std::ostringstream err_;
};

TEST_F(CommandLineTest, WritesTheProgramLikeTheConvertCommand) {
    const auto header = tool_.Write("head.txt", "%\nO0001\r\n");
    const auto footer = tool_.Write("foot.txt", "M30");
    const auto output = tool_.Path() / "out.nc";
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
    EXPECT_EQ(out_.str(), "");
    EXPECT_EQ(ReadFile(output),
              "%\nO0001\r\n"
              "G00Z0.1\r\nX104.0Y92.0\r\nZ0.02\r\nG01Z-0.005F4.0\r\nX104.0Y50.0F12.5\r\n"
              "X120.0Y50.0\r\nG00Z0.1\r\n"
              "M30\r\n");
}

TEST_F(CommandLineTest, SegmentsInShortestFormWithLenientNumbers) {
    ASSERT_EQ(Run({"--segments", "--height", "4 2", "--x", "-12.5", "--y=abc", "--", "L"}), 0)
        << err_.str();
    ExpectSegments(out_.str(), {{-8.5, 42, -8.5, 0}, {-8.5, 0, 7.5, 0}});
}

TEST_F(CommandLineTest, AngleTurnsAboutTheAnchor) {
    ASSERT_EQ(Run({"--segments", "--height", "21", "--angle", "90", "L"}), 0) << err_.str();
    ExpectSegments(out_.str(), {{-21, 2, 0, 2}, {0, 2, 0, 10}});
}

TEST_F(CommandLineTest, FontByBareNameOrByPath) {
    ASSERT_EQ(Run({"--segments", "--height", "21", "--font", "other.chr", "T"}), 0);
    ExpectSegments(out_.str(), {{0, 0, 1, 1}});
    ScratchFolder elsewhere;
    const auto path = elsewhere.Write("mine.chr", "CHR_54 5 2,2 3,3\r\n");
    ASSERT_EQ(Run({"--segments", "--height", "21", "--font", path.string(), "T"}), 0);
    ExpectSegments(out_.str(), {{2, 2, 3, 3}});
}

TEST_F(CommandLineTest, NonLatin1CodePointsAreDropped) {
    ASSERT_EQ(Run({"--segments", "--height", "21", "\xe2\x82\xacT\xc3\xa9"}), 0);
    ExpectSegments(out_.str(), {{1, 21, 13, 21}, {7, 21, 7, 0}});
}

struct CliFailure {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    const char* mentions;
};
void PrintTo(const CliFailure& c, std::ostream* os) {
    *os << c.name;
}

class CommandLineFailureTest : public CommandLineTest,
                               public ::testing::WithParamInterface<CliFailure> {};

TEST_P(CommandLineFailureTest, FailsLoudlyAndWritesNothing) {
    const auto output = tool_.Path() / "keep.nc";
    tool_.Write("keep.nc", "previous program");
    std::vector<std::string> arguments = GetParam().arguments;
    for (std::string& argument : arguments) {
        if (argument == "OUT")
            argument = output.string();
    }
    EXPECT_EQ(Run(arguments), GetParam().status);
    EXPECT_NE(err_.str().find(GetParam().mentions), std::string::npos) << err_.str();
    EXPECT_EQ(out_.str(), "");
    EXPECT_EQ(ReadFile(output), "previous program");
    if (GetParam().status == 1) {
        const std::string message = err_.str();
        EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, CommandLineFailureTest,
    ::testing::Values(
        CliFailure{"MissingFont", {"--font", "none.chr", "-o", "OUT", "T"}, 1, "none.chr"},
        CliFailure{"FontIsAFolder", {"--font", "folder.chr", "-o", "OUT", "T"}, 1, "not a regular file"},
        CliFailure{"HeightOverflows", {"--height", "1e999", "-o", "OUT", "T"}, 1, "--height"},
        CliFailure{"LayoutFails",
                   {"--height", "1.7e308", "-o", "OUT", "TTTTT"},
                   1,
                   "Error in StringToGeometry"},
        CliFailure{
            "BodyFails", {"--feedrate", "1e39", "-o", "OUT", "T"}, 1, "Error in GeometryToGCode!"},
        CliFailure{
            "MissingHeader", {"--header", "/nonexistent/h", "-o", "OUT", "T"}, 1, "/nonexistent/h"},
        CliFailure{"NoText", {"-o", "OUT"}, 2, "Usage"},
        CliFailure{"UnknownOption", {"--colour", "red", "T"}, 2, "Usage"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommandLineTest, UnwritableOutputLeavesNoFile) {
    const auto folder = tool_.Path() / "locked";
    std::filesystem::create_directory(folder);
    std::filesystem::permissions(
        folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const auto output = folder / "out.nc";
    EXPECT_EQ(Run({"-o", output.string(), "T"}), ::geteuid() == 0 ? 0 : 1) << err_.str();
    if (::geteuid() != 0) {
        EXPECT_FALSE(std::filesystem::exists(output));
        EXPECT_NE(err_.str().find(output.string()), std::string::npos) << err_.str();
    }
    EXPECT_EQ(Run({"-o", (tool_.Path() / "no such folder" / "out.nc").string(), "T"}), 1);
    EXPECT_NE(err_.str().find("no such folder"), std::string::npos) << err_.str();
}

TEST_F(CommandLineTest, HelpGoesToStandardOutput) {
    EXPECT_EQ(Run({"--help"}), 0);
    EXPECT_NE(out_.str().find("--feedrate"), std::string::npos);
    EXPECT_NE(out_.str().find("--version"), std::string::npos);
}

// The version comes from project(VERSION) alone; no text is needed with it.
TEST_F(CommandLineTest, VersionGoesToStandardOutput) {
    EXPECT_EQ(Run({"--version"}), 0);
    EXPECT_EQ(out_.str(), "tracelyne-cli " TRACELYNE_VERSION "\n");
    EXPECT_EQ(err_.str(), "");
    EXPECT_EQ(Run({"--version", "--height", "2", "T"}), 0);
    EXPECT_EQ(out_.str(), "tracelyne-cli " TRACELYNE_VERSION "\n");
}

}  // namespace
