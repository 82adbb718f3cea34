// Plates from a table: reading the CSV file, the placeholders its rows
// fill, the rows chosen, and the file names made from the values.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ScratchFolder.h"
#include "base/CsvTable.h"
#include "job/TablePlates.h"
#include "toolpath/TableRows.h"
#include "toolpath/TableTemplate.h"

namespace {

using Fields = std::vector<std::string>;

// ---- Reading a table ----

struct CsvRowCase {
    const char* name;
    std::string bytes;
    Fields columns;
    std::vector<Fields> rows;
    std::vector<std::size_t> lines;  // where each row starts
    std::size_t warnings = 0;
};
// Lets gtest name a failing row instead of printing its bytes.
void PrintTo(const CsvRowCase& row, std::ostream* os) {
    *os << row.name;
}

class CsvReadTest : public ::testing::TestWithParam<CsvRowCase> {};

// The size is asserted first because both rows and lines are indexed by the same i. A case must
// list one line per row.
TEST_P(CsvReadTest, FieldsAndLines) {
    const CsvRowCase& c = GetParam();
    const Result<CsvTable> table = ReadCsvTable(c.bytes);
    ASSERT_TRUE(table) << table.Error().Description;
    EXPECT_EQ(table.Value().Columns, c.columns);
    ASSERT_EQ(table.Value().Rows.size(), c.rows.size());
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
        EXPECT_EQ(table.Value().Rows[i].Fields, c.rows[i]) << "row " << i + 1;
        EXPECT_EQ(table.Value().Rows[i].Line, c.lines[i]) << "row " << i + 1;
    }
    EXPECT_EQ(table.Value().Warnings.size(), c.warnings);
}

// The separator follows the header. A semicolon or tab header keeps commas inside fields, as in
// 1,5. A quoted semicolon does not count toward the choice. A leading byte order mark is dropped
// silently. A byte that is not UTF-8 either comes out as the two-byte form shown or is dropped,
// each with one warning. CR LF line ends and a missing last line break leave no trace in the
// fields.
INSTANTIATE_TEST_SUITE_P(
    Table, CsvReadTest,
    ::testing::Values(
        CsvRowCase{"Plain",
                   "Name,Tag\nAda,1\nBob,2\n",
                   {"Name", "Tag"},
                   {{"Ada", "1"}, {"Bob", "2"}},
                   {2, 3}},
        CsvRowCase{"NoLastLineBreakAndCrLf",
                   "Name,Tag\r\nAda,1\r\nBob,2",
                   {"Name", "Tag"},
                   {{"Ada", "1"}, {"Bob", "2"}},
                   {2, 3}},
        CsvRowCase{"QuotedComma",
                   "Name,Tag\n\"Smith, Ada\",1\n",
                   {"Name", "Tag"},
                   {{"Smith, Ada", "1"}},
                   {2}},
        CsvRowCase{"DoubledQuote",
                   "Name\n\"say \"\"hi\"\"\"\n\"\"\n",
                   {"Name"},
                   {{"say \"hi\""}, {""}},
                   {2, 3}},
        // The line after a field's line break is counted: the next row starts
        // on line 4. Either line end inside a field is a plain "\n".
        CsvRowCase{"LineBreakInAField",
                   "Name,Tag\n\"two\r\nlines\",1\nBob,\"a\nb\"\n",
                   {"Name", "Tag"},
                   {{"two\nlines", "1"}, {"Bob", "a\nb"}},
                   {2, 4}},
        CsvRowCase{"Semicolons", "Name;Size\nAda;1,5\n", {"Name", "Size"}, {{"Ada", "1,5"}}, {2}},
        CsvRowCase{"Tabs", "Name\tSize\nAda\t1,5;2\n", {"Name", "Size"}, {{"Ada", "1,5;2"}}, {2}},
        // A semicolon inside a quoted header name does not count.
        CsvRowCase{"SeparatorCountedOutsideQuotes",
                   "\"a;b;c\",d\n1,2\n",
                   {"a;b;c", "d"},
                   {{"1", "2"}},
                   {2}},
        CsvRowCase{
            "ByteOrderMark", "\xEF\xBB\xBFName\nZo\xC3\xAB\n", {"Name"}, {{"Zo\xC3\xAB"}}, {2}},
        CsvRowCase{"Latin1", "Name\nZo\xEB\n", {"Name"}, {{"Zo\xC3\xAB"}}, {2}, 1},
        CsvRowCase{"BadUtf8Dropped", "Name\n\xC3\xA9\xFF\n", {"Name"}, {{"\xC3\xA9"}}, {2}, 1},
        // A blank line is a row without fields; ",," a row of empty ones.
        CsvRowCase{"EmptyRows",
                   "A,B\n1,2\n\n,\n3,4\n",
                   {"A", "B"},
                   {{"1", "2"}, {}, {"", ""}, {"3", "4"}},
                   {2, 3, 4, 5}},
        CsvRowCase{"HeaderOnly", "A,B\n", {"A", "B"}, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// One unreadable input and the exact description it must fail with.
struct CsvErrorCase {
    const char* name;
    std::string bytes;
    std::string message;
};
void PrintTo(const CsvErrorCase& row, std::ostream* os) {
    *os << row.name;
}

class CsvErrorTest : public ::testing::TestWithParam<CsvErrorCase> {};

// The whole description is compared, so a change of wording anywhere fails these rows.
TEST_P(CsvErrorTest, NamesTheLine) {
    const Result<CsvTable> table = ReadCsvTable(GetParam().bytes);
    ASSERT_FALSE(table);
    EXPECT_EQ(table.Error().Description, GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CsvErrorTest,
    ::testing::Values(CsvErrorCase{"TooFewFields", "A,B,C\n1,2,3\n4,5\n",
                                   "line 3: 2 fields where the header names 3 fields"},
                      CsvErrorCase{"TooManyFields", "A,B\n\"x\ny\",2\n1,2,3\n",
                                   "line 4: 3 fields where the header names 2 fields"},
                      CsvErrorCase{"QuoteLeftOpen", "A\n1\n\"open\n\n",
                                   "line 3: a quoted field has no closing quote"},
                      CsvErrorCase{"TextAfterClosingQuote", "A,B\n\"x\"y,2\n",
                                   "line 2: text follows a quoted field's closing quote"},
                      CsvErrorCase{"Empty", "",
                                   "the table is empty: its first line should name the columns"},
                      CsvErrorCase{"SameNameTwice", "Name,Tag,NAME\n",
                                   "line 1: columns 1 and 3 are both named NAME"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Placeholders ----

const Fields kColumns = {"Name", "n", "Größe", " Tag "};

// A template and its expansion for one fixed row and counter, which the test below supplies.
struct TemplateCase {
    const char* name;
    std::string text;
    std::string expected;  // for the row {"Ada", "7", "XL", ""} and counter 5
};
void PrintTo(const TemplateCase& row, std::ostream* os) {
    *os << row.name;
}

class TableTemplateTest : public ::testing::TestWithParam<TemplateCase> {};

// The template is parsed against kColumns once and then filled. Parsing and filling are separate
// steps, so a template can be checked before any row is seen.
TEST_P(TableTemplateTest, FillsTheRow) {
    const Result<TableTemplate> parsed = ParseTableTemplate(GetParam().text, kColumns);
    ASSERT_TRUE(parsed) << parsed.Error().Description;
    EXPECT_EQ(ExpandRow(parsed.Value(), {"Ada", "7", "XL", ""}, 5), GetParam().expected);
}

// {n} is the counter even though a column is called n; {col:n} reaches the column instead. {n:3}
// pads the counter 5 to 005. Names match ignoring case, also in Größe. Spaces around a name are
// ignored on both sides, so {Tag} and { tag} find the column " Tag ", whose empty cell adds
// nothing. Doubled braces write single ones.
INSTANTIATE_TEST_SUITE_P(
    Table, TableTemplateTest,
    ::testing::Values(TemplateCase{"Column", "Hi {Name}!", "Hi Ada!"},
                      TemplateCase{"IgnoringCase", "{name}{NAME}{gRÖßE}{GRÖße}", "AdaAdaXLXL"},
                      TemplateCase{"CounterNotTheColumnN", "{n}/{n:3}", "5/005"},
                      TemplateCase{"ColumnNamedN", "{col:n}|{col:Name}", "7|Ada"},
                      TemplateCase{"Braces", "{{{Name}}} }}{{", "{Ada} }{"},
                      TemplateCase{"EmptyCellSpacesAroundTheName", "[{Tag}|{ tag}]", "[|]"},
                      TemplateCase{"NoPlaceholder", "plain\ntext", "plain\ntext"}),
    [](const auto& info) { return std::string(info.param.name); });

// An unknown name is reported without its col: prefix. The column list is joined with ", " and
// keeps each name's spaces, hence the double space before Tag. A placeholder cut off by a line
// break is quoted only up to the break. The counter's width must lie between 1 and 12.
TEST(TableTemplateTest, RefusedTemplatesSayWhy) {
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"{Nmae}", "{Nmae} names no column; the columns are Name, n, Größe,  Tag "},
        {"{col:x}", "{x} names no column; the columns are Name, n, Größe,  Tag "},
        {"{Name", "the placeholder {Name has no closing }: write {{ for a brace"},
        {"{Na\nme}", "the placeholder {Na has no closing }: write {{ for a brace"},
        {"a } b", "a } stands alone: write }} for a brace"},
        {"{n:13}", "the width of {n:13} must be 1 to 12"},
    };
    for (const auto& c : cases) {
        const Result<TableTemplate> parsed = ParseTableTemplate(c.text, kColumns);
        ASSERT_FALSE(parsed) << c.text;
        EXPECT_EQ(parsed.Error().Description, c.message) << c.text;
    }
}

// ---- Which rows ----

TEST(RowChoiceTest, ReadsRowsAndRanges) {
    // Items are separated by commas with spaces allowed around them. A range includes both ends, a
    // single number is a range of one, and the order given is kept. Refused: empty input and empty
    // items, 0 (rows count from 1), open or descending ranges, decimals and signs.
    const Result<std::vector<RowRange>> rows = ParseRowChoice("3-10, 15 ,2");
    ASSERT_TRUE(rows) << rows.Error().Description;
    ASSERT_EQ(rows.Value().size(), 3u);
    EXPECT_EQ(rows.Value()[0].First, 3);
    EXPECT_EQ(rows.Value()[0].Last, 10);
    EXPECT_EQ(rows.Value()[1].First, 15);
    EXPECT_EQ(rows.Value()[1].Last, 15);
    EXPECT_EQ(rows.Value()[2].First, 2);
    for (const char* refused : {"", "0", "3-", "-3", "a", "3,,4", "10-3", "1.5", "+2"})
        EXPECT_FALSE(ParseRowChoice(refused)) << refused;
}

TEST(RowChoiceTest, CounterTakesStartAndStepButNoCount) {
    // A counter is a start and an optional step, defaulting to 1, both may be negative. A third
    // number is refused, and so is a colon with nothing after it.
    const Result<SeriesNumbers> startOnly = ParseTableCounter("100");
    ASSERT_TRUE(startOnly);
    EXPECT_EQ(startOnly.Value().Start, 100);
    EXPECT_EQ(startOnly.Value().Step, 1);
    const Result<SeriesNumbers> stepped = ParseTableCounter("-4:-2");
    ASSERT_TRUE(stepped);
    EXPECT_EQ(stepped.Value().Start, -4);
    EXPECT_EQ(stepped.Value().Step, -2);
    for (const char* refused : {"1:5:1", "", "x", "1:"})
        EXPECT_FALSE(ParseTableCounter(refused)) << refused;
}

// The failure is only reported with EXPECT, since a helper returning a value cannot use ASSERT.
// The table is then moved out of the result.
CsvTable TableOf(const std::string& bytes) {
    Result<CsvTable> table = ReadCsvTable(bytes);
    EXPECT_TRUE(table) << table.Error().Description;
    return std::move(table).Value();
}

// Blank rows and rows of only empty fields make no plate. The counter advances once per plate
// made, not per row: rows 1, 4 and 5 get 10, 13 and 16. Chosen rows come out in table order with
// repeats merged, so choosing row 5 before 1 to 3 still gives Ada then Di, each with the next
// counter value. Line is row + 1 here because no field spans lines.
TEST(TablePlatesTest, ChosenRowsInTheTablesOrderBlankRowsMakeNoPlate) {
    // Rows: 1 Ada, 2 blank, 3 ",", 4 Cy, 5 Di.
    const CsvTable table = TableOf("Name,Tag\nAda,1\n\n,\nCy,3\nDi,4\n");
    const TableTemplate text = ParseTableTemplate("{n}:{Name}", table.Columns).Value();
    const struct {
        std::vector<RowRange> rows;
        std::vector<std::int64_t> plates;
        std::vector<std::string> texts;
    } cases[] = {
        {{}, {1, 4, 5}, {"10:Ada", "13:Cy", "16:Di"}},
        {{{5, 5}, {1, 3}, {2, 2}}, {1, 5}, {"10:Ada", "13:Di"}},
    };
    for (const auto& c : cases) {
        const Result<std::vector<RowPlate>> plates = TablePlates(table, c.rows, text, {10, 1, 3});
        ASSERT_TRUE(plates) << plates.Error().Description;
        ASSERT_EQ(plates.Value().size(), c.plates.size());
        for (std::size_t i = 0; i < c.plates.size(); ++i) {
            EXPECT_EQ(plates.Value()[i].Row, c.plates[i]);
            EXPECT_EQ(plates.Value()[i].Line, static_cast<std::size_t>(c.plates[i] + 1));
            EXPECT_EQ(plates.Value()[i].Utf8Text, c.texts[i]);
        }
    }
    // The range 4 to 9 passes the table's end, and the error names the first missing row, 6.
    const Result<std::vector<RowPlate>> beyond = TablePlates(table, {{4, 9}}, text, {1, 1, 1});
    ASSERT_FALSE(beyond);
    EXPECT_EQ(beyond.Error().Description, "row 6 is beyond the table, which has 5 rows");
    // Only blank rows are chosen, so no plate at all can be made, and that is refused.
    const Result<std::vector<RowPlate>> blank = TablePlates(table, {{2, 3}}, text, {1, 1, 1});
    ASSERT_FALSE(blank);
    // Three plates counting up from one below INT64_MAX would overflow, so the counter is refused
    // rather than wrapping.
    EXPECT_FALSE(TablePlates(table, {}, text, {INT64_MAX - 1, 1, 1}));
}

// ---- File names from the values ----

struct FileNameCase {
    // A cell value and the file-name part it must turn into.
    const char* name;
    std::string value;
    std::string part;
};
void PrintTo(const FileNameCase& row, std::ostream* os) {
    *os << row.name;
}

class FileNamePartTest : public ::testing::TestWithParam<FileNameCase> {};

// Only FileNamePart is exercised here, with no pattern or folder around it.
TEST_P(FileNamePartTest, SafeInAName) {
    EXPECT_EQ(FileNamePart(GetParam().value), GetParam().part);
}

// 199 ASCII bytes and a two-byte character straddle the 200-byte cut.
const std::string k199(199, 'a');

// Slashes, NUL and control characters each become one underscore. The two-byte control at the end
// of Controls gives a single underscore. A name that is wholly "." or ".." becomes "_", while
// other dots stay, so "../x" keeps its dots once its slash is gone. Values are cut at 200 bytes,
// and a character that would be split is dropped whole, with everything after it.
INSTANTIATE_TEST_SUITE_P(
    Table, FileNamePartTest,
    ::testing::Values(FileNameCase{"UpAFolder", "../x", ".._x"},
                      FileNameCase{"Slash", "a/b", "a_b"},
                      FileNameCase{"Nul", std::string("a\0b", 3), "a_b"},
                      FileNameCase{"Controls", "a\tb\nc\x7F\xC2\x85", "a_b_c__"},
                      FileNameCase{"Dot", ".", "_"}, FileNameCase{"DotDot", "..", "_"},
                      FileNameCase{"DotsInsideStay", "a..b.", "a..b."},
                      FileNameCase{"NonAsciiStays", "Zoë", "Zoë"},
                      FileNameCase{"CutAt200", std::string(300, 'x'), std::string(200, 'x')},
                      FileNameCase{"CutOnAWholeCharacter", k199 + "é" + "z", k199}),
    [](const auto& info) { return std::string(info.param.name); });

// Each test gets a fresh fixture. Plates reads the CSV into table_, puts the pattern in the
// scratch folder and writes {Name} as each plate's text with a counter from 1. It hands the parsed
// file pattern to TablePlates, which then gives each plate its Path.
class TableFilesTest : public ::testing::Test {
  protected:
    Result<std::vector<RowPlate>> Plates(const std::string& csv, const std::string& pattern) {
        table_ = TableOf(csv);
        const Result<FilePattern> files =
            ParseFilePattern(folder_.Name() + "/" + pattern, table_.Columns);
        EXPECT_TRUE(files) << files.Error().Description;
        return TablePlates(table_, {}, ParseTableTemplate("{Name}", table_.Columns).Value(),
                           {1, 1, 1}, &files.Value());
    }
    ScratchFolder folder_;
    CsvTable table_;
};

// The s suffix keeps the NUL inside the quoted field, which a plain literal would end at. Each
// value, however hostile, must give a file directly inside the scratch folder. ".." becomes "_"
// and the 300 y are cut to 200.
TEST_F(TableFilesTest, HostileValuesStayInThePatternsFolder) {
    using namespace std::string_literals;
    const Result<std::vector<RowPlate>> plates =
        Plates("Name\n../x\na/b\n\"n\0ul\"\n..\n"s + std::string(300, 'y') + "\n", "tag-{Name}.nc");
    ASSERT_TRUE(plates) << plates.Error().Description;
    const std::vector<std::string> names = {".._x", "a_b", "n_ul", "_", std::string(200, 'y')};
    ASSERT_EQ(plates.Value().size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::filesystem::path path = plates.Value()[i].Path;
        EXPECT_EQ(path.parent_path(), folder_.Path()) << path;
        EXPECT_EQ(path.filename(), "tag-" + names[i] + ".nc");
    }
}

// Only the start of each message is checked. A "/" becomes "_" and then clashes with a literal
// "_". An empty value leaves no name at all. Two 200-byte values plus "-" and ".nc" make 200 + 1 +
// 200 + 3 = 404 bytes, over the 255 a file name may have.
TEST_F(TableFilesTest, RefusedNamesNameTheRow) {
    const std::string long1 = std::string(200, 'a');
    const struct {
        std::string csv;
        std::string pattern;
        std::string message;
    } cases[] = {
        {"Name\nAda\nBob\nada\nAda\n", "{Name}.nc",
         "row 1 (line 2) and row 4 (line 5) would be written to the same file "},
        {"Name\n/\n_\n", "{Name}",
         "row 1 (line 2) and row 2 (line 3) would be written to the same file "},
        {"Name,B\nx,y\n\"\",z\n", "{Name}",
         "row 2 (line 3) gives the file name \"\", which names no file"},
        {"Name,B\n" + long1 + "," + long1 + "\n", "{Name}-{B}.nc",
         "row 1 (line 2) gives a file name of 404 bytes; a file name has at most 255"},
    };
    for (const auto& c : cases) {
        const Result<std::vector<RowPlate>> plates = Plates(c.csv, c.pattern);
        ASSERT_FALSE(plates) << c.pattern;
        EXPECT_TRUE(plates.Error().Description.starts_with(c.message))
            << plates.Error().Description;
    }
}

// Doubled braces in the folder become literal ones, and the folder keeps its trailing slash.
// Values filled into the name are cleaned as file-name parts, so A/B gives A_B. A placeholder in
// the folder is refused outright.
TEST(FilePatternTest, PlaceholdersOnlyInTheName) {
    const Fields columns = {"Dept", "Name"};
    const Result<FilePattern> pattern = ParseFilePattern("out/{{x}}/{Dept}-{Name}.nc", columns);
    ASSERT_TRUE(pattern) << pattern.Error().Description;
    EXPECT_EQ(pattern.Value().Folder, "out/{x}/");
    EXPECT_EQ(ExpandFileName(pattern.Value().Name, {"A/B", "Ada"}, 1), "A_B-Ada.nc");
    const Result<FilePattern> inFolder = ParseFilePattern("out/{Dept}/{Name}.nc", columns);
    ASSERT_FALSE(inFolder);
    EXPECT_EQ(inFolder.Error().Description,
              "placeholders may stand in the file's name, not in its folder");
}

}  // namespace
