#include <gtest/gtest.h>

#include <string>

#include "base/Latin1.h"

namespace {

struct Utf8Row {
    const char* name;
    std::string utf8;
    std::string latin1;
};

class Utf8ToLatin1Test : public ::testing::TestWithParam<Utf8Row> {};

TEST_P(Utf8ToLatin1Test, KeepsLatin1AndDropsTheRest) {
    EXPECT_EQ(Utf8ToLatin1(GetParam().utf8), GetParam().latin1);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Utf8ToLatin1Test,
    ::testing::Values(Utf8Row{"Ascii", "Hello CNC", "Hello CNC"},
                      Utf8Row{"TwoByteLatin1",
                              "Caf\xC3\xA9 \xC3\x98"
                              "12 \xC2\xB1"
                              "0.05",
                              "Caf\xE9 \xD8"
                              "12 \xB1"
                              "0.05"},
                      Utf8Row{"NonBreakingSpaceAndLastCode",
                              "a\xC2\xA0"
                              "b\xC3\xBF",
                              "a\xA0"
                              "b\xFF"},
                      Utf8Row{"EuroIsBeyondLatin1", "5\xE2\x82\xAC", "5"},
                      Utf8Row{"FourByteCharacterDropped", "x\xF0\x9F\x98\x80y", "xy"},
                      // Overlong forms spell a character the long way; they are malformed.
                      Utf8Row{"OverlongThreeByteL", "\xE0\x81\x8C", ""},
                      Utf8Row{"OverlongTwoByteNul",
                              "\xC0\x80"
                              "A",
                              "A"},
                      Utf8Row{"OverlongFourByte", "\xF0\x80\x81\x8C", ""},
                      Utf8Row{"TruncatedSequenceThenAscii",
                              "\xC3"
                              "A",
                              "A"},
                      Utf8Row{"TruncatedAtTheEnd", "ok\xE2\x82", "ok"},
                      Utf8Row{"StrayContinuationBytes",
                              "\x80\xBF"
                              "z",
                              "z"},
                      Utf8Row{"InvalidLeadBytes",
                              "\xF8\xFF"
                              "q",
                              "q"},
                      Utf8Row{"SurrogateDropped", "\xED\xA0\x80", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Whether a text is UTF-8 as a whole decides whether it is read as such
// or as Latin-1.
TEST(IsValidUtf8, WholeSequencesInTheirShortestFormOnly) {
    for (const std::string text :
         {"", "plain", "M\xC3\xBCller", "5\xE2\x82\xAC", "\xF0\x9F\x98\x80",
          "\xEF\xBB\xBF"
          "bom",
          "\xF4\x8F\xBF\xBF", "\xED\x9F\xBF"})
        EXPECT_TRUE(IsValidUtf8(text)) << text;
    for (const std::string text :
         {"M\xFCller", "\xC3", "\xE2\x82", "\x80", "\xC0\xAF", "\xE0\x81\x8C", "\xED\xA0\x80",
          "\xF4\x90\x80\x80", "\xF5\x80\x80\x80", "\xFF", "\xC3\xBC\xFC"})
        EXPECT_FALSE(IsValidUtf8(text)) << text;
}

TEST(Latin1ToUtf8, EachByteIsItsCodePoint) {
    EXPECT_EQ(Latin1ToUtf8("M\xFCller \xFF\x7F"), "M\xC3\xBCller \xC3\xBF\x7F");
    EXPECT_EQ(Utf8ToLatin1(Latin1ToUtf8("\x80\xA0\xE9")), "\x80\xA0\xE9");
}

}  // namespace
