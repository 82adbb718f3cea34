/*
 * Covers numbered plate series. A template's {n} and {n:W} placeholders are expanded with a
 * plate's number. ParseSeriesOption reads START:COUNT[:STEP] into a SeriesNumbers. CheckSeries and
 * PlateNumber give plate i the number start plus i times step and fail once that leaves 64 bits.
 * PlateAnchor places plate i on a grid. One file name per plate comes from expanding the template
 * with PlateNumber for each index, and each plate's text is laid out and turned about its own
 * anchor. Failures come back as Result or Status values whose Description the tests match word for
 * word.
 */
#include <gtest/gtest.h>

#include "Printers.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "font/Layout.h"
#include "font/Rotation.h"
#include "toolpath/SeriesGrid.h"
#include "toolpath/SeriesNumbers.h"
#include "toolpath/SeriesTemplate.h"

namespace {

// The ends of std::int64_t serve both as inputs and as the edges that the overflow messages report
// against.
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

// ---- The template ----

struct ExpandRow {
    const char* name;
    std::string text;
    std::int64_t number;
    std::string expected;
    // True when the text holds at least one valid placeholder; rows without one expand to the text
    // unchanged.
    bool hasNumber;
};
// gtest prints this for each case, so a failure shows the row's name rather than its bytes.
void PrintTo(const ExpandRow& row, std::ostream* os) {
    *os << row.name;
}

class ExpandTest : public ::testing::TestWithParam<ExpandRow> {};

TEST_P(ExpandTest, PlaceholdersBecomeTheNumberAndEverythingElseStays) {
    const ExpandRow& row = GetParam();
    const Result<SeriesTemplate> parsed = ParseSeriesTemplate(row.text);
    ASSERT_TRUE(parsed) << parsed.Error().Description;
    EXPECT_EQ(HasNumber(parsed.Value()), row.hasNumber);
    EXPECT_EQ(Expand(parsed.Value(), row.number), row.expected);
}

// The width counts digits only, with the minus sign put in front: 7 at width 4 gives 0007 and -5
// gives -0005. A number longer than the width, such as 12345 at width 2 or kMin at width 12, is
// printed whole. Only "{n}" and "{n:" open a placeholder, so "{n :4}" and "{nn}" stay literal, and
// in "{{n}}" the inner "{n}" still expands, giving "{3}". The last row sets explicit lengths so
// the zero byte inside each string is kept.
INSTANTIATE_TEST_SUITE_P(
    Table, ExpandTest,
    ::testing::Values(ExpandRow{"Plain", "SN {n}", 42, "SN 42", true},
                      ExpandRow{"PaddedToFour", "SN {n:4}", 7, "SN 0007", true},
                      ExpandRow{"LeadingZeroInTheWidth", "SN {n:04}", 7, "SN 0007", true},
                      ExpandRow{"WiderNumberIsNotCut", "{n:2}", 12345, "12345", true},
                      ExpandRow{"ExactlyTheWidth", "{n:3}", 123, "123", true},
                      ExpandRow{"WidthOne", "{n:1}|{n:01}", 0, "0|0", true},
                      ExpandRow{"WidthTwelve", "{n:12}", 42, "000000000042", true},
                      ExpandRow{"NegativeMinusBeforeTheZeros", "{n:4}", -5, "-0005", true},
                      ExpandRow{"NegativeUnpadded", "{n}", -5, "-5", true},
                      ExpandRow{"NegativeWiderThanTheWidth", "{n:2}", -123, "-123", true},
                      ExpandRow{"Zero", "{n}", 0, "0", true},
                      ExpandRow{"Lowest", "{n:12}", kMin, "-9223372036854775808", true},
                      ExpandRow{"Highest", "{n}", kMax, "9223372036854775807", true},
                      ExpandRow{"SeveralPlaceholders", "{n:3}-{n}-{n:05}", 12, "012-12-00012",
                                true},
                      ExpandRow{"AdjacentPlaceholders", "{n}{n:2}", 3, "303", true},
                      ExpandRow{"OtherBracesAreLiteral", "{x} { } {N} {n :4} {nn} {{n}} {n:4}}", 3,
                                "{x} { } {N} {n :4} {nn} {3} 0003}", true},
                      ExpandRow{"OpenAtTheEnd", "tag {n", 3, "tag {n", false},
                      ExpandRow{"LoneBraces", "{", 3, "{", false},
                      ExpandRow{"ClosingOnly", "}n}", 3, "}n}", false},
                      ExpandRow{"NoPlaceholderRepeatsTheText", "COPY", 9, "COPY", false},
                      ExpandRow{"Empty", "", 9, "", false},
                      ExpandRow{"BytesKeptAsTheyAre", std::string("\xc3\xa9 {n} \xe9\x00z", 10), 1,
                                std::string("\xc3\xa9 1 \xe9\x00z", 8), true}));

struct TemplateErrorRow {
    const char* name;
    std::string text;
    std::string description;
};
void PrintTo(const TemplateErrorRow& row, std::ostream* os) {
    *os << row.name;
}

class TemplateErrorTest : public ::testing::TestWithParam<TemplateErrorRow> {};

TEST_P(TemplateErrorTest, NamesThePlaceholderAndWhy) {
    const TemplateErrorRow& row = GetParam();
    const Result<SeriesTemplate> parsed = ParseSeriesTemplate(row.text);
    ASSERT_FALSE(parsed);
    EXPECT_EQ(parsed.Error().Description, row.description);
}

// Once "{n:" is seen, a width is required: at most two digits with a value from 1 to 12, so "004",
// "-1" and " 4" fail. "{n :4}", by contrast, is literal text. The first bad placeholder is quoted
// even after good ones, and a long width is cut to 12 characters plus "...". The closing brace
// must come before the line ends, and the quote stops at the newline.
INSTANTIATE_TEST_SUITE_P(
    Table, TemplateErrorTest,
    ::testing::Values(
        TemplateErrorRow{"Zero", "SN {n:0}", "the width of {n:0} must be 1 to 12"},
        TemplateErrorRow{"DoubleZero", "{n:00}", "the width of {n:00} must be 1 to 12"},
        TemplateErrorRow{"Thirteen", "{n:13}", "the width of {n:13} must be 1 to 12"},
        TemplateErrorRow{"NinetyNine", "{n:99}", "the width of {n:99} must be 1 to 12"},
        TemplateErrorRow{"Empty", "{n:}", "the width of {n:} must be 1 to 12"},
        TemplateErrorRow{"Letter", "{n:x}", "the width of {n:x} must be 1 to 12"},
        TemplateErrorRow{"ThreeDigits", "{n:123}", "the width of {n:123} must be 1 to 12"},
        TemplateErrorRow{"ThreeDigitsSmall", "{n:004}", "the width of {n:004} must be 1 to 12"},
        TemplateErrorRow{"Signed", "{n:-1}", "the width of {n:-1} must be 1 to 12"},
        TemplateErrorRow{"Blank", "{n: 4}", "the width of {n: 4} must be 1 to 12"},
        TemplateErrorRow{"AfterAGoodOne", "ok {n:4} {n:5x}", "the width of {n:5x} must be 1 to 12"},
        TemplateErrorRow{"LongWidthShortened", "{n:abcdefghijklmnopq}",
                         "the width of {n:abcdefghijkl...} must be 1 to 12"},
        TemplateErrorRow{"Unclosed", "SN {n:4", "the placeholder {n:4 has no closing }"},
        TemplateErrorRow{"UnclosedBareOpening", "{n:", "the placeholder {n: has no closing }"},
        TemplateErrorRow{"ClosedOnlyOnTheNextLine", "{n:4\n}",
                         "the placeholder {n:4 has no closing }"}));

// ---- The numbers ----

struct SeriesOptionRow {
    const char* text;
    std::int64_t start, count, step;
};
void PrintTo(const SeriesOptionRow& row, std::ostream* os) {
    *os << '"' << row.text << '"';
}

class SeriesOptionTest : public ::testing::TestWithParam<SeriesOptionRow> {};

TEST_P(SeriesOptionTest, ReadsStartCountAndStep) {
    const SeriesOptionRow& row = GetParam();
    const Result<SeriesNumbers> parsed = ParseSeriesOption(row.text);
    ASSERT_TRUE(parsed) << parsed.Error().Description;
    EXPECT_EQ(parsed.Value().Start, row.start);
    EXPECT_EQ(parsed.Value().Count, row.count);
    EXPECT_EQ(parsed.Value().Step, row.step);
}

// The step defaults to 1, leading zeros stay decimal and "-0" is 0. A step of 0 or below is
// accepted, and each field may reach the ends of std::int64_t.
INSTANTIATE_TEST_SUITE_P(
    Table, SeriesOptionTest,
    ::testing::Values(SeriesOptionRow{"1:50", 1, 50, 1}, SeriesOptionRow{"0:1", 0, 1, 1},
                      SeriesOptionRow{"-5:3:-2", -5, 3, -2},
                      SeriesOptionRow{"007:010:003", 7, 10, 3}, SeriesOptionRow{"5:2:0", 5, 2, 0},
                      SeriesOptionRow{"-0:1:-0", 0, 1, 0},
                      SeriesOptionRow{"-9223372036854775808:1:-9223372036854775808", kMin, 1, kMin},
                      SeriesOptionRow{"9223372036854775807:9223372036854775807", kMax, kMax, 1}));

struct SeriesOptionErrorRow {
    const char* text;
    std::string description;
};
void PrintTo(const SeriesOptionErrorRow& row, std::ostream* os) {
    *os << '"' << row.text << '"';
}

class SeriesOptionErrorTest : public ::testing::TestWithParam<SeriesOptionErrorRow> {};

TEST_P(SeriesOptionErrorTest, RefusesAnythingButWholeNumbers) {
    const SeriesOptionErrorRow& row = GetParam();
    const Result<SeriesNumbers> parsed = ParseSeriesOption(row.text);
    ASSERT_FALSE(parsed);
    EXPECT_EQ(parsed.Error().Description, row.description);
}

// The tail of the shape message; the text before it quotes the whole option as given.
const std::string kShape = "\" must be START:COUNT or START:COUNT:STEP";

// The option must split at its colons into two or three parts. These are then read as start, count
// and step, and the first bad part is named with its text quoted. A part is an optional minus sign
// followed by decimal digits, so an empty part, a plus, spaces, an exponent, a fraction or a hex
// prefix all fail. Values beyond 64 bits get their own message, and the count must also be 1 or
// more.
INSTANTIATE_TEST_SUITE_P(
    Table, SeriesOptionErrorTest,
    ::testing::Values(
        SeriesOptionErrorRow{"", "the series \"" + kShape},
        SeriesOptionErrorRow{"5", "the series \"5" + kShape},
        SeriesOptionErrorRow{"1:2:3:4", "the series \"1:2:3:4" + kShape},
        SeriesOptionErrorRow{"1e3:5", "the start of the series: \"1e3\" is not a whole number"},
        SeriesOptionErrorRow{"1.5:2", "the start of the series: \"1.5\" is not a whole number"},
        SeriesOptionErrorRow{"+5:2", "the start of the series: \"+5\" is not a whole number"},
        SeriesOptionErrorRow{" 5:2", "the start of the series: \" 5\" is not a whole number"},
        SeriesOptionErrorRow{"5 :2", "the start of the series: \"5 \" is not a whole number"},
        SeriesOptionErrorRow{":5", "the start of the series: \"\" is not a whole number"},
        SeriesOptionErrorRow{"-:5", "the start of the series: \"-\" is not a whole number"},
        SeriesOptionErrorRow{"--1:5", "the start of the series: \"--1\" is not a whole number"},
        SeriesOptionErrorRow{"0x10:5", "the start of the series: \"0x10\" is not a whole number"},
        SeriesOptionErrorRow{
            "9223372036854775808:1",
            "the start of the series: \"9223372036854775808\" is beyond the range of "
            "64-bit numbers"},
        SeriesOptionErrorRow{
            "-9223372036854775809:1",
            "the start of the series: \"-9223372036854775809\" is beyond the range of "
            "64-bit numbers"},
        SeriesOptionErrorRow{"5:", "the count of the series: \"\" is not a whole number"},
        SeriesOptionErrorRow{"5:0", "the count of the series: \"0\" must be 1 or more"},
        SeriesOptionErrorRow{"5:-3", "the count of the series: \"-3\" must be 1 or more"},
        SeriesOptionErrorRow{"5:1e3", "the count of the series: \"1e3\" is not a whole number"},
        SeriesOptionErrorRow{"5:2:", "the step of the series: \"\" is not a whole number"},
        SeriesOptionErrorRow{"5:2:+1", "the step of the series: \"+1\" is not a whole number"},
        SeriesOptionErrorRow{"5:2:1.0", "the step of the series: \"1.0\" is not a whole number"},
        SeriesOptionErrorRow{"5:2:1 ", "the step of the series: \"1 \" is not a whole number"}));

struct RangeRow {
    const char* name;
    SeriesNumbers numbers;
    std::int64_t firstOutside;  // the first plate whose number leaves 64 bits, or -1
    std::int64_t lastInside;    // the number of the plate before it
    // The message that both CheckSeries and PlateNumber give for firstOutside; it is empty when
    // the series fits.
    std::string description;
};
void PrintTo(const RangeRow& row, std::ostream* os) {
    *os << row.name;
}

class SeriesRangeTest : public ::testing::TestWithParam<RangeRow> {};

// CheckSeries names the first plate past the range, and PlateNumber agrees:
// the plate before it is the last that has a number.
TEST_P(SeriesRangeTest, FailsAtTheFirstPlateBeyondSixtyFourBits) {
    const RangeRow& row = GetParam();
    const Status checked = CheckSeries(row.numbers);
    // A series that fits must also number its last plate, at index Count minus 1.
    if (row.firstOutside < 0) {
        EXPECT_TRUE(checked) << checked.Error().Description;
        const Result<std::int64_t> last = PlateNumber(row.numbers, row.numbers.Count - 1);
        EXPECT_TRUE(last) << last.Error().Description;
        return;
    }
    ASSERT_FALSE(checked);
    EXPECT_EQ(checked.Error().Description, row.description);
    const Result<std::int64_t> outside = PlateNumber(row.numbers, row.firstOutside);
    ASSERT_FALSE(outside);
    EXPECT_EQ(outside.Error().Description, row.description);
    // When the first plate outside is at index 0, there is no earlier plate to check.
    if (row.firstOutside > 0) {
        const Result<std::int64_t> before = PlateNumber(row.numbers, row.firstOutside - 1);
        ASSERT_TRUE(before) << before.Error().Description;
        EXPECT_EQ(before.Value(), row.lastInside);
    }
}

// The rest of the message names the plate counted from 1, the count, and the exact value that
// plate would have had.
const std::string kLeaves = "the numbers of the series leave the range of 64-bit numbers: ";

// 9223372036854775800 plus 8 steps of 1 is 9223372036854775808, one past kMax, so index 8 (plate
// 9) is first outside. kMin plus 3 times kMax is 18446744073709551613, while kMin plus 2 times
// kMax is kMax minus 1. These messages print values no 64-bit type can hold. kMin as a step fits
// once from 0 but not twice, and a step of 0 keeps every plate at the start whatever the count.
INSTANTIATE_TEST_SUITE_P(
    Table, SeriesRangeTest,
    ::testing::Values(
        RangeRow{"EndsAtTheHighest", {9223372036854775800, 8, 1}, -1, 0, ""},
        RangeRow{"OnePastTheHighest",
                 {9223372036854775800, 10, 1},
                 8,
                 kMax,
                 kLeaves + "plate 9 of 10 would be 9223372036854775808"},
        RangeRow{"StepOverflows",
                 {0, 3, kMax},
                 2,
                 kMax,
                 kLeaves + "plate 3 of 3 would be 18446744073709551614"},
        RangeRow{"DownwardPastTheLowest",
                 {kMin + 1, 3, -1},
                 2,
                 kMin,
                 kLeaves + "plate 3 of 3 would be -9223372036854775809"},
        RangeRow{"LowestStepFromZero", {0, 2, kMin}, -1, 0, ""},
        RangeRow{"LowestStepTwice",
                 {0, 3, kMin},
                 2,
                 kMin,
                 kLeaves + "plate 3 of 3 would be -18446744073709551616"},
        RangeRow{"HugeCountWithStepZero", {5, kMax, 0}, -1, 0, ""},
        RangeRow{"HugeCountHugeStep",
                 {kMin, kMax, kMax},
                 3,
                 kMax - 1,
                 kLeaves + "plate 4 of 9223372036854775807 would be 18446744073709551613"}));

// Indexes run from 0 while the message counts from 1, so index 4 of 4 is "plate 5". Index -1
// fails. Index kMax is one past the last of kMax plates, so it fails too. CheckSeries refuses a
// count of 0.
TEST(PlateNumber, StartPlusIndexTimesStepWithinTheSeriesOnly) {
    const SeriesNumbers numbers{.Start = 10, .Count = 4, .Step = -3};
    std::vector<std::int64_t> got;
    for (std::int64_t i = 0; i < numbers.Count; ++i)
        got.push_back(PlateNumber(numbers, i).Value());
    EXPECT_EQ(got, (std::vector<std::int64_t>{10, 7, 4, 1}));
    EXPECT_FALSE(PlateNumber(numbers, -1));
    const Result<std::int64_t> past = PlateNumber(numbers, 4);
    ASSERT_FALSE(past);
    EXPECT_EQ(past.Error().Description, "plate 5 is not in a series of 4");
    EXPECT_FALSE(PlateNumber({kMax, kMax, 0}, kMax));
    EXPECT_FALSE(CheckSeries({1, 0, 1}));
}

// ---- File names, one per plate ----

TEST(SeriesFileNames, OnePerPlateFromThePattern) {
    const Result<SeriesTemplate> pattern = ParseSeriesTemplate("out-{n:03}.nc");
    ASSERT_TRUE(pattern);
    ASSERT_TRUE(HasNumber(pattern.Value()));
    struct Row {
        const char* series;
        std::vector<std::string> names;
    };
    // For "-1:3" the pattern's dash is followed by the minus of -1, giving "out--001.nc". 1000
    // overruns the width of 3 without being cut.
    const std::vector<Row> rows{
        {"1:3", {"out-001.nc", "out-002.nc", "out-003.nc"}},
        {"1:3:5", {"out-001.nc", "out-006.nc", "out-011.nc"}},
        {"-1:3", {"out--001.nc", "out-000.nc", "out-001.nc"}},
        {"998:3", {"out-998.nc", "out-999.nc", "out-1000.nc"}},
    };
    // Each row is parsed, checked as a whole, then expanded once for each index from 0 to Count
    // minus 1.
    for (const Row& row : rows) {
        const Result<SeriesNumbers> numbers = ParseSeriesOption(row.series);
        ASSERT_TRUE(numbers) << row.series;
        ASSERT_TRUE(CheckSeries(numbers.Value())) << row.series;
        std::vector<std::string> names;
        for (std::int64_t i = 0; i < numbers.Value().Count; ++i)
            names.push_back(Expand(pattern.Value(), PlateNumber(numbers.Value(), i).Value()));
        EXPECT_EQ(names, row.names) << row.series;
    }
}

// ---- The grid ----

TEST(PlateAnchor, ThreeByTwoGridFillsRowsLeftToRightThenDownward) {
    // Plate i sits at column i modulo Columns and row i divided by Columns. Each column moves
    // PitchX along X and each row moves PitchY down from the first anchor. Plate 4 is column 1,
    // row 1, at (10 + 40, 50 - 12.5) = (50, 37.5).
    const SeriesGrid grid{.Columns = 3, .PitchX = 40, .PitchY = 12.5};
    const std::vector<Point3D> expected{{10, 50, 0},   {50, 50, 0},   {90, 50, 0},
                                        {10, 37.5, 0}, {50, 37.5, 0}, {90, 37.5, 0}};
    for (std::int64_t i = 0; i < 6; ++i)
        EXPECT_EQ(PlateAnchor(grid, 10, 50, i), expected[static_cast<std::size_t>(i)])
            << "plate " << i;
    // Negative pitches run left and upward.
    EXPECT_EQ(PlateAnchor({3, -40, -12.5}, 10, 50, 4), (Point3D{-30, 62.5, 0}));
    // Fewer than one column is one column: a single file of plates.
    EXPECT_EQ(PlateAnchor({0, 40, 12.5}, 10, 50, 2), (Point3D{10, 25, 0}));
}

// Copies all elements but the last, which in these lists is the spare; the list must hold at least
// that spare.
std::vector<Segment> RealSegments(const SegmentList& list) {
    return {list.Elements.begin(), list.Elements.end() - 1};
}

// Each plate laid out and turned about its own anchor is plate 0's drawing
// moved by the difference of the anchors: nothing turns about the grid's
// origin, and the anchors themselves stay put.
TEST(PlateAnchor, EachPlateTurnsAboutItsOwnAnchor) {
    GlyphTable glyphs;
    glyphs.Glyphs['I'] = "10 0,0 6,21";  // one stroke from the glyph's origin
    const SeriesGrid grid{.Columns = 3, .PitchX = 40, .PitchY = 12};
    const double angle = 30;
    std::vector<Point3D> anchors;
    std::vector<Segment> strokes;
    // Each plate's text is laid out at its own anchor and then turned 30 degrees about that same
    // anchor.
    for (std::int64_t i = 0; i < 6; ++i) {
        const Point3D anchor = PlateAnchor(grid, 10, 50, i);
        SegmentList plate;
        ASSERT_TRUE(StringToGeometry("I", 7, anchor.X, anchor.Y, glyphs, plate));
        ASSERT_TRUE(RotateGeometry(anchor, angle, plate));
        const std::vector<Segment> segments = RealSegments(plate);
        ASSERT_EQ(segments.size(), 1u) << "plate " << i;
        anchors.push_back(anchor);
        strokes.push_back(segments[0]);
    }
    // Plate 0's stroke did turn: unturned, it would end at (12, 57).
    const double cos30 = std::sqrt(3.0) / 2;
    // The unturned end lies 2 across and 7 up from (10, 50). Turned by 30 degrees, that gives x =
    // 10 + 2 cos 30 - 7 sin 30 and y = 50 + 2 sin 30 + 7 cos 30, with sin 30 written as 0.5.
    EXPECT_NEAR(strokes[0].End.X, 10 + 2 * cos30 - 7 * 0.5, 1e-9);
    EXPECT_NEAR(strokes[0].End.Y, 50 + 2 * 0.5 + 7 * cos30, 1e-9);
    // Starts stay on their anchors and ends differ from plate 0's by exactly the anchors' offset.
    // A plate turned about any other point would break both checks.
    for (std::size_t i = 0; i < anchors.size(); ++i) {
        const double dx = anchors[i].X - anchors[0].X;
        const double dy = anchors[i].Y - anchors[0].Y;
        EXPECT_NEAR(strokes[i].Start.X, anchors[i].X, 1e-9) << "plate " << i;
        EXPECT_NEAR(strokes[i].Start.Y, anchors[i].Y, 1e-9) << "plate " << i;
        EXPECT_NEAR(strokes[i].End.X, strokes[0].End.X + dx, 1e-9) << "plate " << i;
        EXPECT_NEAR(strokes[i].End.Y, strokes[0].End.Y + dy, 1e-9) << "plate " << i;
    }
}

struct GridRow {
    const char* columns;
    const char* pitch;
    // These are read only when description is empty.
    std::int64_t expectedColumns;
    double pitchX, pitchY;
    std::string description;  // empty when the options are accepted
};
void PrintTo(const GridRow& row, std::ostream* os) {
    *os << "--grid \"" << row.columns << "\" --pitch \"" << row.pitch << '"';
}

class GridPitchTest : public ::testing::TestWithParam<GridRow> {};

TEST_P(GridPitchTest, ColumnsStrictlyPitchAsFieldValues) {
    const GridRow& row = GetParam();
    const Result<SeriesGrid> grid = ParseGridPitch(row.columns, row.pitch);
    if (!row.description.empty()) {
        ASSERT_FALSE(grid);
        EXPECT_EQ(grid.Error().Description, row.description);
        return;
    }
    ASSERT_TRUE(grid) << grid.Error().Description;
    EXPECT_EQ(grid.Value().Columns, row.expectedColumns);
    EXPECT_EQ(grid.Value().PitchX, row.pitchX);
    EXPECT_EQ(grid.Value().PitchY, row.pitchY);
}

// The tail of the pitch message; the text before it quotes the pitch as given.
const std::string kTwoNumbers = "\" must be two numbers DX,DY";

// Columns are read strictly: no plus, no fraction, nothing empty, and at least 1, so 0 is refused
// here though PlateAnchor treats it as one column. The pitch needs exactly two non-blank
// comma-separated parts, each read loosely. Surrounding spaces, an exponent (1e1 gives 10) and
// trailing text (2mm gives 2) are all accepted. A value too large for a double is reported under
// DX or DY with its text.
INSTANTIATE_TEST_SUITE_P(
    Table, GridPitchTest,
    ::testing::Values(
        GridRow{"10", "40,12", 10, 40, 12, ""}, GridRow{"1", "0,0", 1, 0, 0, ""},
        GridRow{"03", " 1.5 , -2 ", 3, 1.5, -2, ""}, GridRow{"2", "1e1,2mm", 2, 10, 2, ""},
        GridRow{"0", "40,12", 0, 0, 0, "the columns of the grid: \"0\" must be 1 or more"},
        GridRow{"-2", "40,12", 0, 0, 0, "the columns of the grid: \"-2\" must be 1 or more"},
        GridRow{"+2", "40,12", 0, 0, 0, "the columns of the grid: \"+2\" is not a whole number"},
        GridRow{"2.0", "40,12", 0, 0, 0, "the columns of the grid: \"2.0\" is not a whole number"},
        GridRow{"", "40,12", 0, 0, 0, "the columns of the grid: \"\" is not a whole number"},
        GridRow{"2", "40", 0, 0, 0, "the pitch \"40" + kTwoNumbers},
        GridRow{"2", "40,", 0, 0, 0, "the pitch \"40," + kTwoNumbers},
        GridRow{"2", ",12", 0, 0, 0, "the pitch \",12" + kTwoNumbers},
        GridRow{"2", "40, \t", 0, 0, 0, "the pitch \"40, \t" + kTwoNumbers},
        GridRow{"2", "40,12,5", 0, 0, 0, "the pitch \"40,12,5" + kTwoNumbers},
        GridRow{"2", "", 0, 0, 0, "the pitch \"" + kTwoNumbers},
        GridRow{"2", "1e999,2", 0, 0, 0,
                "the pitch DX \"1e999\": Overflow: a number is beyond the range of numbers"},
        GridRow{"2", "2,-1e999", 0, 0, 0,
                "the pitch DY \"-1e999\": Overflow: a number is beyond the range of numbers"}));

}  // namespace
