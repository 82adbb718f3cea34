// The command line's fonts: --font as a file or a family, --tolerance and
// --list-fonts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "CliFixture.h"

namespace {

// TRACELYNE_SOURCE_DIR must expand to a string literal, since it is joined to the folder name by
// literal concatenation.
const std::string kTestFonts = TRACELYNE_SOURCE_DIR "/tests/fonts";
// The family and listing tests expect the DejaVu Sans file at exactly this system path.
const std::string kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Points the user's cache and data folders at folders of the test's own.
class FontCommandLineTest : public CommandLineTest {
  protected:
    // Save runs in the constructor body, after cache_ and data_ exist, so their names are ready.
    // From here on, the tool's cache and data lookups land in folders this test owns.
    FontCommandLineTest() {
        Save("XDG_CACHE_HOME", cache_.Name());
        Save("XDG_DATA_HOME", data_.Name());
    }
    // Puts back each variable Save changed: the earlier value where there was one, otherwise the
    // variable is removed again, so later tests see the environment as it was.
    ~FontCommandLineTest() override {
        for (const auto& [name, value] : saved_) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }
    // Records the value before overwriting it. An unset variable is kept as nullopt, so the
    // destructor unsets it rather than setting it to an empty string.
    void Save(const std::string& name, const std::string& value) {
        const char* old = std::getenv(name.c_str());
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        ::setenv(name.c_str(), value.c_str(), 1);
    }
    // Builds one row of the --list-fonts listing: kind, "single-line" or "outline", name and path,
    // separated by tabs and ended by a newline. For example, Line("svg", "single-line",
    // "strokes.svg", p) gives "svg\tsingle-line\tstrokes.svg\tp\n".
    std::string Line(const std::string& kind, const std::string& single, const std::string& name,
                     const std::string& path) {
        return kind + "\t" + single + "\t" + name + "\t" + path + "\n";
    }

    ScratchFolder cache_;
    ScratchFolder data_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace

TEST_F(FontCommandLineTest, SvgFontByBareNameInTheUsersFontFolder) {
    // The user's font folder lies under the data folder the fixture set. Copying the file under a
    // new name shows that the bare name given to --font is looked up there.
    std::filesystem::create_directories(data_.Path() / "Tracelyne/fonts");
    std::filesystem::copy_file(kTestFonts + "/test-strokes.svg",
                               data_.Path() / "Tracelyne/fonts/strokes.svg");
    ASSERT_EQ(Run({"--segments", "--height", "7", "--font", "strokes.svg", "V"}), 0) << err_.str();
    // V runs out and back: each of its lines once.
    ExpectSegments(out_.str(), {{0, 7, 3, 0}, {3, 0, 6, 7}});
}

TEST_F(FontCommandLineTest, SystemFamilyDrawsUnicodeWithinTheTolerance) {
    ASSERT_EQ(Run({"--segments", "--height", "10", "--font", "DejaVu Sans", "Жо"}), 0)
        << err_.str();
    EXPECT_EQ(err_.str(), "");
    // Both counts are read from out_ after a Run, so comparing fine with coarse relies on out_
    // holding only the latest run's output.
    const std::size_t fine = SegmentNumbers(out_.str()).size();
    ASSERT_EQ(
        Run({"--segments", "--height", "10", "--font", "DejaVu Sans", "--tolerance", "0.5", "Жо"}),
        0);
    const std::size_t coarse = SegmentNumbers(out_.str()).size();
    EXPECT_GT(coarse, 10u);
    // With the coarser --tolerance of 0.5, the two letters must take fewer than half the segments
    // of the default, yet still more than ten.
    EXPECT_GT(fine, 2 * coarse);
    // A character file reads the same text as Latin-1 and warns about both.
    ASSERT_EQ(Run({"--height", "10", "Жо"}), 0);
    EXPECT_NE(err_.str().find("U+0416"), std::string::npos) << err_.str();
}

// A font failure ends with status 1 and a bad --tolerance value with status 2. Each message must
// quote or name the font, file or flag; for "No Such Family:bold" only the part before the colon
// is quoted.
TEST_F(FontCommandLineTest, FailuresNameTheFontOrTheValue) {
    const struct {
        std::vector<std::string> arguments;
        int status;
        std::string mentions;
    } cases[] = {
        {{"--font", "sans-serif", "x"}, 1, "\"sans-serif\""},
        {{"--font", "No Such Family:bold", "x"}, 1, "\"No Such Family\""},
        {{"--font", "gone.svg", "x"}, 1, "gone.svg; looked in " + tool_.Name()},
        {{"--font", "/nowhere/x.ttc#2", "x"}, 1, "/nowhere/x.ttc"},
        {{"--font", kTestFonts + "/test-strokes.ttf#3", "x"}, 1, "test-strokes.ttf"},
        {{"--tolerance", "0", "x"}, 2, "--tolerance"},
    };
    for (const auto& c : cases) {
        // arguments[1] is the value after the first flag, which identifies the failing case in the
        // report.
        EXPECT_EQ(Run(c.arguments), c.status) << c.arguments[1];
        EXPECT_NE(err_.str().find(c.mentions), std::string::npos) << err_.str();
    }
}

TEST_F(FontCommandLineTest, ListsFontsAndKeepsTheirKinds) {
    std::filesystem::copy_file(kTestFonts + "/test-strokes.svg", tool_.Path() / "strokes.svg");
    ASSERT_EQ(Run({"--list-fonts"}), 0) << err_.str();
    const std::string listing = out_.str();
    EXPECT_NE(
        listing.find(Line("chr", "single-line", "default.chr", tool_.Name() + "/default.chr")),
        std::string::npos)
        << listing;
    EXPECT_NE(
        listing.find(Line("svg", "single-line", "strokes.svg", tool_.Name() + "/strokes.svg")),
        std::string::npos);
    EXPECT_NE(listing.find(Line("ttf", "outline", "DejaVu Sans", kDejaVuSans)), std::string::npos);
    EXPECT_EQ(listing.find("folder.chr"), std::string::npos);  // a folder is no font
    std::istringstream lines(listing);
    // Every row must hold exactly three tabs, so no field may contain a tab of its own.
    for (std::string line; std::getline(lines, line);)
        EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 3) << line;

    // The kinds come from the cache while the file is unchanged: a kept
    // answer made up for the test shows.
    const std::filesystem::path cache = cache_.Path() / "Tracelyne/font-kinds";
    // Cache rows end in "\t<kind>\t<path>\n". Swapping DejaVu's kind to single-line and listing
    // again proves the kind is read back from the cache while the file is unchanged.
    std::string kept = ReadFile(cache);
    const std::string outline = "\toutline\t" + kDejaVuSans + "\n";
    const std::size_t at = kept.find(outline);
    ASSERT_NE(at, std::string::npos) << kept;
    kept.replace(at, outline.size(), "\tsingle-line\t" + kDejaVuSans + "\n");
    std::ofstream(cache, std::ios::binary) << kept;
    ASSERT_EQ(Run({"--list-fonts"}), 0);
    EXPECT_NE(out_.str().find(Line("ttf", "single-line", "DejaVu Sans", kDejaVuSans)),
              std::string::npos);
}
