// Plates from a table on the command line: a file per row or one program
// of a grid, each plate the program its row's text alone would give.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "CliFixture.h"

namespace {

// Every run in this file starts with these options, so a table run and the single conversion it is
// compared with share the same height, retract, depth and rates.
const std::vector<std::string> kRates = {"--height",   "21", "--z-retract",   "1",
                                         "--z-depth",  "-1", "--plunge-rate", "10",
                                         "--feedrate", "20"};

// Copies the shared options in front of the caller's arguments, so the caller's `--` and text stay
// last.
std::vector<std::string> With(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), kRates.begin(), kRates.end());
    return arguments;
}

class CommandLineTableTest : public CommandLineTest {
  protected:
    // Writes the table as plates.csv in the scratch folder and returns its path for --table.
    std::string Table(const std::string& csv) { return tool_.Write("plates.csv", csv).string(); }
    // The program a single conversion writes for `text`, with `extra` options.
    std::string Single(const std::string& text, std::vector<std::string> extra = {}) {
        // The text follows `--`, so that the text, even one with a line break, is taken as the
        // text after the options before it.
        extra.push_back("--");
        extra.push_back(text);
        // EXPECT, not ASSERT, because gtest's ASSERT can only be used in a function returning
        // void; a failed run still returns what reached standard output.
        EXPECT_EQ(Run(With(extra)), 0) << err_.str();
        return out_.str();
    }
};

// Semicolons, a line break inside a field, a blank row, the counter from
// --series and a column named n: each row's file is the single program of
// its text.
TEST_F(CommandLineTableTest, FilePerRowIsEachRowsSingleProgram) {
    // Semicolon fields with CR LF rows. Row "T;x;L" gives "TL", the quoted field with its CR LF
    // gives "L\nT" with an empty Code, and "TL;z;T" gives "TLT". The blank row between them makes
    // no plate. {name} is matched to the column Name.
    const std::string table = Table("Name;n;Code\r\nT;x;L\r\n\r\n\"L\r\nT\";y;\r\nTL;z;T\r\n");
    // {n:2} is the counter padded to two digits and {col:n} the column named n. With --series 7:3
    // the counter runs 7, 10, 13 over the three plates, giving tag-07-x, tag-10-y and tag-13-z.
    const std::string pattern = (tool_.Path() / "tag-{n:2}-{col:n}.nc").string();
    ASSERT_EQ(Run(With({"--table", table, "--series", "7:3", "-o", pattern, "--", "{name}{Code}"})),
              0)
        << err_.str();
    const struct {
        const char* file;
        const char* text;
    } plates[] = {{"tag-07-x.nc", "TL"}, {"tag-10-y.nc", "L\nT"}, {"tag-13-z.nc", "TLT"}};
    for (const auto& plate : plates) {
        const std::string written = ReadFile(tool_.Path() / plate.file);
        EXPECT_FALSE(written.empty()) << plate.file;
        // Each file must equal, byte for byte, the program the same options give for that row's
        // text alone.
        EXPECT_EQ(written, Single(plate.text)) << plate.file;
    }
    // Nothing else: the blank row made no plate.
    std::size_t programs = 0;
    // Only .nc files are counted, so plates.csv in the same folder does not count; three means the
    // blank row wrote nothing.
    for (const auto& entry : std::filesystem::directory_iterator(tool_.Path()))
        programs += entry.path().extension() == ".nc" ? 1 : 0;
    EXPECT_EQ(programs, 3u);
}

// Three rows in a grid: behind each "(row N)" stands the body of that row's
// text converted alone at the plate's anchor.
TEST_F(CommandLineTableTest, GridPlatesAreEachRowsSingleBody) {
    // The Skip column is never named in the text and has no effect; the third row's quoted field
    // holds two lines.
    const std::string table = Table("Text,Skip\nT,a\nLT,b\n\"T\nL\",c\n");
    // Two plates per grid row, 100 apart in x and 50 in y, from the anchor (10,5). Row 1 sits at
    // (10,5), row 2 at (110,5), and row 3 starts the next grid row 50 lower, at (10,-45).
    ASSERT_EQ(Run(With({"--table", table, "--grid", "2", "--pitch", "100,50", "--x", "10", "--y",
                        "5", "--", "{Text}"})),
              0)
        << err_.str();
    // Copied before the Single runs below produce their own output.
    const std::string grid = out_.str();
    const struct {
        const char* text;
        const char* x;
        const char* y;
    } plates[] = {{"T", "10", "5"}, {"LT", "110", "5"}, {"T\nL", "10", "-45"}};
    // Each search starts where the previous plate ended, so the plates must appear in row order.
    std::size_t at = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        const std::string single = Single(plates[i].text, {"--x", plates[i].x, "--y", plates[i].y});
        // Without a header, a single program is its body and a last retract.
        const std::size_t bodyEnd = single.rfind("G00Z1.0\r\n");
        ASSERT_NE(bodyEnd, std::string::npos) << single;
        const std::string body = single.substr(0, bodyEnd);
        const std::string comment = "(row " + std::to_string(i + 1) + ")\r\n";
        at = grid.find(comment, at);
        ASSERT_NE(at, std::string::npos) << comment << grid;
        at += comment.size();
        EXPECT_EQ(grid.substr(at, body.size()), body) << plates[i].text;
        at += body.size();
        // After a body comes either the next row's comment or, after the third, the grid's one
        // closing retract. Nothing else may stand between plates.
        const std::string next = i + 1 < 3 ? "(row " + std::to_string(i + 2) + ")" : "G00Z1.0\r\n";
        EXPECT_EQ(grid.substr(at, next.size()), next) << plates[i].text;
    }
}

// Without --series the counter starts at 1 with the first plate made.
TEST_F(CommandLineTableTest, RowsPicksRowsByTheirNumber) {
    // The empty line counts as row 3. Rows 2-3,5 pick L, the empty row and LL. The empty row makes
    // no plate, so the counter gives 1 to L and 2 to LL.
    const std::string table = Table("Name\nT\nL\n\nTT\nLL\n");
    const std::string pattern = (tool_.Path() / "{n}-{Name}.nc").string();
    ASSERT_EQ(Run(With({"--table", table, "--rows", "2-3,5", "-o", pattern, "--", "{Name}"})), 0)
        << err_.str();
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(tool_.Path())) {
        if (entry.path().extension() == ".nc")
            files.push_back(entry.path().filename());
    }
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"1-L.nc", "2-LL.nc"}));
    EXPECT_EQ(ReadFile(tool_.Path() / "1-L.nc"), Single("L"));
    EXPECT_EQ(ReadFile(tool_.Path() / "2-LL.nc"), Single("LL"));
}

// Pre-flight names the rows whose characters the font lacks.
TEST_F(CommandLineTableTest, PreflightNamesTheRowsWithMissingCharacters) {
    // X is the character the font lacks here, so rows 2 (X) and 4 (LX) must be named in one
    // warning. The run still exits 0.
    const std::string table = Table("Name\nT\nX\nL\nLX\n");
    ASSERT_EQ(Run(With({"--table", table, "--grid", "4", "--pitch", "100,50", "--", "{Name}"})), 0)
        << err_.str();
    EXPECT_NE(err_.str().find("warning: Rows 2 and 4: "), std::string::npos) << err_.str();
    // With --strict the run still succeeds when --rows keeps only rows 1 and 3, which hold just T
    // and L.
    ASSERT_EQ(Run(With({"--strict", "--table", table, "--rows", "1,3", "--grid", "2", "--pitch",
                        "100,50", "--", "{Name}"})),
              0)
        << err_.str();
}

// status is the expected exit code (2 for most refusals, 1 for a malformed table), and message a
// part of what standard error must contain.
struct RefusalCase {
    const char* name;
    std::string csv;
    std::vector<std::string> arguments;  // after --table FILE
    int status;
    std::string message;
};
// Lets gtest print a case by its name instead of dumping the struct's bytes.
void PrintTo(const RefusalCase& row, std::ostream* os) {
    *os << row.name;
}

class TableRefusalTest : public CommandLineTest,
                         public ::testing::WithParamInterface<RefusalCase> {};

// Each refusal says why and writes no file.
TEST_P(TableRefusalTest, SaysWhyAndWritesNothing) {
    const RefusalCase& c = GetParam();
    const std::string table = tool_.Write("t.csv", c.csv).string();
    std::vector<std::string> arguments = {"--table", table};
    for (const std::string& argument : c.arguments) {
        // The first "DIR/" becomes the scratch folder's name plus "/" (the 4 skips "DIR/"), so any
        // file a refusal failed to prevent would land where the test looks.
        const std::size_t at = argument.find("DIR/");
        arguments.push_back(at == std::string::npos ? argument
                                                    : argument.substr(0, at) + tool_.Name() + "/" +
                                                          argument.substr(at + 4));
    }
    EXPECT_EQ(Run(With(arguments)), c.status);
    EXPECT_NE(err_.str().find(c.message), std::string::npos) << err_.str();
    // Any .nc file at all fails the case; t.csv itself does not match.
    for (const auto& entry : std::filesystem::directory_iterator(tool_.Path()))
        EXPECT_NE(entry.path().extension(), ".nc") << entry.path();
}

// TwoRowsOneFile collides because rows 1 and 3 are both T. FileNameTooLong's name is 150 + 150
// characters plus ".nc", 303 bytes. RaggedRow is the only case exiting 1. Each test is named after
// its case's name.
INSTANTIATE_TEST_SUITE_P(
    Table, TableRefusalTest,
    ::testing::Values(
        RefusalCase{"UnknownColumn",
                    "Name,Tag\nT,L\n",
                    {"-o", "DIR/{n}.nc", "--", "{Nmae}"},
                    2,
                    "the text: {Nmae} names no column; the columns are Name, Tag"},
        RefusalCase{"UnknownColumnInTheFileName",
                    "Name\nT\n",
                    {"-o", "DIR/{Tag}.nc", "--", "T"},
                    2,
                    "-o: {Tag} names no column; the columns are Name"},
        RefusalCase{"RaggedRow",
                    "Name,Tag\nT,L\nL\n",
                    {"-o", "DIR/{n}.nc", "--", "{Name}"},
                    1,
                    "t.csv: line 3: 1 field where the header names 2 fields"},
        RefusalCase{"TwoRowsOneFile",
                    "Name\nT\nL\nT\n",
                    {"-o", "DIR/{Name}.nc", "--", "{Name}"},
                    2,
                    "row 1 (line 2) and row 3 (line 4) would be written to the same file"},
        RefusalCase{"RowBeyondTheTable",
                    "Name\nT\nL\n",
                    {"--rows", "2-4", "-o", "DIR/{n}.nc", "--", "{Name}"},
                    2,
                    "row 3 is beyond the table, which has 2 rows"},
        RefusalCase{"CountGiven",
                    "Name\nT\n",
                    {"--series", "1:5:1", "-o", "DIR/{n}.nc", "--", "T"},
                    2,
                    "--series: with a table the rows decide how many plates there are"},
        RefusalCase{"PlaceholderInTheFolder",
                    "Name\nT\n",
                    {"-o", "DIR/{Name}/a.nc", "--", "T"},
                    2,
                    "-o: placeholders may stand in the file's name, not in its folder"},
        RefusalCase{"NeitherFilesNorGrid",
                    "Name\nT\n",
                    {"-o", "DIR/a.nc", "--", "{Name}"},
                    2,
                    "a table needs -o with a placeholder"},
        RefusalCase{"LoneBrace",
                    "Name\nT\n",
                    {"-o", "DIR/{n}.nc", "--", "a}"},
                    2,
                    "the text: a } stands alone"},
        RefusalCase{"FileNameTooLong",
                    "Name,B\n" + std::string(150, 'T') + "," + std::string(150, 'L') + "\n",
                    {"-o", "DIR/{Name}{B}.nc", "--", "T"},
                    2,
                    "row 1 (line 2) gives a file name of 303 bytes"}),
    [](const auto& info) { return std::string(info.param.name); });

// A row that cannot be laid out is named before anything is written: one
// T 1e154 high can be turned about its anchor, five side by side cannot.
TEST_F(CommandLineTableTest, RowThatCannotBeLaidOutIsNamed) {
    // Row 2 is five T's, the row the layout must refuse.
    const std::string table = Table("Name\nT\nTTTTT\n");
    // No kRates here: only the height is set.
    const std::vector<std::string> common = {"--table", table, "--height", "1e154"};
    // The same table is tried once as a grid, whose pitch 0,0 puts both plates on one anchor, and
    // once as a file per row.
    for (const std::vector<std::string>& output :
         {std::vector<std::string>{"--grid", "2", "--pitch", "0,0", "-o", tool_.Name() + "/g.nc"},
          std::vector<std::string>{"-o", tool_.Name() + "/{Name}.nc"}}) {
        std::vector<std::string> arguments = common;
        arguments.insert(arguments.end(), output.begin(), output.end());
        arguments.insert(arguments.end(), {"--", "{Name}"});
        EXPECT_EQ(Run(arguments), 1) << err_.str();
        EXPECT_NE(err_.str().find("row 2 (line 3): cannot turn the text"), std::string::npos)
            << err_.str();
        // Not even row 1's plate, which alone could be laid out, may be written in either mode.
        for (const auto& entry : std::filesystem::directory_iterator(tool_.Path()))
            EXPECT_NE(entry.path().extension(), ".nc") << entry.path();
    }
}

// --rows without --table is a usage error, exit status 2.
TEST_F(CommandLineTest, RowsNeedsATable) {
    EXPECT_EQ(Run(With({"--rows", "1", "--", "T"})), 2);
    EXPECT_NE(err_.str().find("--rows needs --table"), std::string::npos) << err_.str();
}

}  // namespace
