/*
 * Checks how a character file fills a glyph table indexed by character code. Only lines that begin
 * exactly with "CHR_" count: the two hex digits after it pick the entry, and the rest of the line,
 * leading blank included, becomes its text. The fixture writes each file into a scratch folder and
 * loads it into one table that lives through the whole test, so a second load is checked against
 * what the first left. Every failed load must leave all entries empty. ReadCharacterFile is the
 * form that returns a Status with a reason.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "ScratchFolder.h"
#include "font/CharacterFile.h"

namespace {

class CharacterFileTest : public ::testing::Test {
  protected:
    // glyphs_ is not reset between calls, so a second Load in the same test layers its file over
    // the first.
    void Load(const std::string& name, const std::string& contents) {
        folder_.Write(name, contents);
        // The load returns nothing the tests check; its effect is seen only through glyphs_.
        LoadCharacterFile(name, folder_.Name(), glyphs_);
    }
    // True only when every entry is the empty string, including the space entry, which a
    // successful load sets to "13".
    bool AllEmpty() const {
        for (const std::string& glyph : glyphs_.Glyphs) {
            if (!glyph.empty())
                return false;
        }
        return true;
    }

    ScratchFolder folder_;
    GlyphTable glyphs_;
};

TEST_F(CharacterFileTest, GlyphLinesFillTheirCodes) {
    // Trace of the first glyph line: "CHR_" then "4c" gives code 0x4C, and the text is everything
    // after those six characters, " 12 2,21 2,0 10,0".
    Load("a.chr",
         "A comment line\r\n"
         "CHR_4c 12 2,21 2,0 10,0\r\n"
         "chr_41 ignored, lower case\r\n"
         "CHR_41 first\r\n"
         "CHR_41 second wins\r\n"
         "CHR_4G G counts as zero\r\n"
         "CHR_80 code 128 is loaded\r\n"
         "CHR_20 whatever the file says\r\n"
         "CHR_5A\r\n"
         "CHR_0\n"
         "CHR_7e LF line end\n"
         "CHR_7d CR line end\r"
         "CHR_7c last line without an end");
    EXPECT_EQ(glyphs_.Glyphs[0x4C], " 12 2,21 2,0 10,0");
    // Of two lines for the same code, the later one wins.
    EXPECT_EQ(glyphs_.Glyphs[0x41], " second wins");
    // A non-hex digit counts as 0, so "4G" addresses 0x40.
    EXPECT_EQ(glyphs_.Glyphs[0x40], " G counts as zero");
    EXPECT_EQ(glyphs_.Glyphs[128], " code 128 is loaded");
    // The space entry is "13" whatever the file defines for code 20.
    EXPECT_EQ(glyphs_.Glyphs[32], "13");
    // A line of exactly six characters gives an empty entry.
    EXPECT_EQ(glyphs_.Glyphs[0x5A], "");
    EXPECT_EQ(glyphs_.Glyphs[0x7E], " LF line end");
    EXPECT_EQ(glyphs_.Glyphs[0x7D], " CR line end");
    EXPECT_EQ(glyphs_.Glyphs[0x7C], " last line without an end");
}

TEST_F(CharacterFileTest, UpperAndLowerCaseDigitsAddressTheSameEntry) {
    Load("a.chr", "CHR_4c lower\r\n");
    // 76 is 0x4C.
    EXPECT_EQ(glyphs_.Glyphs[76], " lower");
    Load("b.chr", "CHR_4C upper\r\n");
    EXPECT_EQ(glyphs_.Glyphs[76], " upper");
}

TEST_F(CharacterFileTest, ALaterFileKeepsWhatItDoesNotDefine) {
    Load("a.chr", "CHR_41 A of a\r\nCHR_42 B of a\r\n");
    Load("b.chr", "CHR_42 B of b\r\nCHR_43 C of b\r\n");
    EXPECT_EQ(glyphs_.Glyphs['A'], " A of a");
    EXPECT_EQ(glyphs_.Glyphs['B'], " B of b");
    EXPECT_EQ(glyphs_.Glyphs['C'], " C of b");
}

// A six-character line in a later file clears an entry that an earlier file set.
TEST_F(CharacterFileTest, SixCharacterLineEmptiesItsEntry) {
    Load("a.chr", "CHR_41 A\r\n");
    Load("b.chr", "CHR_41\r\n");
    EXPECT_EQ(glyphs_.Glyphs['A'], "");
}

TEST_F(CharacterFileTest, MegabyteLinesAndBinaryGarbageAreRead) {
    // The 1 << 20 = 1048576 '7's follow "CHR_41" directly, so the entry holds exactly that many
    // characters, with no leading blank.
    std::string contents = "CHR_41" + std::string(1 << 20, '7') + "\r\n";
    static constexpr char kGarbage[] = "\0\xff\xfe garbage \x01\r\nCHR_42 b\r\n";
    // sizeof - 1 drops the array's terminator, and the (pointer, length) constructor keeps the
    // embedded NUL.
    contents += std::string(kGarbage, sizeof kGarbage - 1);
    Load("a.chr", contents);
    EXPECT_EQ(glyphs_.Glyphs['A'].size(), 1u << 20);
    EXPECT_EQ(glyphs_.Glyphs['B'], " b");
}

// Every failed load empties the whole table, the space included, and
// reports nothing; the loaded glyph "A" shows it was there before.
class FailedLoadTest : public CharacterFileTest,
                       public ::testing::WithParamInterface<const char*> {};

TEST_P(FailedLoadTest, EmptiesEveryEntry) {
    // A known entry first, so an empty table afterwards shows that the failed load cleared it.
    Load("good.chr", "CHR_41 A\r\n");
    ASSERT_EQ(glyphs_.Glyphs['A'], " A");
    std::filesystem::create_directory(folder_.Path() / "folder.chr");
    ::mkfifo((folder_.Path() / "pipe.chr").c_str(), 0600);
    std::filesystem::create_directory(folder_.Path() / "sub");
    folder_.Write("sub/inner.chr", "CHR_41 A\r\n");
    // Files that read but define no character: no line starts with CHR_.
    folder_.Write("notes.txt", "Read me.\r\nchr_41 lower case\r\n CHR_42 indented\r\n");
    folder_.Write("empty.chr", "");

    LoadCharacterFile(GetParam(), folder_.Name(), glyphs_);
    EXPECT_TRUE(AllEmpty()) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Names, FailedLoadTest,
                         ::testing::Values("missing.chr", "", "folder.chr", "pipe.chr",
                                           "sub/inner.chr", "../good.chr", ".", "..", "notes.txt",
                                           "empty.chr"));

// Codes 80 to FF are Latin-1: a file that has them loads whole (such a file
// once failed as a whole).
TEST_F(CharacterFileTest, LatinOneCodesUpToFFLoad) {
    Load("latin.chr", "CHR_41 A\r\nCHR_81 control\r\nCHR_D8 O slash\r\nCHR_ff y umlaut\r\n");
    EXPECT_EQ(glyphs_.Glyphs['A'], " A");
    EXPECT_EQ(glyphs_.Glyphs[0x81], " control");
    EXPECT_EQ(glyphs_.Glyphs[0xD8], " O slash");
    EXPECT_EQ(glyphs_.Glyphs[0xFF], " y umlaut");
    EXPECT_EQ(glyphs_.Glyphs[32], "13");
}

TEST_F(CharacterFileTest, ReadCharacterFileSaysWhy) {
    folder_.Write("bad.chr", "CHR_90\r\n");
    // "CHR_90" defines code 0x90 with empty text, and that is enough for the file to count as a
    // font.
    ASSERT_TRUE(ReadCharacterFile("bad.chr", folder_.Name(), glyphs_));
    const Status missing = ReadCharacterFile("none.chr", folder_.Name(), glyphs_);
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.Error().Description.find("none.chr"), std::string::npos)
        << missing.Error().Description;
    EXPECT_FALSE(ReadCharacterFile("bad.chr/..", folder_.Name(), glyphs_));
    folder_.Write("ReadMe.txt", "How to use the tool.\r\n");
    const Status text = ReadCharacterFile("ReadMe.txt", folder_.Name(), glyphs_);
    ASSERT_FALSE(text);
    // The reason names the folder, a slash and the file name.
    EXPECT_EQ(text.Error().Description, folder_.Name() + "/ReadMe.txt defines no characters");
}

}  // namespace
