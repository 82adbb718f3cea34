/*
 * Tests the text-encoding helpers. Utf8ToLatin1 keeps characters that fit one byte and drops
 * everything else, malformed sequences included. IsValidUtf8 judges a whole text, and Latin1ToUtf8
 * turns each byte into its own code point. DecodeTextBytes decides once per text whether to read
 * it as UTF-8 or as Latin-1. It drops a leading byte-order mark, leaves out bad runs with a
 * warning for each, and caps how many runs it names. Every decoded result must itself pass
 * IsValidUtf8.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Latin1.h"
#include "base/TextBytes.h"

namespace {

// One case: the input bytes and the Latin-1 bytes expected back; name becomes the test's name.
struct Utf8Row {
    const char* name;
    std::string utf8;
    std::string latin1;
};

class Utf8ToLatin1Test : public ::testing::TestWithParam<Utf8Row> {};

// The same function both keeps the one-byte characters and drops the rest, so each row checks both
// at once.
TEST_P(Utf8ToLatin1Test, KeepsLatin1AndDropsTheRest) {
    EXPECT_EQ(Utf8ToLatin1(GetParam().utf8), GetParam().latin1);
}

// Malformed rows show that only the bad bytes go: an ASCII byte after a truncated lead or a stray
// continuation byte is kept, as in "\xC3" "A" giving "A".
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
    // The empty text counts as valid, and so does a text that starts with a byte-order mark.
    for (const std::string text :
         {"", "plain", "M\xC3\xBCller", "5\xE2\x82\xAC", "\xF0\x9F\x98\x80",
          "\xEF\xBB\xBF"
          "bom",
          "\xF4\x8F\xBF\xBF", "\xED\x9F\xBF"})
        EXPECT_TRUE(IsValidUtf8(text)) << text;
    // One bad byte anywhere fails the whole text, even after a valid sequence, as the last entry
    // shows.
    for (const std::string text :
         {"M\xFCller", "\xC3", "\xE2\x82", "\x80", "\xC0\xAF", "\xE0\x81\x8C", "\xED\xA0\x80",
          "\xF4\x90\x80\x80", "\xF5\x80\x80\x80", "\xFF", "\xC3\xBC\xFC"})
        EXPECT_FALSE(IsValidUtf8(text)) << text;
}

TEST(Latin1ToUtf8, EachByteIsItsCodePoint) {
    EXPECT_EQ(Latin1ToUtf8("M\xFCller \xFF\x7F"), "M\xC3\xBCller \xC3\xBF\x7F");
    // Going to UTF-8 and back returns the original bytes, including bytes below 0xA0.
    EXPECT_EQ(Utf8ToLatin1(Latin1ToUtf8("\x80\xA0\xE9")), "\x80\xA0\xE9");
}

// One decoding case: the raw bytes, the UTF-8 expected, and the warnings expected in order.
struct BytesRow {
    const char* name;
    std::string bytes;
    std::string utf8;
    std::vector<std::string> warnings;
};

// gtest prints a parameter through this; printing only the name keeps raw invalid bytes out of the
// test's output.
void PrintTo(const BytesRow& row, std::ostream* os) {
    *os << row.name;
}

// The single warning given when the whole text is read as Latin-1 rather than cut.
const std::string kLatin1 = "the text is not UTF-8; read as Latin-1";

// Builds the warning for bad bytes left out; where names an offset or a range with its bytes, or a
// count of further places.
std::string LeftOut(const std::string& where) {
    return "the text is not UTF-8 at " + where + "; left out";
}

class DecodeTextBytesTest : public ::testing::TestWithParam<BytesRow> {};

// Whatever the input, the result must be valid UTF-8 so later steps can rely on it.
TEST_P(DecodeTextBytesTest, OneRuleForEveryText) {
    const DecodedText decoded = DecodeTextBytes(GetParam().bytes);
    EXPECT_EQ(decoded.Utf8, GetParam().utf8);
    EXPECT_EQ(decoded.Warnings, GetParam().warnings);
    EXPECT_TRUE(IsValidUtf8(decoded.Utf8));
}

// Offsets count the bytes as given, a byte-order mark included.
INSTANTIATE_TEST_SUITE_P(
    Rows, DecodeTextBytesTest,
    ::testing::Values(
        BytesRow{"Empty", "", "", {}}, BytesRow{"Ascii", "Hello\r\n\t~", "Hello\r\n\t~", {}},
        BytesRow{"Utf8",
                 "\xD0\x96\xD1\x83\xD0\xBA 5\xE2\x82\xAC \xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF",
                 "\xD0\x96\xD1\x83\xD0\xBA 5\xE2\x82\xAC \xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF",
                 {}},
        BytesRow{"BadByteAfterCyrillic",
                 "\xD0\x96\xD1\x83\xD0\xBA\xFF",
                 "\xD0\x96\xD1\x83\xD0\xBA",
                 {LeftOut("byte offset 6 (0xFF)")}},
        // Bad bytes side by side are one run; each run is named.
        BytesRow{"RunsAmongGoodText",
                 "a\xC3\xA9\xFF\xFE"
                 "b\x80"
                 "c",
                 "a\xC3\xA9"
                 "bc",
                 {LeftOut("byte offsets 3 to 4 (0xFF 0xFE)"), LeftOut("byte offset 6 (0x80)")}},
        BytesRow{"Latin1", "M\xFCller \xB1", "M\xC3\xBCller \xC2\xB1", {kLatin1}},
        BytesRow{"Latin1ControlCodes", "\x80\x9F", "\xC2\x80\xC2\x9F", {kLatin1}},
        BytesRow{"ByteOrderMark", "\xEF\xBB\xBFok", "ok", {}},
        BytesRow{"ByteOrderMarkAlone", "\xEF\xBB\xBF", "", {}},
        // The mark says UTF-8: a Latin-1 byte after it is a bad one.
        BytesRow{
            "ByteOrderMarkThenLatin1", "\xEF\xBB\xBFM\xFC", "M", {LeftOut("byte offset 4 (0xFC)")}},
        BytesRow{"ByteOrderMarkLaterIsACharacter", "a\xEF\xBB\xBF", "a\xEF\xBB\xBF", {}},
        BytesRow{"OverlongAmongGoodText",
                 "\xC0\xAF\xC3\xA9\xE0\x81\x8C",
                 "\xC3\xA9",
                 {LeftOut("byte offsets 0 to 1 (0xC0 0xAF)"),
                  LeftOut("byte offsets 4 to 6 (0xE0 0x81 0x8C)")}},
        BytesRow{"OverlongAloneIsLatin1", "\xE0\x81\x8C", "\xC3\xA0\xC2\x81\xC2\x8C", {kLatin1}},
        BytesRow{"Surrogate",
                 "\xC3\xA9\xED\xA0\x80",
                 "\xC3\xA9",
                 {LeftOut("byte offsets 2 to 4 (0xED 0xA0 0x80)")}},
        BytesRow{"BeyondTheLastCodePoint",
                 "\xC3\xA9\xF4\x90\x80\x80",
                 "\xC3\xA9",
                 {LeftOut("byte offsets 2 to 5 (0xF4 0x90 0x80 0x80)")}},
        BytesRow{"TruncatedAtTheEnd",
                 "\xC3\xA9\xE2\x82",
                 "\xC3\xA9",
                 {LeftOut("byte offsets 2 to 3 (0xE2 0x82)")}},
        // The lead and the byte that fits it go; what cannot continue it stays.
        BytesRow{"TruncatedBeforeAscii",
                 "\xC3\xA9\xF0\x9F\x98x",
                 "\xC3\xA9x",
                 {LeftOut("byte offsets 2 to 4 (0xF0 0x9F 0x98)")}},
        BytesRow{"TruncatedAloneIsLatin1", "ok\xE2\x82", "ok\xC3\xA2\xC2\x82", {kLatin1}}),
    [](const auto& info) { return std::string(info.param.name); });

// A text full of bad bytes names the first runs and counts the others; a
// long run shows its first bytes.
TEST(DecodeTextBytes, ManyBadRunsAreCountedNotAllNamed) {
    // The leading valid two-byte sequence makes the decoder treat the text as UTF-8 and cut the
    // bad bytes. Without it the text would be read as Latin-1, as in the rows that end in
    // "AloneIsLatin1".
    std::string bytes = "\xC3\xA9";
    // The '-' between each 0xFF keeps every bad byte a run of its own; run i sits at offset 2 +
    // 2i.
    for (std::size_t i = 0; i < kNamedBadRuns + 3; ++i)
        bytes += "\xFF-";
    const DecodedText decoded = DecodeTextBytes(bytes);
    EXPECT_EQ(decoded.Utf8, "\xC3\xA9" + std::string(kNamedBadRuns + 3, '-'));
    // kNamedBadRuns + 3 runs give kNamedBadRuns named warnings plus one more that counts the 3
    // left unnamed.
    ASSERT_EQ(decoded.Warnings.size(), kNamedBadRuns + 1);
    // Warnings[0] names offset 2, so the second run is at offset 4.
    EXPECT_EQ(decoded.Warnings[1], LeftOut("byte offset 4 (0xFF)"));
    EXPECT_EQ(decoded.Warnings.back(), LeftOut("3 more places"));

    // Twelve bad bytes follow offset 1, so the run spans offsets 2 to 13. The warning shows only
    // its first eight bytes and then "...".
    const DecodedText longRun = DecodeTextBytes("\xC3\xA9" + std::string(12, '\xFE'));
    EXPECT_EQ(longRun.Warnings,
              std::vector<std::string>{
                  LeftOut("byte offsets 2 to 13 (0xFE 0xFE 0xFE 0xFE 0xFE 0xFE 0xFE 0xFE ...)")});
}

}  // namespace
