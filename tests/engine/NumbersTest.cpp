#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <limits>
#include <locale>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "base/CompleteNumber.h"
#include "base/Numbers.h"

namespace {

// One row per text: what the lenient parse reads from it and how that value
// is written back. A row without a value is a number beyond a double.
struct NumberRow {
    std::string text;
    std::optional<double> value;
    std::string formatted;
};
void PrintTo(const NumberRow& row, std::ostream* os) {
    *os << '"' << row.text.substr(0, 40) << '"';
}

const std::string kHugeHex = "&H1" + std::string(340, '0');

const NumberRow kNumbers[] = {
    // Reading stops at the first character that cannot continue the number.
    {"", 0.0, "0.0"},
    {"abc", 0.0, "0.0"},
    {"12", 12.0, "12.0"},
    {"2.50", 2.5, "2.5"},
    {"-0.75", -0.75, "-0.75"},
    {"+2", 2.0, "2.0"},
    {".5", 0.5, "0.5"},
    {"5.", 5.0, "5.0"},
    {"1e3", 1000.0, "1000.0"},
    {"1E-2", 0.01, "0.01"},
    {"1e+2x", 100.0, "100.0"},
    {"1e", 1.0, "1.0"},
    {"1e+", 1.0, "1.0"},
    {"3,5", 3.0, "3.0"},
    {"1.2.3", 1.2, "1.2"},
    {"3-4", 3.0, "3.0"},
    {"-", 0.0, "0.0"},
    {"+", 0.0, "0.0"},
    {".", 0.0, "0.0"},
    {"+-3", 0.0, "0.0"},
    // Blanks, tabs and line feeds are skipped wherever they stand; CR is not.
    {"1 2", 12.0, "12.0"},
    {" \t\n-1 .\t5", -1.5, "-1.5"},
    {"1 e 2", 100.0, "100.0"},
    {"\r5", 0.0, "0.0"},
    {"&HFF", 255.0, "255.0"},
    {"&hff", 255.0, "255.0"},
    {" &H 1 0", 16.0, "16.0"},
    {"&H", 0.0, "0.0"},
    {"&HG", 0.0, "0.0"},
    {"inf", 0.0, "0.0"},
    {"nan", 0.0, "0.0"},
    {"0x10", 0.0, "0.0"},
    // Underflow is zero; overflow is a failure, never infinity.
    {"1e-400", 0.0, "0.0"},
    {"-1e-400", -0.0, "0.0"},
    {"0e999999999999", 0.0, "0.0"},
    {std::string(400, '0') + "7", 7.0, "7.0"},
    {"0." + std::string(400, '0') + "1e402", 10.0, "10.0"},
    {"1e999", std::nullopt, ""},
    {"-1e309", std::nullopt, ""},
    {"1e99999999999999999999", std::nullopt, ""},
    {"1.8e308", std::nullopt, ""},
    {kHugeHex, std::nullopt, ""},
    {std::string(400, '9'), std::nullopt, ""},
    // The pattern "###0.0###", rounded half away from zero from the shortest
    // decimal form.
    {"0.1", 0.1, "0.1"},
    {"-0", -0.0, "0.0"},
    {"-0.005", -0.005, "-0.005"},
    {"2.3333333", 2.3333333, "2.3333"},
    {"1234.5", 1234.5, "1234.5"},
    {"0.123456", 0.123456, "0.1235"},
    {"1234567", 1234567.0, "1234567.0"},
    {"2.33335", 2.33335, "2.3334"},
    {"1.03125", 1.03125, "1.0313"},
    {"-0.00005", -0.00005, "-0.0001"},
    {"0.00004999", 0.00004999, "0.0"},
    {"-0.00004", -0.00004, "0.0"},
    {"9.99995", 9.99995, "10.0"},
    {"-99.99999", -99.99999, "-100.0"},
    {"0.9999999999999999", 0.9999999999999999, "1.0"},
    {"1e-5", 1e-5, "0.0"},
    {"1e22", 1e22, "10000000000000000000000.0"},
    {"5e-324", 5e-324, "0.0"},
    {"3.83e-15", 3.83e-15, "0.0"},
    {"123456789012345678901234567890", 1.2345678901234568e29, "123456789012345680000000000000.0"},
    {"1.7976931348623157e308", 1.7976931348623157e308,
     "17976931348623157" + std::string(292, '0') + ".0"},
};

// The rows with a value: the ones that can be written back.
std::vector<NumberRow> RowsWithValues() {
    std::vector<NumberRow> rows;
    for (const NumberRow& row : kNumbers) {
        if (row.value)
            rows.push_back(row);
    }
    return rows;
}

class NumberTable : public ::testing::TestWithParam<NumberRow> {};
class NumberTableWithValues : public ::testing::TestWithParam<NumberRow> {};

TEST_P(NumberTable, ParseReadsTheLeadingNumberOrReportsOverflow) {
    const NumberRow& row = GetParam();
    const Result<double> value = ParseNumber(row.text);
    ASSERT_EQ(value.HasValue(), row.value.has_value());
    if (row.value) {
        EXPECT_EQ(value.Value(), *row.value);
        EXPECT_EQ(std::signbit(value.Value()), std::signbit(*row.value));
    }
}

TEST_P(NumberTableWithValues, FormatWritesThePattern) {
    const NumberRow& row = GetParam();
    const Result<std::string> text = FormatNumber(*row.value);
    ASSERT_TRUE(text.HasValue());
    EXPECT_EQ(text.Value(), row.formatted);
}

INSTANTIATE_TEST_SUITE_P(Rows, NumberTable, ::testing::ValuesIn(kNumbers));
INSTANTIATE_TEST_SUITE_P(Rows, NumberTableWithValues, ::testing::ValuesIn(RowsWithValues()));

TEST(FormatNumber, RefusesInfinityAndNan) {
    std::string out;
    EXPECT_FALSE(AppendNumber(out, std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(AppendNumber(out, -std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(AppendNumber(out, std::numeric_limits<double>::quiet_NaN()));
    EXPECT_FALSE(AppendNumber(out, std::numeric_limits<float>::infinity()));
    EXPECT_EQ(out, "");
}

TEST(FormatNumber, FloatsRoundFromTheirOwnShortestForm) {
    // 0.1f is 0.100000001490116...; its shortest form is 0.1.
    std::string out;
    ASSERT_TRUE(AppendNumber(out, 0.1f));
    EXPECT_EQ(out, "0.1");
    out.clear();
    // 1234.56789f is 1234.5678710937...: the float's shortest form 1234.5679.
    ASSERT_TRUE(AppendNumber(out, 1234.56789f));
    EXPECT_EQ(out, "1234.5679");
    out.clear();
    ASSERT_TRUE(AppendNumber(out, 12.5f));
    EXPECT_EQ(out, "12.5");
    out.clear();
    // Large floats too: 2.5014698e+15, not the exact 2501469752262656.
    ASSERT_TRUE(AppendNumber(out, -2501469752262656.0f));
    EXPECT_EQ(out, "-2501469800000000.0");
}

// An independent reading of the pattern: the shortest decimal form, written
// out in fixed notation, rounded half away from zero at the fourth decimal
// by hand on its digits.
std::string PatternOfShortest(double value) {
    char buffer[64];
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::fixed);
    std::string fixed(buffer, end.ptr);
    // Fixed notation of the shortest form: exact digits, no exponent.
    char shortest[64];
    const auto shortEnd = std::to_chars(shortest, shortest + sizeof shortest, std::fabs(value));
    double back = 0;
    std::from_chars(shortest, shortEnd.ptr, back);
    const std::string general(shortest, shortEnd.ptr);
    if (general.find('e') == std::string::npos)
        fixed = general;
    if (fixed.find('.') == std::string::npos)
        fixed += '.';
    fixed += "00000";
    const std::size_t point = fixed.find('.');
    std::string digits = "0" + fixed.substr(0, point) + fixed.substr(point + 1, 4);
    if (fixed[point + 5] >= '5') {
        for (std::size_t i = digits.size(); i-- > 0;) {
            if (digits[i] != '9') {
                ++digits[i];
                break;
            }
            digits[i] = '0';
        }
    }
    std::string integer = digits.substr(0, digits.size() - 4);
    std::string decimals = digits.substr(digits.size() - 4);
    integer.erase(0, std::min(integer.find_first_not_of('0'), integer.size() - 1));
    while (decimals.size() > 1 && decimals.back() == '0')
        decimals.pop_back();
    const bool zero = integer == "0" && decimals == "0";
    return (std::signbit(value) && !zero ? "-" : "") + integer + "." + decimals;
}

// Values of every size and values on the halfway marks of the fourth
// decimal, against the independent reading.
TEST(FormatNumber, AgreesWithTheShortestFormRoundedByHand) {
    std::mt19937_64 random(20261217);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::vector<double> values;
    for (int i = 0; i < 200000; ++i) {
        const double scale = std::pow(10.0, static_cast<int>(random() % 14) - 6);
        values.push_back(unit(random) * scale);
    }
    for (int k = -200000; k <= 200000; k += 7) {
        values.push_back((k + 0.5) / 10000.0);   // exactly halfway, as written
        values.push_back(k / 20000.0 + 1234.0);  // halfway marks on a larger base
        values.push_back(std::nextafter((k + 0.5) / 10000.0, 1e9));
        values.push_back(std::nextafter((k + 0.5) / 10000.0, -1e9));
    }
    int checked = 0;
    for (const double value : values) {
        std::string out;
        ASSERT_TRUE(AppendNumber(out, value));
        ASSERT_EQ(out, PatternOfShortest(value)) << std::hexfloat << value;
        ++checked;
    }
    EXPECT_GT(checked, 300000);
}

// Both directions ignore the process's locale: a comma-decimal locale set
// globally changes nothing.
TEST(NumbersLocale, CommaDecimalLocaleChangesNothing) {
    const char* candidates[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "C.UTF-8"};
    std::string chosen;
    for (const char* name : candidates) {
        if (std::setlocale(LC_ALL, name) != nullptr) {
            chosen = name;
            break;
        }
    }
    try {
        std::locale::global(std::locale(chosen.empty() ? "C" : chosen.c_str()));
    } catch (const std::runtime_error&) {
    }
    const bool commaLocale = std::localeconv()->decimal_point[0] == ',';
    EXPECT_EQ(ParseNumber("2.5").Value(), 2.5);
    EXPECT_EQ(ParseNumber("2,5").Value(), 2.0);
    EXPECT_EQ(FormatNumber(-1234.5).Value(), "-1234.5");
    std::setlocale(LC_ALL, "C");
    std::locale::global(std::locale::classic());
    if (!commaLocale)
        GTEST_SKIP() << "no comma-decimal locale installed; checked under " << chosen;
}

// The grammar of a complete number, as a script gives one: each form in
// full or nothing.
TEST(CompleteNumber, TheWholeTextOrNothing) {
    for (const char* text : {"5", "5.", "5.25", ".25", "-5", "+5", " 5", "5 ", "\t5\t", "1e3",
                             "1E+3", "2.5e-1", "-.5e0", "00012", "1e999"})
        EXPECT_TRUE(IsCompleteNumber(text)) << '"' << text << '"';
    for (const char* text :
         {"",      " ",    ".",     "-",   "+",   "-.",  "e3",  ".e3",  "1e",   "1e+",
          "1e3.5", "-0,5", "1,000", "4 2", "- 5", "5 .", "abc", "5mm",  "&H10", "0x10",
          "inf",   "nan",  "1..2",  "--5", "+-5", "5\n", "\n5", "1_000"})
        EXPECT_FALSE(IsCompleteNumber(text)) << '"' << text << '"';
}

}  // namespace
