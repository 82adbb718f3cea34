// What keeps a command-line program safe to run: the header's last line
// break, --strict, values refused, grids cut plate by plate, exports in the
// program's unit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "CliFixture.h"

namespace {

const std::vector<std::string> kSound = {"--height",   "21", "--z-retract",   "1",
                                         "--z-depth",  "-1", "--plunge-rate", "10",
                                         "--feedrate", "20"};

std::vector<std::string> Sound(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), kSound.begin(), kSound.end());
    return arguments;
}

// A header's last line always ends before the body: a comment on it cannot
// swallow the first retract.
struct HeaderRow {
    const char* header;
    const char* written;
};

class HeaderEndTest : public CommandLineTest, public ::testing::WithParamInterface<HeaderRow> {};

TEST_P(HeaderEndTest, BodyStartsOnALineOfItsOwn) {
    tool_.Write("header.txt", GetParam().header);
    ASSERT_EQ(Run(Sound({"--header", (tool_.Path() / "header.txt").string(), "--", "T"})), 0)
        << err_.str();
    EXPECT_TRUE(out_.str().starts_with(std::string(GetParam().written) + "G00Z1.0\r\n"))
        << out_.str();
}

INSTANTIATE_TEST_SUITE_P(
    Headers, HeaderEndTest,
    ::testing::Values(HeaderRow{"", ""}, HeaderRow{"G21", "G21\r\n"},
                      HeaderRow{"M3 S10000 ; spindle on", "M3 S10000 ; spindle on\r\n"},
                      HeaderRow{"G21\n", "G21\r\n"}, HeaderRow{"G21\r", "G21\r\n"},
                      HeaderRow{"G21\r\nM3\r\n", "G21\r\nM3\r\n"},
                      HeaderRow{"G21\nM3 (on)", "G21\r\nM3 (on)\r\n"}));

// --strict: any warning writes nothing and ends with status 3.
TEST_F(CommandLineTest, StrictWritesNothingOnAWarning) {
    const std::string program = (tool_.Path() / "out.nc").string();
    for (const std::vector<std::string>& warned :
         {std::vector<std::string>{"--z-depth", "0.3"}, {"--x", "1e7"}, {"--z-retract", "0"}}) {
        std::vector<std::string> arguments = Sound({"--strict", "-o", program});
        const auto given = std::find(arguments.begin(), arguments.end(), warned[0]);
        if (given != arguments.end())
            arguments.erase(given, given + 2);
        arguments.insert(arguments.end(), warned.begin(), warned.end());
        arguments.insert(arguments.end(), {"--", "TL"});
        EXPECT_EQ(Run(arguments), 3) << warned[0];
        EXPECT_NE(err_.str().find("warning: "), std::string::npos) << err_.str();
        EXPECT_FALSE(std::filesystem::exists(program)) << warned[0];
    }
    // A character left out is a warning too.
    EXPECT_EQ(Run(Sound({"--strict", "--", "TX"})), 3);
    EXPECT_EQ(out_.str(), "");
    // Without --strict the same is written, with status 0.
    EXPECT_EQ(Run(Sound({"--", "TX"})), 0);
    EXPECT_NE(out_.str(), "");
    // And with nothing to warn about, --strict writes as usual.
    ASSERT_EQ(Run(Sound({"--strict", "-o", program, "--", "TL"})), 0) << err_.str();
    EXPECT_EQ(err_.str(), "");
    EXPECT_TRUE(std::filesystem::exists(program));
    // A series checks every plate before the first file.
    const std::string pattern = (tool_.Path() / "p{n}.nc").string();
    EXPECT_EQ(Run(Sound({"--strict", "--series", "1:3", "-o", pattern, "--", "T{n}"})), 3);
    EXPECT_FALSE(std::filesystem::exists(tool_.Path() / "p1.nc"));
}

// Values that only a mistake gives are usage errors; the limits pass.
struct ValueRow {
    std::vector<std::string> arguments;
    int status;
};
void PrintTo(const ValueRow& row, std::ostream* os) {
    for (const std::string& argument : row.arguments)
        *os << argument << ' ';
}

class ValueRangeTest : public CommandLineTest, public ::testing::WithParamInterface<ValueRow> {};

TEST_P(ValueRangeTest, RefusedOutsideTheRange) {
    std::vector<std::string> arguments = Sound(GetParam().arguments);
    arguments.insert(arguments.end(), {"--", "TL"});
    EXPECT_EQ(Run(arguments), GetParam().status) << err_.str();
    if (GetParam().status == 2) {
        EXPECT_NE(err_.str().find(GetParam().arguments[0] + ": "), std::string::npos) << err_.str();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Values, ValueRangeTest,
    ::testing::Values(
        ValueRow{{"--pass-depth", "-0.1"}, 2}, ValueRow{{"--pass-depth", "0"}, 0},
        ValueRow{{"--pass-depth", "0.5"}, 0}, ValueRow{{"--letter-spacing", "-0.51"}, 2},
        ValueRow{{"--letter-spacing", "-0.5"}, 0}, ValueRow{{"--letter-spacing", "10"}, 0},
        ValueRow{{"--letter-spacing", "10.01"}, 2}, ValueRow{{"--line-spacing", "100"}, 0},
        ValueRow{{"--line-spacing", "100.5"}, 2}, ValueRow{{"--arc-radius", "21000000"}, 0},
        ValueRow{{"--arc-radius", "21000001"}, 2}, ValueRow{{"--arc-radius", "-21000001"}, 2}));

TEST_F(CommandLineTest, NegativeDepthPerPassSaysWhatItIs) {
    EXPECT_EQ(Run(Sound({"--pass-depth", "-0.1", "--", "T"})), 2);
    EXPECT_NE(err_.str().find("Depth per pass is a positive step, such as 0.1"), std::string::npos)
        << err_.str();
}

// Centred text with letter spacing stands symmetric about the anchor: the
// spacing after the last character is no part of the line.
TEST_F(CommandLineTest, CentredSpacedTextIsSymmetric) {
    for (const char* spacing : {"0", "0.5", "-0.25", "3"}) {
        ASSERT_EQ(Run({"--segments", "--height", "21", "--align", "centre", "--letter-spacing",
                       spacing, "--", "TT"}),
                  0);
        double low = INFINITY, high = -INFINITY;
        for (const std::vector<double>& line : SegmentNumbers(out_.str())) {
            low = std::min({low, line[0], line[2]});
            high = std::max({high, line[0], line[2]});
        }
        EXPECT_NEAR(low, -high, 1e-9) << spacing;
    }
}

// The plate comments in the order they stand in a program.
std::vector<std::string> PlateComments(const std::string& program) {
    std::vector<std::string> comments;
    for (std::size_t at = program.find("(plate "); at != std::string::npos;
         at = program.find("(plate ", at + 1))
        comments.push_back(program.substr(at, program.find(')', at) + 1 - at));
    return comments;
}

// A grid is cut plate by plate, each behind its comment, whatever else is
// asked: statistics and exports write the same program as a plain run.
TEST_F(CommandLineTest, GridKeepsItsPlateCommentsWhateverElseIsAsked) {
    const std::vector<std::string> grid = {"--series", "1:6", "--grid", "3", "--pitch", "100,50"};
    auto run = [&](std::vector<std::string> extra) {
        std::vector<std::string> arguments = Sound(grid);
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        arguments.insert(arguments.end(), {"--", "L{n}"});
        EXPECT_EQ(Run(arguments), 0) << err_.str();
        return out_.str();
    };
    const std::string plain = run({});
    const std::vector<std::string> inOrder = {"(plate 1)", "(plate 2)", "(plate 3)",
                                              "(plate 4)", "(plate 5)", "(plate 6)"};
    EXPECT_EQ(PlateComments(plain), inOrder);
    EXPECT_EQ(run({"--stats"}), plain);
    const std::string svg = (tool_.Path() / "grid.svg").string();
    const std::string program = (tool_.Path() / "grid.nc").string();
    run({"--svg", svg, "-o", program});
    EXPECT_EQ(ReadFile(program), plain);
    // Shortest travel orders each plate on its own, the plates in a
    // serpentine over the rows.
    const std::string shortest = run({"--order", "shortest"});
    EXPECT_EQ(PlateComments(shortest),
              (std::vector<std::string>{"(plate 1)", "(plate 2)", "(plate 3)", "(plate 6)",
                                        "(plate 5)", "(plate 4)"}));
    EXPECT_EQ(run({"--order", "shortest", "--stats"}), shortest);
}

// Exports take the program's unit unless --units says otherwise.
TEST_F(CommandLineTest, ExportsFollowTheProgramsUnit) {
    const std::string svg = (tool_.Path() / "t.svg").string();
    const std::string dxf = (tool_.Path() / "t.dxf").string();
    struct Row {
        const char* header;
        std::vector<std::string> units;
        const char* svgUnit;
        const char* insUnits;
    };
    for (const Row& row :
         {Row{"G20\n", {}, "in\"", "$INSUNITS\n70\n1\n"},
          Row{"G21\n", {}, "mm\"", "$INSUNITS\n70\n4\n"}, Row{"", {}, "mm\"", "$INSUNITS\n70\n4\n"},
          Row{"G20 (G21)\n", {}, "in\"", "$INSUNITS\n70\n1\n"},
          Row{"G20\n", {"--units", "mm"}, "mm\"", "$INSUNITS\n70\n4\n"},
          Row{"G21\n", {"--units", "in"}, "in\"", "$INSUNITS\n70\n1\n"}}) {
        tool_.Write("header.txt", row.header);
        std::vector<std::string> arguments =
            Sound({"--header", (tool_.Path() / "header.txt").string(), "--svg", svg, "--dxf", dxf});
        arguments.insert(arguments.end(), row.units.begin(), row.units.end());
        arguments.insert(arguments.end(), {"--", "TL"});
        ASSERT_EQ(Run(arguments), 0) << err_.str();
        EXPECT_NE(ReadFile(svg).find(row.svgUnit), std::string::npos) << row.header;
        EXPECT_NE(ReadFile(dxf).find(row.insUnits), std::string::npos) << row.header;
    }
}

// A series reports each fault once, with the plates it hits; the braces of
// the template are never reported.
TEST_F(CommandLineTest, SeriesFindingsNameTheirPlates) {
    const std::string pattern = (tool_.Path() / "p{n}.nc").string();
    ASSERT_EQ(Run(Sound({"--series", "6:23", "-o", pattern, "--", "T{n}"})), 0);
    const std::string warnings = err_.str();
    EXPECT_NE(warnings.find("warning: Plates 7, 17 and 27: \"7\" (U+0037) is not in the font"),
              std::string::npos)
        << warnings;
    EXPECT_NE(warnings.find("warning: Plates 6, 16 and 26: \"6\""), std::string::npos) << warnings;
    EXPECT_EQ(warnings.find("{"), std::string::npos) << warnings;
    // Once each, not once a file.
    EXPECT_EQ(warnings.find("\"7\"", warnings.find("\"7\"") + 1), std::string::npos) << warnings;
}

}  // namespace
