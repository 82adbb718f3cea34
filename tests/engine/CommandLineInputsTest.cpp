// What the command line refuses before it writes anything (numbers that are
// not numbers, options that conflict, series whose plates would collide,
// files that are no font), and how it reads text that is not UTF-8.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CliFixture.h"
#include "base/CompleteNumber.h"

namespace {

struct Refused {
    const char* name;
    std::vector<std::string> arguments;  // "OUT" the kept file, "FOLDER/" the scratch folder
    int status;
    std::vector<const char*> mentions;
};
void PrintTo(const Refused& r, std::ostream* os) {
    *os << r.name;
}

class RefusedTest : public CommandLineTest, public ::testing::WithParamInterface<Refused> {
  protected:
    RefusedTest() {
        tool_.Write("notes.txt", "Read me first.\r\nNothing here is a glyph: chr_41 CHR_41\r\n");
        tool_.Write("empty.chr", "");
        // A "CHR_" inside a line does not make a glyph line.
        static constexpr char kNoise[] =
            "\x7f"
            "ELF\0\xff\xfe\r\n\x01"
            " CHR_41 1 0,0 1,1";
        tool_.Write("noise.chr", std::string(kNoise, sizeof kNoise - 1));
        std::filesystem::create_directory(tool_.Path() / "new");
    }
};

// Nothing is written, neither the kept file nor any other in the folder,
// and nothing goes to standard output.
TEST_P(RefusedTest, BeforeAnythingIsWritten) {
    const auto kept = tool_.Path() / "keep.nc";
    tool_.Write("keep.nc", "previous program");
    std::vector<std::string> arguments = GetParam().arguments;
    for (std::string& argument : arguments) {
        if (argument == "OUT")
            argument = kept.string();
        else if (argument.starts_with("FOLDER/"))
            argument = (tool_.Path() / "new" / argument.substr(7)).string();
    }
    EXPECT_EQ(Run(arguments), GetParam().status) << err_.str();
    for (const char* words : GetParam().mentions)
        EXPECT_NE(err_.str().find(words), std::string::npos) << words << "\n" << err_.str();
    EXPECT_EQ(out_.str(), "");
    EXPECT_EQ(ReadFile(kept), "previous program");
    EXPECT_TRUE(std::filesystem::is_empty(tool_.Path() / "new"));
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, RefusedTest,
    ::testing::Values(
        Refused{"DecimalComma", {"--z-depth", "-0,5", "-o", "OUT", "T"}, 2, {"--z-depth", "-0,5"}},
        Refused{"ThousandsComma", {"--feedrate", "1,000", "-o", "OUT", "T"}, 2, {"--feedrate"}},
        Refused{"InnerBlank", {"--height", "4 2", "-o", "OUT", "T"}, 2, {"--height", "4 2"}},
        Refused{"Word", {"--x", "abc", "-o", "OUT", "T"}, 2, {"--x", "abc"}},
        Refused{"Empty", {"--y", "", "-o", "OUT", "T"}, 2, {"--y"}},
        Refused{"Unit", {"--angle", "90deg", "-o", "OUT", "T"}, 2, {"--angle", "90deg"}},
        Refused{"Hexadecimal", {"--z-retract", "&H10", "-o", "OUT", "T"}, 2, {"--z-retract"}},
        Refused{"Infinity", {"--plunge-rate", "inf", "-o", "OUT", "T"}, 2, {"--plunge-rate"}},
        Refused{"BareExponent", {"--z-approach", "1e", "-o", "OUT", "T"}, 2, {"--z-approach"}},
        Refused{"SignAlone", {"--rapid-rate", "-", "-o", "OUT", "T"}, 2, {"--rapid-rate"}},
        Refused{"PointAlone", {"--letter-spacing", ".", "-o", "OUT", "T"}, 2, {"--letter-spacing"}},
        Refused{"Overflow", {"--height", "1e999", "-o", "OUT", "T"}, 2, {"--height", "range"}},
        Refused{"ArcRadius", {"--arc-radius", "30mm", "-o", "OUT", "T"}, 2, {"--arc-radius"}},
        Refused{"LineSpacing", {"--line-spacing", "1,6", "-o", "OUT", "T"}, 2, {"--line-spacing"}},
        Refused{"PassDepthWord", {"--pass-depth", "half", "-o", "OUT", "T"}, 2, {"--pass-depth"}},
        Refused{"PassDepthTooSmall",
                {"--z-depth", "-1", "--pass-depth", "0.00001", "-o", "OUT", "T"},
                2,
                {"--pass-depth"}},
        Refused{"StrokeWidthZero", {"--stroke-width", "0", "--svg", "OUT", "T"}, 2, {"above 0"}},
        // The program was once replaced before the drawing's width failed.
        Refused{"StrokeWidthWordWithProgram",
                {"--stroke-width", "abc", "--svg", "FOLDER/pic.svg", "-o", "OUT", "T"},
                2,
                {"--stroke-width", "abc"}},
        Refused{"PitchWords",
                {"--series", "1:2", "--grid", "2", "--pitch", "40mm,twelve", "-o", "OUT", "T"},
                2,
                {"--pitch", "40mm"}},
        Refused{"PitchSecondPart",
                {"--series", "1:2", "--grid", "2", "--pitch", "40,1 2", "-o", "OUT", "T"},
                2,
                {"--pitch", "1 2"}}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Conflicts, RefusedTest,
    ::testing::Values(
        Refused{"SegmentsAndSvg",
                {"--segments", "--svg", "FOLDER/a.svg", "T"},
                2,
                {"--segments", "--svg"}},
        Refused{"SegmentsAndDxf",
                {"--segments", "--dxf", "FOLDER/a.dxf", "T"},
                2,
                {"--segments", "--dxf"}},
        Refused{"SegmentsAndStats", {"--segments", "--stats", "T"}, 2, {"--segments", "--stats"}},
        Refused{"SegmentsAndOutput", {"--segments", "-o", "OUT", "T"}, 2, {"--segments", "-o"}},
        Refused{"SegmentsAndSeries",
                {"--segments", "--series", "1:2", "T{n}"},
                2,
                {"--segments", "--series"}},
        Refused{
            "GridWithoutSeries", {"--grid", "2", "--pitch", "1,1", "T"}, 2, {"--grid", "--series"}},
        Refused{"PitchWithoutSeries", {"--pitch", "1,1", "T"}, 2, {"--pitch", "--series"}},
        Refused{"PitchWithoutGrid",
                {"--series", "1:2", "--pitch", "1,1", "-o", "FOLDER/p{n}", "T{n}"},
                2,
                {"--pitch", "--grid"}}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Series, RefusedTest,
    ::testing::Values(
        // Three plates once went into one file, the last one winning.
        Refused{"StepZero",
                {"--series", "1:3:0", "-o", "FOLDER/p{n}.nc", "T{n}"},
                2,
                {"--series", "step of 0"}},
        Refused{"StepZeroGrid",
                {"--series", "1:3:0", "--grid", "3", "--pitch", "1,1", "-o", "OUT", "T{n}"},
                2,
                {"step of 0"}},
        Refused{"EmptySeries", {"--series", "", "-o", "FOLDER/p{n}.nc", "T{n}"}, 2, {"--series"}},
        Refused{"OneMorethanTheCap",
                {"--series", "1:1000001", "-o", "FOLDER/p{n}.nc", "T{n}"},
                2,
                {"--series", "1000000"}},
        // Once an uncaught std::length_error (status 134).
        Refused{"FarBeyondTheCap",
                {"--series", "1:1000000000000000000", "-o", "FOLDER/p{n}.nc", "T{n}"},
                2,
                {"1000000"}},
        Refused{"NumbersLeave64Bits",
                {"--series", "9223372036854775800:10", "-o", "FOLDER/p{n}.nc", "T{n}"},
                2,
                {"64-bit"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A file with no glyph line is no font: once it loaded silently and
// every text drew nothing.
INSTANTIATE_TEST_SUITE_P(NotAFont, RefusedTest,
                         ::testing::Values(Refused{"Text",
                                                   {"--font", "notes.txt", "-o", "OUT", "T"},
                                                   1,
                                                   {"notes.txt", "defines no characters"}},
                                           Refused{"Empty",
                                                   {"--font", "empty.chr", "-o", "OUT", "T"},
                                                   1,
                                                   {"empty.chr", "defines no characters"}},
                                           Refused{"Bytes",
                                                   {"--font", "noise.chr", "T"},
                                                   1,
                                                   {"noise.chr", "defines no characters"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Every form the grammar takes reads as today's reader reads it, so the
// program is byte for byte the one written for the plain form.
TEST_F(CommandLineTest, CompleteNumbersPrintAsTheyAlwaysHave) {
    const std::vector<std::pair<std::string, std::string>> forms = {
        {" 5", "5"},     {"5.", "5"},  {"+5 ", "5"},   {"\t5\t", "5"}, {".5", "0.5"},
        {"-.5", "-0.5"}, {"5E0", "5"}, {"50e-1", "5"}, {"0.5e+1", "5"}};
    for (const auto& [given, plain] : forms) {
        ASSERT_EQ(Run({"--z-depth=" + plain, "--feedrate=" + plain, "T"}), 0) << err_.str();
        const std::string expected = out_.str();
        ASSERT_EQ(Run({"--z-depth=" + given, "--feedrate=" + given, "T"}), 0)
            << given << err_.str();
        EXPECT_EQ(out_.str(), expected) << given;
        EXPECT_TRUE(IsCompleteNumber(given)) << given;
    }
}

// Plates whose folders are one folder through a link would write one file.
TEST_F(CommandLineTest, PlatesWhoseFilesCoincideAreRefused) {
    std::filesystem::create_directory(tool_.Path() / "1");
    std::filesystem::create_directory_symlink(tool_.Path() / "1", tool_.Path() / "2");
    const std::string pattern = (tool_.Path() / "{n}" / "plate.nc").string();
    EXPECT_EQ(Run({"--series", "1:3", "-o", pattern, "T{n}"}), 2);
    EXPECT_NE(err_.str().find("plates 1 and 2"), std::string::npos) << err_.str();
    EXPECT_TRUE(std::filesystem::is_empty(tool_.Path() / "1"));
    EXPECT_FALSE(std::filesystem::exists(tool_.Path() / "3"));
    // Folders of their own are fine.
    std::filesystem::remove(tool_.Path() / "2");
    std::filesystem::create_directory(tool_.Path() / "2");
    std::filesystem::create_directory(tool_.Path() / "3");
    EXPECT_EQ(Run({"--series", "1:3", "-o", pattern, "T{n}"}), 0) << err_.str();
    EXPECT_TRUE(std::filesystem::exists(tool_.Path() / "3" / "plate.nc"));
}

// The cap itself passes the count's check: what is refused then is the
// text's bad width (which keeps the run short), not the count.
TEST_F(CommandLineTest, AMillionPlatesPassTheCap) {
    std::filesystem::create_directory(tool_.Path() / "out");
    const std::string pattern = (tool_.Path() / "out" / "p{n}.nc").string();
    EXPECT_EQ(Run({"--series", "1:1000000", "-o", pattern, "T{n:13}"}), 2);
    EXPECT_EQ(err_.str().find("at most"), std::string::npos) << err_.str();
    EXPECT_NE(err_.str().find("{n:13}"), std::string::npos) << err_.str();
}

// "M\xfcller" in Latin-1 keeps its u-umlaut, with a warning; the same text
// in UTF-8, with or without a byte-order mark, needs none.
TEST_F(CommandLineTest, TextThatIsNotUtf8IsReadAsLatin1) {
    const auto font = tool_.Write("umlaut.chr", "CHR_4D 9 0,0 0,9\r\nCHR_FC 9 0,0 9,9;9,0 0,9\r\n");
    const auto latin1 = tool_.Write("latin1.txt", "M\xfc");
    const auto utf8 = tool_.Write("utf8.txt", "M\xc3\xbc");
    const auto bom = tool_.Write("bom.txt", "\xef\xbb\xbfM\xc3\xbc");
    const std::vector<std::string> options = {"--segments", "--font", font.string(), "--text-file"};

    auto run = [&](const std::filesystem::path& file) {
        std::vector<std::string> arguments = options;
        arguments.push_back(file.string());
        EXPECT_EQ(Run(arguments), 0) << err_.str();
        return out_.str();
    };
    const std::string fromUtf8 = run(utf8);
    EXPECT_EQ(SegmentNumbers(fromUtf8).size(), 3u);  // M's stroke and the two of u-umlaut
    EXPECT_EQ(err_.str(), "");
    EXPECT_EQ(run(latin1), fromUtf8);
    EXPECT_EQ(err_.str(), "warning: the text is not UTF-8; read as Latin-1\n");
    EXPECT_EQ(run(bom), fromUtf8);
    EXPECT_EQ(err_.str(), "");
    // The text given as an argument is read the same way.
    EXPECT_EQ(Run({"--segments", "--font", font.string(), "M\xfc"}), 0);
    EXPECT_EQ(out_.str(), fromUtf8);
    EXPECT_NE(err_.str().find("not UTF-8"), std::string::npos);
}

// The text's bytes are read by one rule, given as an argument, in a text
// file or as a series: with a valid multi-byte UTF-8 sequence they are UTF-8
// and each bad run is left out, named by its offset; without one, bytes from
// 0x80 up are Latin-1. Each reading draws what the clean UTF-8 draws.
TEST_F(CommandLineTest, TextBytesAreReadByOneRuleEveryWayIn) {
    const std::string outline = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    const std::string table = tool_
                                  .Write("umlaut.chr",
                                         "CHR_4D 9 0,0 0,9\r\nCHR_FC 9 0,0 9,9;9,0 0,9\r\n"
                                         "CHR_31 9 0,0 4,9\r\nCHR_32 9 0,9 9,9 0,0 9,0\r\n")
                                  .string();
    const struct {
        const char* name;
        std::string font;
        std::string given;
        std::string clean;
        std::string warnings;
    } cases[] = {
        {"CyrillicThenABadByte", outline, "\xD0\x96\xD1\x83\xD0\xBA\xFF",
         "\xD0\x96\xD1\x83\xD0\xBA",
         "warning: the text is not UTF-8 at byte offset 6 (0xFF); left out\n"},
        {"CharacterFileAlike", table, "M\xC3\xBC\xFF\xFEM", "M\xC3\xBCM",
         "warning: the text is not UTF-8 at byte offsets 3 to 4 (0xFF 0xFE); left out\n"},
        {"Latin1ForAnOutlineFont", outline, "M\xFC", "M\xC3\xBC",
         "warning: the text is not UTF-8; read as Latin-1\n"},
        {"Latin1ForACharacterFile", table, "M\xFC", "M\xC3\xBC",
         "warning: the text is not UTF-8; read as Latin-1\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(Run({"--segments", "--font", c.font, "--", c.clean}), 0) << err_.str();
        const std::string drawn = out_.str();
        ASSERT_FALSE(drawn.empty());
        EXPECT_EQ(err_.str(), "");
        ASSERT_EQ(Run({"--segments", "--font", c.font, "--", c.given}), 0) << err_.str();
        EXPECT_EQ(out_.str(), drawn);
        EXPECT_EQ(err_.str(), c.warnings);
        const auto file = tool_.Write("text.txt", c.given);
        ASSERT_EQ(Run({"--segments", "--font", c.font, "--text-file", file.string()}), 0);
        EXPECT_EQ(out_.str(), drawn);
        EXPECT_EQ(err_.str(), c.warnings);

        // A series reads its text once: the plates are the clean text's.
        const std::vector<std::string> series = {"--font",        c.font, "--z-retract", "1",
                                                 "--z-depth",     "-0.1", "--feedrate",  "100",
                                                 "--plunge-rate", "50",   "--series",    "1:2",
                                                 "--grid",        "2",    "--pitch",     "20,0"};
        const std::string cleanProgram = (tool_.Path() / "clean.nc").string();
        const std::string givenProgram = (tool_.Path() / "given.nc").string();
        auto seriesOf = [&](const std::string& program, const std::string& text) {
            std::vector<std::string> arguments = series;
            arguments.insert(arguments.end(), {"-o", program, "--", text + "{n}"});
            return arguments;
        };
        ASSERT_EQ(Run(seriesOf(cleanProgram, c.clean)), 0) << err_.str();
        EXPECT_EQ(err_.str(), "");
        ASSERT_EQ(Run(seriesOf(givenProgram, c.given)), 0);
        EXPECT_EQ(err_.str(), c.warnings);
        EXPECT_EQ(ReadFile(givenProgram), ReadFile(cleanProgram));
    }
}

}  // namespace
