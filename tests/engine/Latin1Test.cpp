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

}  // namespace
