#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <locale>

#include "font/Numbers.h"

namespace {

struct ParseCase {
    const char* text;
    double expected;
};
void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class ParseNumberTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseNumberTest, ReadsTheLeadingNumber) {
    const ParseCase& c = GetParam();
    const std::optional<double> value = ParseNumber(c.text);
    ASSERT_TRUE(value.has_value()) << c.text;
    EXPECT_EQ(*value, c.expected) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ParseNumberTest,
    ::testing::Values(
        ParseCase{"", 0.0}, ParseCase{"abc", 0.0}, ParseCase{"12", 12.0}, ParseCase{"2.50", 2.5},
        ParseCase{"-0.75", -0.75}, ParseCase{"+2", 2.0}, ParseCase{".5", 0.5}, ParseCase{"5.", 5.0},
        ParseCase{"1e3", 1000.0}, ParseCase{"1E-2", 0.01}, ParseCase{"1e+2x", 100.0},
        ParseCase{"1e", 1.0}, ParseCase{"1e+", 1.0}, ParseCase{"3,5", 3.0}, ParseCase{"1.2.3", 1.2},
        ParseCase{"3-4", 3.0}, ParseCase{"-", 0.0}, ParseCase{"+", 0.0}, ParseCase{".", 0.0},
        ParseCase{"+-3", 0.0}, ParseCase{"1 2", 12.0}, ParseCase{" \t\n-1 .\t5", -1.5},
        ParseCase{"1 e 2", 100.0}, ParseCase{"\r5", 0.0}, ParseCase{"&HFF", 255.0},
        ParseCase{"&hff", 255.0}, ParseCase{" &H 1 0", 16.0}, ParseCase{"&H", 0.0},
        ParseCase{"&HG", 0.0}, ParseCase{"inf", 0.0}, ParseCase{"nan", 0.0}, ParseCase{"0x10", 0.0},
        ParseCase{"1e-400", 0.0}, ParseCase{"-1e-400", -0.0}, ParseCase{"0e999999999999", 0.0},
        ParseCase{"0.1", 0.1}, ParseCase{"1.7976931348623157e308", 1.7976931348623157e308},
        ParseCase{"123456789012345678901234567890", 1.2345678901234568e29}));

TEST(ParseNumberOverflow, NumbersBeyondADoubleAreReportedNotInfinite) {
    for (const char* text : {"1e999", "-1e309", "1e99999999999999999999", "1.8e308",
                             "&H1000000000000000000000000000000000000000000000000000000000000000"
                             "0000000000000000000000000000000000000000000000000000000000000000"
                             "0000000000000000000000000000000000000000000000000000000000000000"
                             "0000000000000000000000000000000000000000000000000000000000000000"
                             "00000000000000000000"}) {
        EXPECT_FALSE(ParseNumber(text).has_value()) << text;
    }
    // 400 digits without an exponent overflow too; 400 leading zeros do not.
    EXPECT_FALSE(ParseNumber(std::string(400, '9')).has_value());
    EXPECT_EQ(ParseNumber(std::string(400, '0') + "7"), 7.0);
    EXPECT_EQ(ParseNumber("0." + std::string(400, '0') + "1e402"), 10.0);
}

struct FormatCase {
    double value;
    const char* expected;
};
void PrintTo(const FormatCase& c, std::ostream* os) {
    *os << c.expected;
}

class FormatNumberTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatNumberTest, WritesHashZeroPointZeroHash) {
    EXPECT_EQ(FormatNumber(GetParam().value), GetParam().expected) << GetParam().value;
}

INSTANTIATE_TEST_SUITE_P(
    Table, FormatNumberTest,
    ::testing::Values(FormatCase{0.0, "0.0"}, FormatCase{-0.0, "0.0"}, FormatCase{12.0, "12.0"},
                      FormatCase{0.25, "0.25"}, FormatCase{-0.005, "-0.005"},
                      FormatCase{2.3333333, "2.3333"}, FormatCase{-0.75, "-0.75"},
                      FormatCase{1234.5, "1234.5"}, FormatCase{0.123456, "0.1235"},
                      FormatCase{1000.0, "1000.0"}, FormatCase{1234567.0, "1234567.0"},
                      // Rounded half away from zero from the shortest decimal form.
                      FormatCase{2.33335, "2.3334"}, FormatCase{1.03125, "1.0313"},
                      FormatCase{-0.00005, "-0.0001"}, FormatCase{0.00004999, "0.0"},
                      FormatCase{-0.00004, "0.0"}, FormatCase{9.99995, "10.0"},
                      FormatCase{-99.99999, "-100.0"}, FormatCase{0.9999999999999999, "1.0"},
                      FormatCase{1e-5, "0.0"}, FormatCase{1e22, "10000000000000000000000.0"},
                      FormatCase{5e-324, "0.0"}, FormatCase{3.83e-15, "0.0"}));

TEST(FormatNumber, RefusesInfinityAndNan) {
    std::string out;
    EXPECT_THROW(AppendNumber(out, std::numeric_limits<double>::infinity()), std::overflow_error);
    EXPECT_THROW(AppendNumber(out, -std::numeric_limits<double>::infinity()), std::overflow_error);
    EXPECT_THROW(AppendNumber(out, std::numeric_limits<double>::quiet_NaN()), std::overflow_error);
    EXPECT_THROW(AppendNumber(out, std::numeric_limits<float>::infinity()), std::overflow_error);
    EXPECT_EQ(out, "");
}

TEST(FormatNumber, FloatsRoundFromTheirOwnShortestForm) {
    // 0.1f is 0.100000001490116...; its shortest form is 0.1.
    std::string out;
    AppendNumber(out, 0.1f);
    EXPECT_EQ(out, "0.1");
    out.clear();
    // 1234.56789f is 1234.5678710937...: the float's shortest form 1234.5679.
    AppendNumber(out, 1234.56789f);
    EXPECT_EQ(out, "1234.5679");
    out.clear();
    AppendNumber(out, 12.5f);
    EXPECT_EQ(out, "12.5");
    out.clear();
    // Large floats too: 2.5014698e+15, not the exact 2501469752262656.
    AppendNumber(out, -2501469752262656.0f);
    EXPECT_EQ(out, "-2501469800000000.0");
}

TEST(FormatNumber, LargestDoubleKeepsAllItsDigits) {
    const std::string text = FormatNumber(std::numeric_limits<double>::max());
    EXPECT_EQ(text.size(), 311u);
    EXPECT_EQ(text.substr(0, 17), "17976931348623157");
    EXPECT_EQ(text.substr(309), ".0");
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
    EXPECT_EQ(ParseNumber("2.5"), 2.5);
    EXPECT_EQ(ParseNumber("2,5"), 2.0);
    EXPECT_EQ(FormatNumber(-1234.5), "-1234.5");
    std::setlocale(LC_ALL, "C");
    std::locale::global(std::locale::classic());
    if (!commaLocale)
        GTEST_SKIP() << "no comma-decimal locale installed; checked under " << chosen;
}

}  // namespace
