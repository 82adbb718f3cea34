/*
 * Checks that WithCrLf turns each LF, CR or CR LF into one CR LF: LF then CR counts as two breaks,
 * and text without breaks stays as it is. All other bytes pass through unchanged.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/LineEnds.h"

namespace {

struct LineEndRow {
    const char* name;
    std::string in;
    std::string out;
};

class WithCrLfTest : public ::testing::TestWithParam<LineEndRow> {};

TEST_P(WithCrLfTest, EveryBreakBecomesOneCrLf) {
    EXPECT_EQ(WithCrLf(GetParam().in), GetParam().out);
}

// BytesKept builds its strings with an explicit length of 6 so the embedded NUL stays part of
// them.
INSTANTIATE_TEST_SUITE_P(
    Rows, WithCrLfTest,
    ::testing::Values(LineEndRow{"CrLfIn", "G21\r\nG90\r\n", "G21\r\nG90\r\n"},
                      LineEndRow{"LfIn", "G21\nG90\n", "G21\r\nG90\r\n"},
                      LineEndRow{"CrIn", "G21\rG90\r", "G21\r\nG90\r\n"},
                      LineEndRow{"Mixed", "%\nG21\r\nG90\rM3", "%\r\nG21\r\nG90\r\nM3"},
                      LineEndRow{"LfCrIsTwoBreaks", "a\n\rb", "a\r\n\r\nb"},
                      LineEndRow{"EmptyLines", "\n\n", "\r\n\r\n"},
                      LineEndRow{"NoBreak", "M30", "M30"}, LineEndRow{"Empty", "", ""},
                      LineEndRow{"BytesKept", std::string("caf\xe9\0x", 6),
                                 std::string("caf\xe9\0x", 6)}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
