/*
 * Tests preset files from parsing to listing. The shipped files must parse to a fixed table.
 * ParsePreset must report malformed files with their file and line, and must handle comments,
 * blanks, line ends and escapes. FormatPreset must write text that parses back to the same preset,
 * and StemFromName must turn names into file stems. The folder tests set XDG_CONFIG_HOME and HOME
 * through ScopedVariable, which puts back the earlier values when it goes out of scope. The
 * UserPresetTest fixture points the config home at a scratch folder, so saving, listing and
 * loading only touch that folder.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "InChild.h"
#include "ScratchFolder.h"
#include "gcode/Preset.h"
#include "gcode/PresetLibrary.h"
#include "platform/PresetFolders.h"
#include "platform/ToolFolder.h"

// Readable presets in failure messages; found by argument lookup, so global.
void PrintTo(const Preset& p, std::ostream* os) {
    const GCodeParams& v = p.Values;
    *os << "{" << p.Stem << " | " << p.Name << " | " << p.Header << " | " << p.Footer << " | "
        << v.ZRetract << ", " << v.ZApproach << ", " << v.ZDepth << ", " << v.PlungeRate << ", "
        << v.Feedrate << "}";
}

namespace {

// The folder of preset files in the source tree. The shipped-preset, save and listing tests pass
// it as the shipped folder.
const std::string kSourcePresets = TRACELYNE_SOURCE_DIR "/presets";

std::vector<std::string> StemsOf(const std::vector<Preset>& presets) {
    std::vector<std::string> stems;
    for (const Preset& preset : presets)
        stems.push_back(preset.Stem);
    return stems;
}

// Sets (or, with nullopt, unsets) an environment variable while it lives.
class ScopedVariable {
  public:
    // The earlier value is copied into saved_ before setenv or unsetenv, which may invalidate the
    // pointer getenv returned. An unset variable leaves saved_ empty, so the destructor unsets it
    // again instead of setting it to an empty string.
    ScopedVariable(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name))
            saved_ = old;
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedVariable() {
        if (saved_) {
            ::setenv(name_, saved_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    // Copies are deleted so that one saved value is restored only once.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

  private:
    // Only the pointer is kept, so the name must outlive the object, which literal names do.
    const char* name_;
    std::optional<std::string> saved_;
};

// ---- The shipped presets

const std::vector<Preset> kShipped{
    {"grbl-mm",
     "GRBL, millimetres",
     "G21 G90 G17\nM3 S10000\nG4 P2\n",
     "M5\nM2",
     {2.0, 0.5, -0.1, 100.0, 300.0}},
    {"linuxcnc-in",
     "LinuxCNC, inches",
     "%\nG20 G90 G17 G94 G64 P0.0004\nM3 S10000\nG4 P2\n",
     "M5\nM2\n%",
     {0.1, 0.02, -0.005, 4.0, 12.0}},
    {"linuxcnc-mm",
     "LinuxCNC, millimetres",
     "%\nG21 G90 G17 G94 G64 P0.01\nM3 S10000\nG4 P2\n",
     "M5\nM2\n%",
     {2.0, 0.5, -0.1, 100.0, 300.0}},
};

TEST(ShippedPresets, ParseWithTheirTableValues) {
    for (const Preset& expected : kShipped) {
        // Each file is named after its stem, and both the parsed stem and every value must match
        // the table's.
        const std::string path = kSourcePresets + "/" + expected.Stem + ".preset";
        const std::string text = ReadFile(path);
        EXPECT_TRUE(text.starts_with("# ")) << path << " starts without its comment";
        const Result<Preset> preset = ParsePreset(text, path);
        ASSERT_TRUE(preset) << preset.Error().Description;
        EXPECT_EQ(preset.Value(), expected);
    }
}

TEST(ShippedPresets, AreCopiedIntoTheToolFolderAndListedInStemOrder) {
    // Reads the copies in the tool's own folder, not the source tree. With an empty user folder,
    // the listing must equal the table, in stem order.
    EXPECT_EQ(ShippedPresetFolder(), ToolFolder() + "/presets");
    const ScratchFolder noUserPresets;
    const PresetListing listing = ListPresets(ShippedPresetFolder(), noUserPresets.Name());
    EXPECT_TRUE(listing.Problems.empty());
    EXPECT_EQ(listing.Presets, kShipped);
}

// ---- The file format

// A good preset file, one key to a line; the rows below change one line.
std::vector<std::string> GoodLines() {
    // The rows below use these indices: 0 name, 1 header, 2 footer, and 3 to 7 the numbers in this
    // order. Without an insertion, index i is file line i + 1.
    return {"name = Test mill",      "header = G21",       "footer = M2",
            "txtZRetract = 2",       "txtZApproach = 0.5", "txtZDepth = -0.1",
            "txtPlungeRate = 100.0", "txtFeedrate = 300.0"};
}

// Every line, the last included, ends in a line break.
std::string Join(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

struct MalformedCase {
    const char* what;
    std::vector<std::string> lines;
    const char* expected;  // the start of the failure
};

void PrintTo(const MalformedCase& row, std::ostream* os) {
    *os << row.what;
}

class MalformedPresetTest : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedPresetTest, IsReportedWithItsFileAndLine) {
    const MalformedCase& row = GetParam();
    // Only the start of the description is compared, so the number rows pin down the file and line
    // but not the wording.
    const Result<Preset> preset = ParsePreset(Join(row.lines), "bad.preset");
    ASSERT_FALSE(preset) << row.what;
    EXPECT_TRUE(preset.Error().Description.starts_with(row.expected))
        << row.what << ": " << preset.Error().Description;
}

std::vector<std::string> With(std::size_t index, const std::string& line) {
    std::vector<std::string> lines = GoodLines();
    lines[index] = line;
    return lines;
}

// The new line takes position index and pushes the later ones down a line.
std::vector<std::string> Inserted(std::size_t index, const std::string& line) {
    std::vector<std::string> lines = GoodLines();
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(index), line);
    return lines;
}

std::vector<std::string> Without(std::size_t index) {
    std::vector<std::string> lines = GoodLines();
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(index));
    return lines;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, MalformedPresetTest,
    ::testing::Values(
        MalformedCase{"unknown key", Inserted(2, "colour = red"),
                      "bad.preset:3: unknown key 'colour'"},
        MalformedCase{"key in another case", With(3, "txtzretract = 2"),
                      "bad.preset:4: unknown key 'txtzretract'"},
        MalformedCase{"empty key", Inserted(0, " = 2"), "bad.preset:1: unknown key ''"},
        MalformedCase{"repeated key", Inserted(8, "header = G20"),
                      "bad.preset:9: key 'header' repeated (first on line 2)"},
        MalformedCase{"missing key", Without(2), "bad.preset: missing key footer"},
        MalformedCase{"missing keys", std::vector<std::string>{"# nothing else"},
                      "bad.preset: missing keys name, header, footer, txtZRetract, "
                      "txtZApproach, txtZDepth, txtPlungeRate, txtFeedrate"},
        MalformedCase{"line without =", Inserted(1, "  header G21"), "bad.preset:2: expected"},
        MalformedCase{"empty name", With(0, "name =  "), "bad.preset:1: the name is empty"},
        MalformedCase{"trailing letters", With(4, "txtZApproach = 12abc"),
                      "bad.preset:5: txtZApproach: '12abc' is not"},
        MalformedCase{"blank inside a number", With(5, "txtZDepth = -0. 1"), "bad.preset:6:"},
        MalformedCase{"empty number", With(6, "txtPlungeRate ="), "bad.preset:7:"},
        MalformedCase{"hexadecimal", With(7, "txtFeedrate = 0x10"), "bad.preset:8:"},
        MalformedCase{"two signs", With(7, "txtFeedrate = +-3"), "bad.preset:8:"},
        MalformedCase{"comma decimal", With(7, "txtFeedrate = 3,5"), "bad.preset:8:"},
        MalformedCase{"overflow", With(3, "txtZRetract = 1e999"), "bad.preset:4:"},
        MalformedCase{"infinity", With(3, "txtZRetract = inf"), "bad.preset:4:"},
        MalformedCase{"not a number", With(3, "txtZRetract = nan"), "bad.preset:4:"},
        // The first fault by line is the one reported.
        MalformedCase{"two faults", std::vector<std::string>{"name = x", "speed = 3"},
                      "bad.preset:2: unknown key 'speed'"}));

// Reads a file with leading bytes before a comment, CRLF and LF line ends, blank and indented
// comment lines, and blanks and tabs around keys and values. The expected preset shows several
// rules. A '#' inside or at the start of a value stays in it, and only the first '=' splits a
// line. Outer blanks are dropped, and backslash-n in a value becomes a line break. A last line
// without a line end is still read. Numbers such as 1e3, +.5, -5., 0100 and 2.5E-1 read as 1000,
// 0.5, -5, 100 and 0.25.
TEST(ParsePreset, CommentsBlankLinesBlanksAndLineEnds) {
    const std::string text =
        "\xEF\xBB\xBF# a comment at the top\r\n"
        "\r\n"
        "   \t# an indented comment: name = not this\n"
        " \t name\t=  LinuxCNC #1 = 2  \r\n"
        "header = #<depth> = -0.1\\n(comment)\r\n"
        "footer=M2\n"
        "txtZRetract = 1e3\n"
        "txtZApproach = +.5\n"
        "txtZDepth = -5.\n"
        "txtPlungeRate = 0100\n"
        "\n"
        "txtFeedrate = 2.5E-1";  // no line end at the end
    // The stem comes from the file name, without its folder and .preset ending.
    const Result<Preset> preset = ParsePreset(text, "/some/folder/my-mill.preset");
    ASSERT_TRUE(preset) << preset.Error().Description;
    const Preset expected{"my-mill",
                          "LinuxCNC #1 = 2",
                          "#<depth> = -0.1\n(comment)",
                          "M2",
                          {1000.0, 0.5, -5.0, 100.0, 0.25}};
    EXPECT_EQ(preset.Value(), expected);
}

TEST(ParsePreset, NamesTheLineOfAFaultAfterCarriageReturnLineEnds) {
    const Result<Preset> preset =
        ParsePreset("# top\r\nname = x\r\nheader\r\n", "folder/crlf.preset");
    ASSERT_FALSE(preset);
    EXPECT_TRUE(preset.Error().Description.starts_with("folder/crlf.preset:3: expected"))
        << preset.Error().Description;
}

struct EscapeCase {
    const char* written;  // the value as the file holds it
    const char* text;     // the text it stands for
};

void PrintTo(const EscapeCase& row, std::ostream* os) {
    *os << row.written;
}

class EscapeTest : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(EscapeTest, ReadsAndWritesBack) {
    const EscapeCase& row = GetParam();
    std::vector<std::string> lines = GoodLines();
    lines[1] = std::string("header = ") + row.written;
    const Result<Preset> preset = ParsePreset(Join(lines), "e.preset");
    ASSERT_TRUE(preset) << preset.Error().Description;
    EXPECT_EQ(preset.Value().Header, row.text) << row.written;

    // Formatting the parsed preset and parsing that again must give the same preset, so every
    // escape survives a save.
    const Result<Preset> again = ParsePreset(FormatPreset(preset.Value()), "e.preset");
    ASSERT_TRUE(again) << again.Error().Description;
    EXPECT_EQ(again.Value(), preset.Value());
}

// Only backslash-n and a doubled backslash are escapes. A doubled backslash followed by n reads as
// a backslash and the letter n. Backslash-t and backslash-r stay two characters each, and a
// trailing lone backslash stays. A raw carriage return inside the value is kept rather than taken
// as a line end.
INSTANTIATE_TEST_SUITE_P(
    Rows, EscapeTest,
    ::testing::Values(EscapeCase{R"(G21\nM3)", "G21\nM3"}, EscapeCase{R"(a\\b)", "a\\b"},
                      // An escaped backslash before "n" is no line break.
                      EscapeCase{R"(C:\\new)", "C:\\new"}, EscapeCase{R"(\\\n)", "\\\n"},
                      EscapeCase{R"(\n\n)", "\n\n"},
                      // Other backslashes stand for themselves.
                      EscapeCase{R"(a\tb\r)", "a\\tb\\r"}, EscapeCase{R"(end\)", "end\\"},
                      EscapeCase{R"(\\)", "\\"}, EscapeCase{"", ""},
                      EscapeCase{"lone\rcarriage return", "lone\rcarriage return"}));

TEST(FormatPreset, WritesNumbersExactlyAndReadsBackTheSamePreset) {
    // The values test exact writing. 0.1 + 0.2 is not 0.3 in doubles, -0.0 has a sign, and 1e300
    // and 5e-324 sit near the ends of the double range. The footer starts with a literal backslash
    // and n that must not come back as a line break.
    const Preset preset{"odd",
                        "Odd = values # kept",
                        "%\nG20\\G90\n",
                        "\\n is not a break\nM2",
                        {0.1 + 0.2, -0.0, 1e300, 5e-324, 123456789.0}};
    const std::string text = FormatPreset(preset);
    // The sum must be written with all 17 significant digits to read back as the same double.
    EXPECT_NE(text.find("\ntxtZRetract = 0.30000000000000004\n"), std::string::npos) << text;
    // Whole numbers keep a '.0'.
    EXPECT_NE(text.find("\ntxtFeedrate = 123456789.0\n"), std::string::npos) << text;
    // The header's backslash is doubled, and each line break is written as backslash-n.
    EXPECT_NE(text.find("\nheader = %\\nG20\\\\G90\\n\n"), std::string::npos) << text;
    const Result<Preset> back = ParsePreset(text, "odd.preset");
    ASSERT_TRUE(back) << back.Error().Description;
    EXPECT_EQ(back.Value(), preset);
    // -0.0 == 0.0 holds for doubles, so an equality check alone could miss a lost sign.
    EXPECT_TRUE(std::signbit(back.Value().Values.ZApproach));
}

// ---- Stems, folders, saving and loading

struct StemCase {
    const char* name;
    const char* stem;
};

void PrintTo(const StemCase& row, std::ostream* os) {
    *os << row.name;
}

class StemTest : public ::testing::TestWithParam<StemCase> {};

TEST_P(StemTest, LowerCaseWithOneDashForEachRunOfOtherCharacters) {
    EXPECT_EQ(StemFromName(GetParam().name), GetParam().stem) << GetParam().name;
}

// Letters and digits are kept in lower case. Every run of other bytes, including dots and slashes,
// becomes one dash, and dashes at either end are dropped. The row of characters bordering the
// letter and digit ranges therefore gives an empty stem.
INSTANTIATE_TEST_SUITE_P(
    Rows, StemTest,
    ::testing::Values(StemCase{"GRBL, millimetres", "grbl-millimetres"},
                      StemCase{"LinuxCNC", "linuxcnc"}, StemCase{"  My   Mill!! ", "my-mill"},
                      StemCase{"Mill_2 (inch)", "mill-2-inch"}, StemCase{"--a--b--", "a-b"},
                      StemCase{"Fr\xC3\xA4se 3018", "fr-se-3018"},
                      StemCase{"../../etc/passwd", "etc-passwd"}, StemCase{"AZaz09", "azaz09"},
                      StemCase{"@[`{/:", ""}, StemCase{" - ", ""}, StemCase{"", ""}));

TEST(UserPresetFolder, FollowsXdgConfigHomeElseHome) {
    // HOME stays set for the whole test, so the fallback below has a known value.
    const ScopedVariable home("HOME", "/home/someone");
    {
        // A trailing slash on the config home gives no doubled slash in the result.
        const ScopedVariable config("XDG_CONFIG_HOME", "/elsewhere/config/");
        const Result<std::string> folder = UserPresetFolder();
        ASSERT_TRUE(folder);
        EXPECT_EQ(folder.Value(), "/elsewhere/config/Tracelyne/presets");
    }
    // An empty XDG_CONFIG_HOME is treated like an unset one and falls back to HOME/.config.
    for (const std::optional<std::string>& unset :
         {std::optional<std::string>(""), std::optional<std::string>()}) {
        const ScopedVariable config("XDG_CONFIG_HOME", unset);
        const Result<std::string> folder = UserPresetFolder();
        ASSERT_TRUE(folder);
        EXPECT_EQ(folder.Value(), "/home/someone/.config/Tracelyne/presets");
        // An empty HOME leaves no folder to give, so the lookup fails. Leaving the loop body
        // restores HOME for the next pass.
        const ScopedVariable noHome("HOME", "");
        EXPECT_FALSE(UserPresetFolder());
    }
}

// scratch_ is declared before config_, so it exists when config_ takes its name. config_ also
// restores the environment before the scratch folder goes away.
class UserPresetTest : public ::testing::Test {
  protected:
    UserPresetTest() : config_("XDG_CONFIG_HOME", scratch_.Name()) {}

    std::string UserFolder() const {
        const Result<std::string> folder = UserPresetFolder();
        return folder ? folder.Value() : "";
    }

    ScratchFolder scratch_;
    ScopedVariable config_;
    // Saving derives the stem from the name, giving my-mill-3018 as the tests expect, not from
    // this stem.
    const Preset mill_{"ignored",
                       "My Mill (3018)",
                       "G21\\G90 # metric\nM3 S8000\n",
                       "M5\nM30",
                       {3.0, 1.0, -0.25, 50.0, 200.0}};
};

TEST_F(UserPresetTest, SavedThenListedAfterTheShippedOnesThenLoaded) {
    ASSERT_EQ(UserFolder(), scratch_.Name() + "/Tracelyne/presets");
    // The shipped folder is passed as well; the refusal test shows that names whose stems match
    // shipped presets are refused.
    const Result<std::string> path = SavePreset(mill_, UserFolder(), kSourcePresets);
    ASSERT_TRUE(path) << path.Error().Description;
    EXPECT_EQ(path.Value(), UserFolder() + "/my-mill-3018.preset");

    Preset expected = mill_;
    expected.Stem = "my-mill-3018";
    const PresetListing listing = ListPresets(kSourcePresets, UserFolder());
    EXPECT_TRUE(listing.Problems.empty());
    ASSERT_EQ(listing.Presets.size(), 4u);
    // User presets follow the shipped ones.
    EXPECT_EQ(StemsOf(listing.Presets),
              (std::vector<std::string>{"grbl-mm", "linuxcnc-in", "linuxcnc-mm", "my-mill-3018"}));
    EXPECT_EQ(listing.Presets[3], expected);

    // A preset loads both by stem and by its full path.
    for (const std::string& stemOrPath : {std::string("my-mill-3018"), path.Value()}) {
        const Result<Preset> loaded = LoadPreset(stemOrPath, kSourcePresets, UserFolder());
        ASSERT_TRUE(loaded) << loaded.Error().Description;
        EXPECT_EQ(loaded.Value(), expected);
    }

    // Saving under the same name again replaces the file.
    Preset changed = mill_;
    changed.Values.Feedrate = 250.0;
    ASSERT_TRUE(SavePreset(changed, UserFolder(), kSourcePresets));
    const Result<Preset> loaded = LoadPreset("my-mill-3018", kSourcePresets, UserFolder());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded.Value().Values.Feedrate, 250.0);
    // The count stays 4: the second save replaced the file rather than adding one.
    EXPECT_EQ(ListPresets(kSourcePresets, UserFolder()).Presets.size(), 4u);
}

TEST_F(UserPresetTest, SavingRefusesShippedStemsNamesWithoutStemAndInfiniteValues) {
    Preset preset = mill_;
    // The first two names map to stems of shipped presets and the third to an empty stem. Each is
    // refused with the same advice.
    for (const char* name : {"GRBL mm", "linuxcnc: IN", "***"}) {
        preset.Name = name;
        const Result<std::string> saved = SavePreset(preset, UserFolder(), kSourcePresets);
        ASSERT_FALSE(saved) << name;
        EXPECT_NE(saved.Error().Description.find("choose another name"), std::string::npos)
            << saved.Error().Description;
    }
    preset.Name = "Fine";
    preset.Values.ZDepth = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(SavePreset(preset, UserFolder(), kSourcePresets));
    // None of the refused saves may create the user folder.
    EXPECT_FALSE(std::filesystem::exists(UserFolder()));
}

TEST_F(UserPresetTest, ListingReportsBrokenFilesAndKeepsTheGoodOnes) {
    std::filesystem::create_directories(UserFolder());
    const auto write = [&](const std::string& name, const std::string& text) {
        std::ofstream(UserFolder() + "/" + name, std::ios::binary) << text;
    };
    write("a-good.preset", Join(GoodLines()));
    write("a.preset", Join(With(0, "name = First")));
    write("broken.preset", Join(Inserted(3, "feed 300")));
    write("grbl-mm.preset", Join(With(0, "name = Not the shipped one")));
    write("notes.txt", "not a preset");
    write("a-good.preset~", "an editor's backup");
    std::filesystem::create_directory(UserFolder() + "/folder.preset");

    const PresetListing listing = ListPresets(kSourcePresets, UserFolder());
    // Only .preset files count, and the folder named like one is skipped without a problem. User
    // stems sort 'a' before 'a-good'.
    EXPECT_EQ(StemsOf(listing.Presets),
              (std::vector<std::string>{"grbl-mm", "linuxcnc-in", "linuxcnc-mm", "a", "a-good"}));
    EXPECT_EQ(listing.Presets[0], kShipped[0]);
    // The two problems are the broken file and the one clashing with a shipped stem.
    ASSERT_EQ(listing.Problems.size(), 2u);
    EXPECT_TRUE(listing.Problems[0].Description.starts_with(UserFolder() + "/broken.preset:4: "))
        << listing.Problems[0].Description;
    EXPECT_TRUE(listing.Problems[1].Description.starts_with(UserFolder() + "/grbl-mm.preset: "))
        << listing.Problems[1].Description;

    // The shipped preset wins its stem, and a broken file is never applied.
    const Result<Preset> grbl = LoadPreset("grbl-mm", kSourcePresets, UserFolder());
    ASSERT_TRUE(grbl);
    EXPECT_EQ(grbl.Value(), kShipped[0]);
    const Result<Preset> broken = LoadPreset("broken", kSourcePresets, UserFolder());
    ASSERT_FALSE(broken);
    EXPECT_TRUE(broken.Error().Description.starts_with(UserFolder() + "/broken.preset:4: "));
}

// Files that are not presets at all are named and skipped, and neither hang
// the listing (a FIFO nobody writes to) nor fill the memory (/dev/zero): the
// listing runs in a child with a few seconds to finish.
TEST_F(UserPresetTest, ListingSkipsWhatIsNotARegularFileOrIsTooLarge) {
    // Each file below fails in its own way: a FIFO without a writer, a link to a device that never
    // ends, and a file one preset plus kLargestPresetFile bytes long. One more file is exactly
    // kLargestPresetFile bytes.
    std::filesystem::create_directories(UserFolder());
    const std::string folder = UserFolder() + "/";
    std::ofstream(folder + "good.preset", std::ios::binary) << Join(GoodLines());
    ASSERT_EQ(::mkfifo((folder + "fifo.preset").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", folder + "zero.preset");
    std::ofstream(folder + "huge.preset", std::ios::binary)
        << Join(GoodLines()) << std::string(kLargestPresetFile, '#');
    // As large as a preset may be, comments and all.
    std::string largest = Join(With(0, "name = Largest"));
    // Pads the file to exactly kLargestPresetFile bytes, which the listing must still accept.
    largest += std::string(kLargestPresetFile - largest.size(), '#');
    std::ofstream(folder + "largest.preset", std::ios::binary) << largest;

    // The child's alarm ends it after 10 seconds if reading blocks. The report collects stems,
    // then problems, then the result of loading the FIFO by stem.
    const std::string report = InChild([&] {
        ::alarm(10);
        const PresetListing listing = ListPresets(kSourcePresets, UserFolder());
        std::string lines;
        for (const Preset& preset : listing.Presets)
            lines += preset.Stem + "\n";
        for (const Failure& problem : listing.Problems)
            lines += problem.Description + "\n";
        const Result<Preset> byStem = LoadPreset("fifo", kSourcePresets, UserFolder());
        return lines + (byStem ? "loaded" : byStem.Error().Description);
    });
    // The link to the device is reported as not a regular file, like the FIFO. Loading the FIFO by
    // stem fails with the same message as the listing.
    EXPECT_EQ(report,
              "grbl-mm\nlinuxcnc-in\nlinuxcnc-mm\ngood\nlargest\n" + folder +
                  "fifo.preset is not a regular file, so it is not read as a preset\n" + folder +
                  "huge.preset is larger than 1 MiB, so it is not read as a preset\n" + folder +
                  "zero.preset is not a regular file, so it is not read as a preset\n" + folder +
                  "fifo.preset is not a regular file, so it is not read as a preset");
}

TEST_F(UserPresetTest, LoadingFailsForUnknownStemsAndMissingFiles) {
    // An unknown stem is named in the error, and an empty one fails. A path to a file that does
    // not exist names that path.
    const Result<Preset> unknown = LoadPreset("no-such-mill", kSourcePresets, UserFolder());
    ASSERT_FALSE(unknown);
    EXPECT_NE(unknown.Error().Description.find("no-such-mill"), std::string::npos);
    EXPECT_FALSE(LoadPreset("", kSourcePresets, UserFolder()));
    const std::string path = scratch_.Name() + "/grbl-mm.preset";
    const Result<Preset> missing = LoadPreset(path, kSourcePresets, UserFolder());
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.Error().Description.find(path), std::string::npos);
}

TEST(PresetLibrary, AnEmptyUserFolderNameIsNoFolder) {
    // An empty user folder means none. The listing holds only the shipped presets, loading still
    // finds them, and saving has nowhere to go.
    const PresetListing listing = ListPresets(kSourcePresets, "");
    EXPECT_EQ(listing.Presets, kShipped);
    EXPECT_TRUE(listing.Problems.empty());
    EXPECT_TRUE(LoadPreset("grbl-mm", kSourcePresets, ""));
    EXPECT_FALSE(LoadPreset("no-such-mill", kSourcePresets, ""));
    Preset preset = kShipped[0];
    preset.Name = "Mine";
    EXPECT_FALSE(SavePreset(preset, "", kSourcePresets));
}

}  // namespace
