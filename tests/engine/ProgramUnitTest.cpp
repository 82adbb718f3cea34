/*
 * Checks which length unit a program header selects and whether it names one at all. The answer
 * comes from the last G20 or G21 word outside parenthesis and semicolon comments, and it is
 * millimetres when there is none.
 */
#include <gtest/gtest.h>

#include <string>

#include "gcode/ProgramUnit.h"

namespace {

// One case holds the header text, the unit it should give, and whether it holds a unit word.
struct UnitRow {
    std::string Header;
    LengthUnit Unit;
    bool Named;
};

class ProgramUnitTest : public ::testing::TestWithParam<UnitRow> {};

TEST_P(ProgramUnitTest, TheLastUnitWordOutsideCommentsDecides) {
    const UnitRow& row = GetParam();
    EXPECT_EQ(ProgramUnitOf(row.Header), row.Unit) << row.Header;
    EXPECT_EQ(HeaderNamesUnit(row.Header), row.Named) << row.Header;
}

// Unit words are matched by value, not spelling: lower case, a space after G, leading zeros and
// ".0" still count. G20.5 and G200 do not, and an over-long G number is skipped without hiding the
// G20 after it.
INSTANTIATE_TEST_SUITE_P(
    Headers, ProgramUnitTest,
    ::testing::Values(UnitRow{"", LengthUnit::Millimetres, false},
                      UnitRow{"%\r\nG90 G17\r\n", LengthUnit::Millimetres, false},
                      UnitRow{"G20\r\n", LengthUnit::Inches, true},
                      UnitRow{"g20", LengthUnit::Inches, true},
                      UnitRow{"G90G20G17", LengthUnit::Inches, true},
                      UnitRow{"G 020.0 (inch)", LengthUnit::Inches, true},
                      UnitRow{"G21\r\n", LengthUnit::Millimetres, true},
                      UnitRow{"G20\r\nG21\r\n", LengthUnit::Millimetres, true},
                      UnitRow{"G21\r\nG20\r\n", LengthUnit::Inches, true},
                      // Comments do not count, in either form.
                      UnitRow{"(G20)\r\n", LengthUnit::Millimetres, false},
                      UnitRow{"G21 ; not G20\r\n", LengthUnit::Millimetres, true},
                      UnitRow{"; G20\nG0 X0\n", LengthUnit::Millimetres, false},
                      UnitRow{"(unclosed G20", LengthUnit::Millimetres, false},
                      // Other G numbers are not unit words.
                      UnitRow{"G200 G2 G0.20 G20.5", LengthUnit::Millimetres, false},
                      UnitRow{"G99999999999999999999 G20", LengthUnit::Inches, true}));

}  // namespace
