#include <gtest/gtest.h>

#include "Printers.h"

#include <string>
#include <string_view>
#include <vector>

#include "font/CharacterFile.h"
#include "font/Layout.h"
#include "font/Rotation.h"

namespace {

// Glyphs of Hershey Roman Simplex (rowmans.jhf, Debian's hershey-fonts-data),
// as the source file holds them. The Hershey Fonts were originally created
// by Dr. A. V. Hershey while working at the U. S. National Bureau of
// Standards; the format of this data was originally created by James Hurt,
// Cognition, Inc.
struct SourceGlyph {
    char character;
    std::string_view jhfLine;
};
constexpr SourceGlyph kSource[] = {
    {'T', "  520  6JZRFR[ RKFYF"},
    {'o', "  615 18I\\QMONMPLSLUMXOZQ[T[VZXXYUYSXPVNTMQM"},
    {'i', "  609  9NVQFRGSFREQF RRMR["},
    {'L', "  512  6HYLFL[ RL[X["},
    {'g', "  607 23I\\XMX]W`VaTbQbOa RXPVNTMQMONMPLSLUMXOZQ[T[VZXX"},
    {'!', "  714  9MWRFRT RRYQZR[SZRY"},
};

// Decodes one source glyph on its own terms: letters counted from "R", y
// downward with the baseline at 9, " R" lifting the pen; the segments join
// consecutive points of a stroke, placed at pen X and scaled by `scale`.
double AppendSourceSegments(std::string_view line, double penX, double scale,
                            std::vector<Segment>& out) {
    const std::string_view pairs = line.substr(8);
    const int left = pairs[0] - 'R';
    const int right = pairs[1] - 'R';
    bool havePrevious = false;
    Point3D previous;
    for (std::size_t i = 2; i + 1 < pairs.size(); i += 2) {
        if (pairs[i] == ' ' && pairs[i + 1] == 'R') {
            havePrevious = false;
            continue;
        }
        const Point3D p{(pairs[i] - 'R' - left) * scale + penX, (9 - (pairs[i + 1] - 'R')) * scale,
                        0};
        if (havePrevious)
            out.push_back({previous, p});
        previous = p;
        havePrevious = true;
    }
    return (right - left) * scale;
}

TEST(DefaultFont, LaysOutTheHersheyRomanSimplexStrokes) {
    GlyphTable glyphs;
    ASSERT_TRUE(ReadCharacterFile("default.chr", TRACELYNE_FONTS_DIR, glyphs));

    std::string text;
    std::vector<Segment> expected;
    double penX = 0;
    const double scale = 10.0 / 21.0;
    for (const SourceGlyph& glyph : kSource) {
        text += glyph.character;
        penX += AppendSourceSegments(glyph.jhfLine, penX, scale, expected);
        text += ' ';
        penX += 13 * scale;  // the space is 13 units wide in every character file
    }
    expected.push_back({{penX, 0, 0}, {penX, 10, 0}});
    glyphs.Glyphs['|'] = "0 0,0 0,21";  // a marker where the pen stands at the end
    text += '|';

    SegmentList list;
    ASSERT_TRUE(StringToGeometry(text, 10, 0, 0, glyphs, list));
    ASSERT_EQ(RealSegmentCount(list), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_DOUBLE_EQ(list.Elements[i].Start.X, expected[i].Start.X) << "segment " << i;
        EXPECT_DOUBLE_EQ(list.Elements[i].Start.Y, expected[i].Start.Y) << "segment " << i;
        EXPECT_DOUBLE_EQ(list.Elements[i].End.X, expected[i].End.X) << "segment " << i;
        EXPECT_DOUBLE_EQ(list.Elements[i].End.Y, expected[i].End.Y) << "segment " << i;
    }
}

TEST(DefaultFont, EveryShippedFileDefinesThePrintableCharacters) {
    for (const char* name :
         {"default.chr", "roman-duplex.chr", "roman-triplex.chr", "script-simplex.chr",
          "script-complex.chr", "cursive.chr", "times-roman.chr", "times-italic.chr",
          "times-roman-bold.chr", "times-italic-bold.chr", "futura-light.chr", "futura-medium.chr",
          "gothic-english.chr", "gothic-german.chr", "gothic-italian.chr"}) {
        GlyphTable glyphs;
        ASSERT_TRUE(ReadCharacterFile(name, TRACELYNE_FONTS_DIR, glyphs)) << name;
        for (int code = 33; code <= 126; ++code) {
            EXPECT_FALSE(glyphs.Glyphs[static_cast<std::size_t>(code)].empty())
                << name << " code " << code;
        }
        SegmentList list;
        ASSERT_TRUE(StringToGeometry("Hello, World!", 5, 0, 0, glyphs, list)) << name;
        EXPECT_GT(RealSegmentCount(list), 20u) << name;
    }
}

// The Latin-1 characters composed last, in every shipped font: each has
// strokes and moves the pen on; the soft hyphen alone stays blank.

class ComposedGlyphTest : public ::testing::TestWithParam<const char*> {};

TEST_P(ComposedGlyphTest, RestOfLatin1IsDrawn) {
    GlyphTable glyphs;
    ASSERT_TRUE(ReadCharacterFile(GetParam(), TRACELYNE_FONTS_DIR, glyphs));
    for (const unsigned char code : {0xA4, 0xA6, 0xAA, 0xAF, 0xBA, 0xD0, 0xDE, 0xF0, 0xFE}) {
        SegmentList list;
        const std::string text(1, static_cast<char>(code));
        ASSERT_TRUE(StringToGeometry(text, 21, 0, 0, glyphs, list)) << int{code};
        EXPECT_GT(RealSegmentCount(list), 0u) << GetParam() << " code " << int{code};
        EXPECT_GT(StrokesOf(glyphs, code).Advance, 0.0) << GetParam() << " code " << int{code};
    }
    EXPECT_TRUE(glyphs.Glyphs[0xAD].empty()) << GetParam();
    // Every Latin-1 letter and sign from A0 on is defined, but the soft hyphen.
    for (int code = 0xA0; code <= 0xFF; ++code) {
        if (code != 0xAD) {
            EXPECT_FALSE(glyphs.Glyphs[static_cast<std::size_t>(code)].empty())
                << GetParam() << " code " << code;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ShippedFonts, ComposedGlyphTest,
                         ::testing::Values("default.chr", "roman-duplex.chr", "roman-triplex.chr",
                                           "script-simplex.chr", "script-complex.chr",
                                           "cursive.chr", "times-roman.chr", "times-italic.chr",
                                           "times-roman-bold.chr", "times-italic-bold.chr",
                                           "futura-light.chr", "futura-medium.chr",
                                           "gothic-english.chr", "gothic-german.chr",
                                           "gothic-italian.chr"));

// The symbols of machine plates, in Latin-1: each is drawn with its own
// strokes and moves the pen by its own advance.
TEST(DefaultFont, PlateSymbolsAreDrawnWithTheirAdvances) {
    GlyphTable glyphs;
    ASSERT_TRUE(ReadCharacterFile("default.chr", TRACELYNE_FONTS_DIR, glyphs));
    const std::string text =
        "\xD8"
        "12 \xB1"
        "0.05 \xB0"
        "C";  // Ø12 ±0.05 °C
    SegmentList whole;
    ASSERT_TRUE(LayOutText(text, 10, 0, 0, TextLayout{}, glyphs, whole));
    std::vector<Segment> expected;
    double pen = 0;
    for (const char c : text) {
        const auto code = static_cast<unsigned char>(c);
        ASSERT_FALSE(glyphs.Glyphs[code].empty()) << int{code};
        SegmentList one;
        ASSERT_TRUE(StringToGeometry(std::string(1, c), 10, pen, 0, glyphs, one));
        if (code != ' ') {
            EXPECT_GT(RealSegmentCount(one), 0u) << int{code};
        }
        expected.insert(expected.end(), one.Elements.begin(), one.Elements.end() - 1);
        std::size_t position = 1;
        pen += NextNumber(glyphs.Glyphs[code], position).Value() * (10 / 21.0);
    }
    EXPECT_EQ(std::vector<Segment>(whole.Elements.begin(), whole.Elements.end() - 1), expected);
}

}  // namespace
