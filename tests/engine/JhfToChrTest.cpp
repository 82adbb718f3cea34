#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "JhfToChr.h"

namespace {

std::string GlyphLines(const std::string& chr) {
    // Everything from the first glyph line on; the comment lines come first.
    return chr.substr(chr.find("CHR_"));
}

TEST(JhfToChr, ConvertsBoundsStrokesAndPenUps) {
    const std::string jhf =
        "12345  1JZ\n"                    // the space: width only
        "  714  9MWRFRT RRYQZR[SZRY\r\n"  // "!": two strokes, CR LF line end
        "  502  2NVRR\n"                  // '"': a one-point stroke becomes a dot
        "  503  5JZ R RRFR[\n";           // '#': an empty stroke between pen-ups
    EXPECT_EQ(GlyphLines(JhfToChr(jhf, "test.jhf")),
              "CHR_20 16\r\n"
              "CHR_21 10 5,21 5,7;5,2 4,1 5,0 6,1 5,2\r\n"
              "CHR_22 8 4,9 4,9\r\n"
              "CHR_23 16 8,21 8,0\r\n");
    // A vertex count that the line does not hold, or no count at all.
    EXPECT_THROW(JhfToChr("  502  9NVRR\n", "bad.jhf"), std::runtime_error);
    EXPECT_THROW(JhfToChr("  502 xxNVRR\n", "bad.jhf"), std::runtime_error);
}

TEST(JhfToChr, NamesItsSourceAndTheAcknowledgement) {
    const std::string chr = JhfToChr("12345  1JZ\n", "rowmans.jhf");
    EXPECT_EQ(chr.find("CHR_"), chr.find("\r\nCHR_") + 2);
    const std::string comments = chr.substr(0, chr.find("CHR_"));
    EXPECT_NE(comments.find("rowmans.jhf"), std::string::npos);
    EXPECT_NE(comments.find("A. V. Hershey"), std::string::npos);
}

// Whole sets whose glyphs are all one upright bar, or all blank: nothing to
// build marks from that looks like one, yet every addition must still come
// out, as numbers.
std::string SetOf(const char* glyphLine, int glyphs) {
    std::string jhf;
    for (int i = 0; i < glyphs; ++i)
        jhf += glyphLine;
    return jhf;
}

TEST(JhfToChr, AddsLatin1OnlyToAWholeSetAndLeavesItsAsciiLinesAlone) {
    const std::regex glyphLine("CHR_[0-9A-F]{2} [0-9.-]+( [0-9.,; -]+)?");
    for (const auto& [glyph, tilde] : {std::pair{"12345  3JZRFR[\n", "CHR_7E 16 8,21 8,0\r\n"},
                                       std::pair{"12345  1JZ\n", "CHR_7E 16\r\n"}}) {
        SCOPED_TRACE(glyph);
        const std::string partial = GlyphLines(JhfToChr(SetOf(glyph, 94), "set.jhf"));
        const std::string whole = GlyphLines(JhfToChr(SetOf(glyph, 95), "set.jhf"));
        EXPECT_EQ(partial.find("CHR_7E"), std::string::npos);
        EXPECT_EQ(partial.find("CHR_A0"), std::string::npos);
        const std::string asciiLines = partial + tilde;
        ASSERT_EQ(whole.substr(0, asciiLines.size()), asciiLines);
        EXPECT_EQ(whole.substr(asciiLines.size(), 12), "CHR_A0 13\r\nC");
        std::istringstream lines(whole);
        std::string line;
        int count = 0;
        while (std::getline(lines, line)) {
            ++count;
            EXPECT_TRUE(std::regex_match(line.substr(0, line.size() - 1), glyphLine)) << line;
        }
        EXPECT_EQ(count, 95 + 86);
    }
}

}  // namespace
