// Font files as users bring them: web fonts, files that are no fonts, face
// numbers, decomposed accents, single-line TrueType fonts, and a font file
// changed while it is held.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>

#include "ScratchFolder.h"
#include "font/Font.h"
#include "font/FontCatalogue.h"
#include "font/FontFiles.h"
#include "font/Layout.h"
#include "font/SystemFont.h"
#include "gcode/Preflight.h"

namespace {

const std::string kTestFonts = TRACELYNE_SOURCE_DIR "/tests/fonts";
const std::string kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::vector<Segment> Draw(const Font& font, std::string_view text) {
    SegmentList list;
    EXPECT_TRUE(LayOutText(text, 10, 0, 0, TextLayout{}, font, list));
    if (list.Elements.empty())
        return {};
    return {list.Elements.begin(), list.Elements.end() - 1};
}

Font Open(const std::string& path) {
    Result<Font> font = OpenFontFile(path);
    EXPECT_TRUE(font) << (font ? "" : font.Error().Description);
    return font ? font.Value() : Font();
}

struct Refusal {
    const char* name;
    std::string value;  // "@" stands for the scratch folder
    std::string mentions;
};
void PrintTo(const Refusal& refusal, std::ostream* out) {
    *out << refusal.name;
}

class FontFileRefusal : public ::testing::TestWithParam<Refusal> {};

}  // namespace

// Each is refused at once, with a message about what is wrong: nothing
// blocks on a pipe or reads a device without end.
TEST_P(FontFileRefusal, SaysWhatIsWrong) {
    ScratchFolder folder;
    ASSERT_EQ(::mkfifo((folder.Name() + "/pipe.ttf").c_str(), 0600), 0);
    std::ofstream(folder.Path() / "font.pfb", std::ios::binary)
        << std::string("\x80\x01\x10\x00\x00\x00%!PS-AdobeFont-1.0: Test", 30);
    std::string value = GetParam().value;
    if (value.starts_with("@"))
        value = folder.Name() + value.substr(1);
    const Result<Font> font = OpenFontFile(value);
    ASSERT_FALSE(font);
    EXPECT_NE(font.Error().Description.find(GetParam().mentions), std::string::npos)
        << font.Error().Description;
}

INSTANTIATE_TEST_SUITE_P(
    FontFiles, FontFileRefusal,
    ::testing::Values(Refusal{"Fifo", "@/pipe.ttf", "not a regular file"},
                      Refusal{"Device", "/dev/zero", "not a regular file"},
                      Refusal{"NamedInstanceNumber", kDejaVuSans + "#65536", "face number"},
                      Refusal{"NegativeFace", kDejaVuSans + "#-1", "face number \"-1\""},
                      Refusal{"LetterFace", kDejaVuSans + "#x", "face number \"x\""},
                      Refusal{"BareHash", kDejaVuSans + "#", "face number \"\""},
                      Refusal{"FaceBeyondTheFile", kDejaVuSans + "#1", "no face 1"},
                      Refusal{"TypeOne", "@/font.pfb", "Type 1"}),
    [](const auto& info) { return std::string(info.param.name); });

// FreeType unpacks web fonts; HarfBuzz shapes from the tables it unpacked.
TEST(FontFiles, WebFontsDrawAsTheFontTheyPack) {
    const Font full = Open(kDejaVuSans);
    const std::vector<Segment> expected = Draw(full, "Hé Ie");
    ASSERT_FALSE(expected.empty());
    for (const char* ending : {".woff", ".woff2"}) {
        const Font web = Open(kTestFonts + "/dejavu-subset" + ending);
        EXPECT_EQ(Draw(web, "Hé Ie"), expected) << ending;
    }
}

// "e" and a combining acute accent, from a font that has "é" but no accent
// of its own, compose into its "é"; only what shaping cannot draw is named.
TEST(FontFiles, DecomposedAccentsComposeIntoTheFontsLetter) {
    const Font font = Open(kTestFonts + "/dejavu-subset.woff2");
    EXPECT_FALSE(font.Draws(U'\u0301'));
    EXPECT_EQ(Draw(font, "He\xCC\x81"), Draw(font, "H\xC3\xA9"));

    PreflightInput input;
    input.FontLoaded = true;
    input.Source = &font;
    input.Text = "He\xCC\x81x\nx";
    std::vector<std::string> named;
    for (const PreflightFinding& finding : PreflightFindings(input)) {
        if (finding.Text.find("left out") != std::string::npos)
            named.push_back(finding.Text);
    }
    ASSERT_EQ(named.size(), 1u);
    EXPECT_NE(named[0].find("U+0078"), std::string::npos) << named[0];
    EXPECT_EQ(named[0].find("U+0301"), std::string::npos) << named[0];
}

TEST(FontFiles, SingleLineTrueTypeFontsAreToldByTheirH) {
    EXPECT_TRUE(Open(kTestFonts + "/test-open-strokes.ttf").Outlines()->IsSingleLine());
    EXPECT_TRUE(Open(kTestFonts + "/test-strokes.ttf").Outlines()->IsSingleLine());
    EXPECT_FALSE(Open(kDejaVuSans).Outlines()->IsSingleLine());
    EXPECT_FALSE(Open(kTestFonts + "/dejavu-subset.woff").Outlines()->IsSingleLine());
}

// The font reads its file as it needs it, without mapping it: a file cut
// short or overwritten under a font in use gives wrong glyphs at worst,
// never a crash.
TEST(FontFiles, AFontFileChangedWhileHeldIsNoCrash) {
    ScratchFolder folder;
    const std::filesystem::path copy = folder.Path() / "held.ttf";
    std::filesystem::copy_file(kDejaVuSans, copy);
    const Font font = Open(copy.string());
    ASSERT_FALSE(Draw(font, "H").empty());
    std::filesystem::resize_file(copy, 100);
    SegmentList list;
    (void)LayOutText("Quick brown fox", 10, 0, 0, TextLayout{}, font, list);
    std::ofstream(copy, std::ios::binary | std::ios::trunc) << std::string(800000, '\xAB');
    (void)LayOutText("jumps over 123", 10, 0, 0, TextLayout{}, font, list);
    for (const Segment& s : list.Elements)
        EXPECT_TRUE(std::isfinite(s.Start.X) && std::isfinite(s.End.Y));
}

// Every system font the listing names opens as that very face by the name
// it gives, and no file is listed twice.
TEST(FontFiles, ListedNamesLeadBackToTheirFaces) {
    ScratchFolder tool;
    ScratchFolder cache;
    const std::vector<FontListing> fonts = ListFonts(tool.Name(), {cache.Name() + "/kinds", {}});
    std::set<std::string> paths;
    std::size_t families = 0;
    for (const FontListing& font : fonts) {
        EXPECT_TRUE(paths.insert(font.Path).second) << font.Path;
        if (NamesFontFile(font.Name))
            continue;
        ++families;
        const Result<FontFace> face = FindSystemFont(font.Name);
        ASSERT_TRUE(face) << font.Name;
        EXPECT_EQ(WithFace(face.Value()), font.Path) << font.Name;
    }
    EXPECT_GT(families, 3u);
}

TEST(FontFiles, TheListingCacheAsksAgainWhenItsRuleOrTheFileChanges) {
    ScratchFolder tool;
    ScratchFolder cache;
    ScratchFolder fonts;
    const std::string kept = cache.Name() + "/kinds";
    const std::string font = fonts.Name() + "/open.ttf";
    std::filesystem::copy_file(kTestFonts + "/test-open-strokes.ttf", font);
    auto kindOf = [&] {
        for (const FontListing& listing : ListFonts(tool.Name(), {kept, {fonts.Name()}})) {
            if (listing.Path == font)
                return listing.SingleLine;
        }
        ADD_FAILURE() << "not listed";
        return false;
    };
    // An answer kept by an earlier rule, for the same file unchanged, is
    // asked again.
    struct stat info {};
    ASSERT_EQ(::stat(font.c_str(), &info), 0);
    const std::string stamp =
        std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec);
    std::ofstream(kept) << stamp << "\toutline\t" << font << "\n";
    EXPECT_TRUE(kindOf());
    // The same name, rewritten with an outline font of another size.
    std::filesystem::copy_file(kDejaVuSans, font,
                               std::filesystem::copy_options::overwrite_existing);
    EXPECT_FALSE(kindOf());
    // A file that is gone leaves the cache.
    std::filesystem::remove(font);
    (void)ListFonts(tool.Name(), {kept, {fonts.Name()}});
    std::ifstream in(kept);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find(font), std::string::npos) << text;
}

// A family installed both as Type 1 and as OpenType (fonts-urw-base35) is
// found and listed by its OpenType files only: the tool reads no Type 1.
TEST(FontFiles, FamiliesAreFoundInFormatsTheToolReads) {
    const Result<FontFace> face = FindSystemFont("Nimbus Sans Narrow");
    ASSERT_TRUE(face) << face.Error().Description;
    EXPECT_TRUE(face.Value().Path.ends_with("/NimbusSansNarrow-Regular.otf")) << face.Value().Path;
    const Result<Font> font = OpenFont("Nimbus Sans Narrow", "/nonexistent");
    ASSERT_TRUE(font) << font.Error().Description;
    EXPECT_FALSE(Draw(font.Value(), "H").empty());
    bool listed = false;
    for (const SystemFace& system : ListSystemFaces()) {
        EXPECT_FALSE(system.Face.Path.ends_with(".pfb") || system.Face.Path.ends_with(".t1"))
            << system.Face.Path;
        listed = listed || system.Family == "Nimbus Sans Narrow";
    }
    EXPECT_TRUE(listed);
}
