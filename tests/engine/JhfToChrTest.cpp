/*
 * Tests JhfToChr, which turns a Hershey .jhf glyph set into the tool's .chr text, and checks the
 * shipped .chr fonts by reading them here with a small parser of its own. A .chr file opens with
 * comment lines, followed by one "CHR_" line per glyph: two hex digits of code, the advance, then
 * x,y points, with ";" lifting the pen. ReadFont and ParseDefinition load a file into a Font keyed
 * by code. Box, TakeStrokes and SameShape then compare each Latin-1 letter with its base letter,
 * each accent with the one on A, and each ligature with its two letters, and check signs against
 * height bands.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "JhfToChr.h"

namespace {

// Throws on text with no "CHR_", since find gives npos and substr from npos is out of range.
std::string GlyphLines(const std::string& chr) {
    // Everything from the first glyph line on; the comment lines come first.
    return chr.substr(chr.find("CHR_"));
}

// Codes are given in file order from 0x20, whatever number a line starts with, so 12345 becomes
// CHR_20. A one-point stroke is written as that point twice, and the empty stroke in '#' is
// dropped, leaving a single stroke.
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
    // The first glyph line must follow a CR LF, so the comment block ends with a whole line.
    EXPECT_EQ(chr.find("CHR_"), chr.find("\r\nCHR_") + 2);
    const std::string comments = chr.substr(0, chr.find("CHR_"));
    EXPECT_NE(comments.find("rowmans.jhf"), std::string::npos);
    EXPECT_NE(comments.find("A. V. Hershey"), std::string::npos);
}

// Whole sets whose glyphs are all one upright bar, or all blank: nothing to
// build marks from that looks like one, yet every addition must still come
// out, as numbers.
std::string SetOf(const char* glyphLine, int glyphs) {
    // Repeats one glyph line, so every code in the set gets the same glyph.
    std::string jhf;
    for (int i = 0; i < glyphs; ++i)
        jhf += glyphLine;
    return jhf;
}

// 94 glyphs fill 0x20 to 0x7D, one short of printable ASCII. Only the 95th, 0x7E, brings the 95
// Latin-1 lines, which come after the ASCII lines and leave them unchanged.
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
        // The no-break space comes first with advance 13, even though every glyph in these sets is
        // 16 wide.
        EXPECT_EQ(whole.substr(asciiLines.size(), 12), "CHR_A0 13\r\nC");
        std::istringstream lines(whole);
        std::string line;
        int count = 0;
        while (std::getline(lines, line)) {
            ++count;
            // The CR of the CR LF ending is cut off before matching. After the code and advance,
            // the pattern allows only digits, points, commas, semicolons, spaces and minus signs.
            EXPECT_TRUE(std::regex_match(line.substr(0, line.size() - 1), glyphLine)) << line;
        }
        // Every Latin-1 code from A0 on but the soft hyphen.
        EXPECT_EQ(count, 95 + 95);
    }
}

// --- The shipped fonts, read line by line here rather than by the engine.

struct Point {
    double x;
    double y;
};
using Stroke = std::vector<Point>;

// defined tells a glyph read from the file apart from the blank one Font::operator[] hands out;
// definition is the line's text after the code.
struct Glyph {
    bool defined = false;
    std::string definition;
    double advance = 0;
    std::vector<Stroke> strokes;
};

struct Box {
    // Starts inverted at plus and minus infinity, so the first point sets every side; a box of no
    // points stays inverted.
    double minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY;
    void Add(const Stroke& stroke) {
        for (Point p : stroke) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
    }
};

Box BoxOf(const std::vector<Stroke>& strokes) {
    Box box;
    for (const Stroke& stroke : strokes)
        box.Add(stroke);
    return box;
}

// Numbers are runs of digits, "-", "+" and "."; a ";" right after a stroke's
// last number lifts the pen.
Glyph ParseDefinition(const std::string& definition) {
    // The glyph counts as defined even if its text holds no number.
    Glyph glyph{true, definition, 0, {}};
    std::vector<double> numbers;
    // The first run holds the advance followed by the first stroke's coordinates.
    std::vector<std::vector<double>> runs(1);
    std::size_t i = 0;
    while (i < definition.size()) {
        // Any run of digits, signs and points is read as one number, and other characters only
        // separate numbers. For example, " 10 5,21 5,7;5,2" gives the runs {10, 5, 21, 5, 7} and
        // {5, 2}.
        const std::size_t end = definition.find_first_not_of("0123456789+-.", i);
        const std::size_t stop = end == std::string::npos ? definition.size() : end;
        if (stop > i) {
            runs.back().push_back(std::stod(definition.substr(i, stop - i)));
            // A ';' opens a new stroke only when it follows a number directly; anywhere else it is
            // skipped like any separator.
            if (stop < definition.size() && definition[stop] == ';')
                runs.emplace_back();
            i = stop;
        } else {
            ++i;
        }
    }
    // With no numbers at all, the glyph has advance 0 and no strokes.
    if (runs.front().empty())
        return glyph;
    // The first number is the advance and is removed before the rest are paired.
    glyph.advance = runs.front().front();
    runs.front().erase(runs.front().begin());
    for (const auto& run : runs) {
        Stroke stroke;
        // Numbers pair off as x,y. An odd last number is dropped, and a run of fewer than two
        // numbers makes no stroke.
        for (std::size_t k = 0; k + 1 < run.size(); k += 2)
            stroke.push_back({run[k], run[k + 1]});
        if (!stroke.empty())
            glyph.strokes.push_back(stroke);
    }
    return glyph;
}

struct Font {
    std::string name;
    std::vector<int> codes;  // in file order
    std::map<int, Glyph> glyphs;
    std::vector<std::string> badLines;

    // A code absent from the file gets a shared blank Glyph with defined false, so lookups never
    // add entries to glyphs.
    const Glyph& operator[](int code) const {
        static const Glyph kNone;
        const auto found = glyphs.find(code);
        return found == glyphs.end() ? kNone : found->second;
    }
};

Font ReadFont(const std::string& name) {
    Font font{name, {}, {}, {}};
    // Fonts are read from TRACELYNE_FONTS_DIR; a file that does not open yields a Font with no
    // codes.
    std::ifstream in(std::string(TRACELYNE_FONTS_DIR) + "/" + name, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        // The shipped lines end in CR LF, and getline leaves the CR in place.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.starts_with("CHR_"))
            continue;
        const std::string hex = line.substr(4, 2);
        // The code must be exactly two uppercase hex digits; a lower-case or short code goes to
        // badLines instead.
        if (hex.size() != 2 || hex.find_first_not_of("0123456789ABCDEF") != std::string::npos) {
            font.badLines.push_back(line);
            continue;
        }
        // A code seen twice keeps its later glyph in glyphs but appears twice in codes, so the
        // ordering check fails on it.
        const int code = std::stoi(hex, nullptr, 16);
        font.codes.push_back(code);
        // substr(6) keeps the space after the code, so the no-break space's definition reads "
        // 13".
        font.glyphs[code] = ParseDefinition(line.substr(6));
    }
    return font;
}

std::vector<std::string> ShippedFonts() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(TRACELYNE_FONTS_DIR)) {
        if (entry.path().extension() == ".chr")
            names.push_back(entry.path().filename().string());
    }
    // Sorted, so the fonts are checked in the same order on every run.
    std::sort(names.begin(), names.end());
    return names;
}

bool SameStroke(const Stroke& a, const Stroke& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Points must agree within 1e-9 and in the same order, so a stroke drawn in reverse does
        // not match.
        if (std::abs(a[i].x - b[i].x) > 1e-9 || std::abs(a[i].y - b[i].y) > 1e-9)
            return false;
    }
    return true;
}

// Removes each of `part`'s strokes from `whole`; false when one is missing.
bool TakeStrokes(std::vector<Stroke>& whole, const std::vector<Stroke>& part) {
    // Each match is erased, so a stroke needed twice must appear twice. Strokes already removed
    // stay removed even when false comes back.
    for (const Stroke& stroke : part) {
        const auto found = std::find_if(whole.begin(), whole.end(),
                                        [&](const Stroke& s) { return SameStroke(s, stroke); });
        if (found == whole.end())
            return false;
        whole.erase(found);
    }
    return true;
}

// Every Latin-1 code from A0 on but the soft hyphen (AD), which is never
// drawn.
const std::vector<int> kLatin1Codes = [] {
    // The 96 codes from A0 to FF, minus AD, leave 95.
    std::vector<int> codes;
    for (int code = 0xA0; code <= 0xFF; ++code) {
        if (code != 0xAD)
            codes.push_back(code);
    }
    return codes;
}();

TEST(ShippedFonts, DefineAsciiThenTheLatin1AdditionsInAscendingOrder) {
    const std::vector<std::string> names = ShippedFonts();
    ASSERT_NE(std::find(names.begin(), names.end(), "default.chr"), names.end());
    // Expects the 95 ASCII codes from 32 to 126, then the 95 Latin-1 codes, each once and in
    // order.
    std::vector<int> expected;
    for (int code = 32; code <= 126; ++code)
        expected.push_back(code);
    expected.insert(expected.end(), kLatin1Codes.begin(), kLatin1Codes.end());
    for (const std::string& name : names) {
        const Font font = ReadFont(name);
        // The message after << is only built on failure, so front() is read only when badLines
        // holds a line.
        EXPECT_TRUE(font.badLines.empty()) << name << ": " << font.badLines.front();
        EXPECT_EQ(font.codes, expected) << name;
        // The no-break space is as blank and as wide as the space.
        EXPECT_EQ(font[0xA0].definition, " 13") << name;
        for (int code : kLatin1Codes) {
            if (code == 0xA0)
                continue;
            const Glyph& glyph = font[code];
            // Every code but A0 must draw something and have a positive advance.
            EXPECT_GT(glyph.advance, 0) << name << " code " << std::hex << code;
            EXPECT_FALSE(glyph.strokes.empty()) << name << " code " << std::hex << code;
        }
    }
}

// Converting the Hershey sets again gives exactly the shipped files, so
// fonts/ is what tools/regenerate-fonts.sh makes and the result does not
// vary from run to run.
TEST(ShippedFonts, AreWhatTheConverterMakesOfTheHersheySets) {
    // Skips unless the Hershey sets are installed. Only rowmans.jhf is checked for; the other sets
    // are read from the same folder.
    const std::filesystem::path source = "/usr/share/hershey-fonts";
    if (!std::filesystem::exists(source / "rowmans.jhf"))
        GTEST_SKIP() << "hershey-fonts-data is not installed";
    // Each pair names a .jhf set and the shipped .chr file it must reproduce byte for byte.
    const std::pair<const char*, const char*> sets[] = {
        {"rowmans", "default"},          {"rowmand", "roman-duplex"},
        {"rowmant", "roman-triplex"},    {"scripts", "script-simplex"},
        {"scriptc", "script-complex"},   {"cursive", "cursive"},
        {"timesr", "times-roman"},       {"timesi", "times-italic"},
        {"timesrb", "times-roman-bold"}, {"timesib", "times-italic-bold"},
        {"futural", "futura-light"},     {"futuram", "futura-medium"},
        {"gothiceng", "gothic-english"}, {"gothicger", "gothic-german"},
        {"gothicita", "gothic-italian"}};
    auto read = [](const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    };
    for (const auto& [set, font] : sets) {
        const std::string jhfName = std::string(set) + ".jhf";
        // The set's file name goes into the comment lines, so it is part of the bytes compared.
        EXPECT_EQ(JhfToChr(read(source / jhfName), jhfName),
                  read(std::filesystem::path(TRACELYNE_FONTS_DIR) / (std::string(font) + ".chr")))
            << font;
    }
}

// --- Letters built from a base letter and a mark.

enum class Mark { Above, Cedilla, Stroked };

// A Latin-1 letter, the ASCII letter it is built on, and the kind of mark added to it.
struct Latin1Letter {
    int code;
    char base;
    Mark mark;
};
void PrintTo(const Latin1Letter& letter, std::ostream* os) {
    *os << std::hex << std::uppercase << letter.code << " on " << letter.base;
}

// Gives 55 letters: 50 from the accent columns and five added one by one.
std::vector<Latin1Letter> Latin1Letters() {
    std::vector<Latin1Letter> letters;
    // For a column of count letters, capitals start at first and small letters sit 0x20 higher on
    // the lower-case base. For example, accents(0xC0, 'A', 6) gives C0 to C5 on A and E0 to E5 on
    // a.
    const auto accents = [&](int first, char base, int count) {
        for (int i = 0; i < count; ++i) {
            letters.push_back({first + i, base, Mark::Above});
            letters.push_back({first + 0x20 + i, static_cast<char>(base - 'A' + 'a'), Mark::Above});
        }
    };
    accents(0xC0, 'A', 6);
    accents(0xC8, 'E', 4);
    accents(0xCC, 'I', 4);
    accents(0xD1, 'N', 1);
    accents(0xD2, 'O', 5);
    accents(0xD9, 'U', 4);
    accents(0xDD, 'Y', 1);
    // FF is added on its own because the capital slot DF holds the sharp s.
    letters.push_back({0xFF, 'y', Mark::Above});
    letters.push_back({0xC7, 'C', Mark::Cedilla});
    letters.push_back({0xE7, 'c', Mark::Cedilla});
    letters.push_back({0xD8, 'O', Mark::Stroked});
    letters.push_back({0xF8, 'o', Mark::Stroked});
    return letters;
}

// The base letter's strokes are all there, unmoved, and the rest (the mark)
// lies where the mark belongs: an accent wholly above the letter's own top
// and over the letter, a cedilla hanging from the letter below the
// baseline, a stroke crossing the whole letter.
void ExpectComposedLetter(const Font& font, const Latin1Letter& letter) {
    SCOPED_TRACE(font.name);
    const Glyph& glyph = font[letter.code];
    // A copy, since the i's dot is taken out of it below.
    Glyph base = font[static_cast<unsigned char>(letter.base)];
    ASSERT_TRUE(glyph.defined);
    ASSERT_TRUE(base.defined);
    // A composed letter keeps the advance of its base letter.
    EXPECT_EQ(glyph.advance, base.advance);
    // The dot is every stroke lying wholly above the x-height, the top of the x.
    if (letter.base == 'i') {
        // The i's dot makes way for the mark.
        const double xHeight = BoxOf(font['x'].strokes).maxY;
        std::erase_if(base.strokes, [&](const Stroke& stroke) {
            Box box;
            box.Add(stroke);
            return box.minY > xHeight;
        });
        ASSERT_FALSE(base.strokes.empty());
    }
    std::vector<Stroke> mark = glyph.strokes;
    // What is left after the base strokes are removed is the mark. The base must be there unmoved,
    // and something must remain.
    ASSERT_TRUE(TakeStrokes(mark, base.strokes)) << "base strokes missing: " << glyph.definition;
    ASSERT_FALSE(mark.empty()) << glyph.definition;
    const Box letterBox = BoxOf(base.strokes);
    const Box markBox = BoxOf(mark);
    switch (letter.mark) {
        // The accent stays above the letter's top but within 10 units of it, with its middle
        // within 1 unit of the letter's sides and a width of at most 12.
        case Mark::Above: {
            EXPECT_GT(markBox.minY, letterBox.maxY) << glyph.definition;
            EXPECT_LT(markBox.maxY, letterBox.maxY + 10) << glyph.definition;
            const double middle = (markBox.minX + markBox.maxX) / 2;
            EXPECT_GE(middle, letterBox.minX - 1) << glyph.definition;
            EXPECT_LE(middle, letterBox.maxX + 1) << glyph.definition;
            EXPECT_LE(markBox.maxX - markBox.minX, 12) << glyph.definition;
            break;
        }
        // The cedilla's lowest point lies between 0 and -8 and its top at most 1 above the
        // letter's lowest point, and it overlaps the letter sideways.
        case Mark::Cedilla:
            EXPECT_LT(markBox.minY, 0) << glyph.definition;
            EXPECT_GT(markBox.minY, -8) << glyph.definition;
            EXPECT_LE(markBox.maxY, letterBox.minY + 1) << glyph.definition;
            EXPECT_GT(markBox.maxX, letterBox.minX) << glyph.definition;
            EXPECT_LT(markBox.minX, letterBox.maxX) << glyph.definition;
            break;
        // The stroke's box must cover the letter's box on all four sides.
        case Mark::Stroked:
            EXPECT_LE(markBox.minX, letterBox.minX) << glyph.definition;
            EXPECT_GE(markBox.maxX, letterBox.maxX) << glyph.definition;
            EXPECT_LE(markBox.minY, letterBox.minY) << glyph.definition;
            EXPECT_GE(markBox.maxY, letterBox.maxY) << glyph.definition;
            break;
    }
}

class DefaultFontLetterTest : public ::testing::TestWithParam<Latin1Letter> {};

TEST_P(DefaultFontLetterTest, IsItsBaseLetterWithTheMarkInPlace) {
    // Read once and shared by every letter in the suite.
    static const Font font = ReadFont("default.chr");
    ExpectComposedLetter(font, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Latin1, DefaultFontLetterTest, ::testing::ValuesIn(Latin1Letters()));

// Runs the same check over every shipped font, with each letter's printed code and base in the
// trace.
TEST(ShippedFonts, EveryFontsLettersAreTheirBaseLetterWithTheMarkInPlace) {
    for (const std::string& name : ShippedFonts()) {
        const Font font = ReadFont(name);
        for (const Latin1Letter& letter : Latin1Letters()) {
            SCOPED_TRACE(::testing::PrintToString(letter));
            ExpectComposedLetter(font, letter);
        }
    }
}

// The strokes a composed letter adds to its base letter.
std::vector<Stroke> MarkOf(const Font& font, int code, char baseLetter) {
    std::vector<Stroke> base = font[static_cast<unsigned char>(baseLetter)].strokes;
    if (baseLetter == 'i') {
        const double xHeight = BoxOf(font['x'].strokes).maxY;
        std::erase_if(base, [&](const Stroke& stroke) {
            Box box;
            box.Add(stroke);
            return box.minY > xHeight;
        });
    }
    std::vector<Stroke> mark = font[code].strokes;
    // An empty result means the base strokes were not all found, and SameShape then refuses it.
    return TakeStrokes(mark, base) ? mark : std::vector<Stroke>{};
}

// The same strokes, one shifted by (dx, dy) from the other, to the
// hundredth the files are written in.
bool SameShape(const std::vector<Stroke>& a, const std::vector<Stroke>& b) {
    // Empty input, or strokes differing in count, never match.
    if (a.empty() || a.size() != b.size() || a[0].empty() || b[0].empty())
        return false;
    // The shift is taken from the first point of each first stroke. Every point must then agree
    // after shifting, within 0.011, a little over the hundredth the files are written in.
    const double dx = b[0][0].x - a[0][0].x;
    const double dy = b[0][0].y - a[0][0].y;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].size() != b[i].size())
            return false;
        for (std::size_t k = 0; k < a[i].size(); ++k) {
            if (std::abs(a[i][k].x + dx - b[i][k].x) > 0.011 ||
                std::abs(a[i][k].y + dy - b[i][k].y) > 0.011)
                return false;
        }
    }
    return true;
}

// Each Latin-1 column of accents carries its own mark, told by its shape on
// the A, and every other letter of the column carries the very same mark.
TEST(ShippedFonts, EveryLetterCarriesTheMarkItsCodeNames) {
    for (const std::string& name : ShippedFonts()) {
        SCOPED_TRACE(name);
        const Font font = ReadFont(name);
        const auto mark = [&](int code, char base) { return MarkOf(font, code, base); };
        const auto box = [](const std::vector<Stroke>& strokes) { return BoxOf(strokes); };
        // Where the highest and the lowest point stand.
        const auto topAndBottomX = [](const std::vector<Stroke>& strokes) {
            // On equal heights, the first point found is kept.
            Point top{0, -INFINITY}, bottom{0, INFINITY};
            for (const Stroke& stroke : strokes) {
                for (Point p : stroke) {
                    if (p.y > top.y)
                        top = p;
                    if (p.y < bottom.y)
                        bottom = p;
                }
            }
            return std::pair{top.x, bottom.x};
        };

        const auto grave = mark(0xC0, 'A');
        const auto acute = mark(0xC1, 'A');
        const auto circumflex = mark(0xC2, 'A');
        const auto tilde = mark(0xC3, 'A');
        const auto diaeresis = mark(0xC4, 'A');
        const auto ring = mark(0xC5, 'A');
        // A grave's top point lies left of its bottom point, and an acute's lies to the right.
        EXPECT_LT(topAndBottomX(grave).first, topAndBottomX(grave).second);
        EXPECT_GT(topAndBottomX(acute).first, topAndBottomX(acute).second);
        const Box caret = box(circumflex);
        const double apex = topAndBottomX(circumflex).first;
        // The circumflex's apex must lie in the middle half of its width.
        EXPECT_GT(apex, caret.minX + (caret.maxX - caret.minX) / 4);
        EXPECT_LT(apex, caret.maxX - (caret.maxX - caret.minX) / 4);
        // A tilde is more than twice as wide as it is high.
        EXPECT_GT(box(tilde).maxX - box(tilde).minX, 2 * (box(tilde).maxY - box(tilde).minY));
        // Two dots: nothing in the middle fifth between them.
        const Box dots = box(diaeresis);
        // Every point stands more than a tenth of the width from the middle, leaving the middle
        // fifth empty.
        for (const Stroke& stroke : diaeresis) {
            for (Point p : stroke)
                EXPECT_GT(std::abs(p.x - (dots.minX + dots.maxX) / 2),
                          (dots.maxX - dots.minX) / 10);
        }
        // A ring: one closed loop.
        ASSERT_EQ(ring.size(), 1u);
        // The ring needs more than four points, and its first and last points must meet within
        // 0.011.
        EXPECT_GT(ring[0].size(), 4u);
        EXPECT_NEAR(ring[0].front().x, ring[0].back().x, 0.011);
        EXPECT_NEAR(ring[0].front().y, ring[0].back().y, 0.011);

        // Each letter's mark must be the A's mark for its column, shifted.
        const struct {
            int code;
            char base;
            const std::vector<Stroke>& mark;
        } same[] = {
            {0xE0, 'a', grave},      {0xE1, 'a', acute},      {0xE2, 'a', circumflex},
            {0xE3, 'a', tilde},      {0xE4, 'a', diaeresis},  {0xE5, 'a', ring},
            {0xC8, 'E', grave},      {0xC9, 'E', acute},      {0xCA, 'E', circumflex},
            {0xCB, 'E', diaeresis},  {0xE8, 'e', grave},      {0xE9, 'e', acute},
            {0xEA, 'e', circumflex}, {0xEB, 'e', diaeresis},  {0xCC, 'I', grave},
            {0xCD, 'I', acute},      {0xCE, 'I', circumflex}, {0xCF, 'I', diaeresis},
            {0xEC, 'i', grave},      {0xED, 'i', acute},      {0xEE, 'i', circumflex},
            {0xEF, 'i', diaeresis},  {0xD1, 'N', tilde},      {0xF1, 'n', tilde},
            {0xD2, 'O', grave},      {0xD3, 'O', acute},      {0xD4, 'O', circumflex},
            {0xD5, 'O', tilde},      {0xD6, 'O', diaeresis},  {0xF2, 'o', grave},
            {0xF3, 'o', acute},      {0xF4, 'o', circumflex}, {0xF5, 'o', tilde},
            {0xF6, 'o', diaeresis},  {0xD9, 'U', grave},      {0xDA, 'U', acute},
            {0xDB, 'U', circumflex}, {0xDC, 'U', diaeresis},  {0xF9, 'u', grave},
            {0xFA, 'u', acute},      {0xFB, 'u', circumflex}, {0xFC, 'u', diaeresis},
            {0xDD, 'Y', acute},      {0xFD, 'y', acute},      {0xFF, 'y', diaeresis},
        };
        for (const auto& letter : same) {
            EXPECT_TRUE(SameShape(letter.mark, mark(letter.code, letter.base)))
                << std::hex << letter.code << ": " << font[letter.code].definition;
        }
    }
}

// The ligatures keep the second letter whole, moved to the right; the small
// one keeps its first letter whole too.
TEST(ShippedFonts, LigaturesJoinBothLetters) {
    for (const std::string& name : ShippedFonts()) {
        SCOPED_TRACE(name);
        const Font font = ReadFont(name);
        for (const auto& [code, first, second] :
             {std::tuple{0xC6, 'A', 'E'}, std::tuple{0xE6, 'a', 'e'}}) {
            const Glyph& glyph = font[code];
            std::vector<Stroke> rest = glyph.strokes;
            // Only the small ligature must hold a whole a. For Æ the A need not be whole, but
            // strokes must be left over once the E is taken out.
            if (first == 'a') {
                ASSERT_TRUE(TakeStrokes(rest, font[first].strokes)) << glyph.definition;
            }
            // Find the shift from the second letter's first stroke.
            const Stroke& lead = font[second].strokes.front();
            bool found = false;
            // Each stroke with as many points as the second letter's first stroke is tried as its
            // moved copy. dx comes from the first points, and every stroke of that letter, moved
            // by dx, must then be found.
            for (const Stroke& candidate : rest) {
                if (candidate.size() != lead.size())
                    continue;
                const double dx = candidate[0].x - lead[0].x;
                std::vector<Stroke> moved = font[second].strokes;
                for (Stroke& stroke : moved)
                    for (Point& p : stroke)
                        p.x += dx;
                std::vector<Stroke> left = rest;
                if (TakeStrokes(left, moved)) {
                    found = true;
                    EXPECT_FALSE(left.empty() && first == 'A') << "no A left: " << glyph.definition;
                    // The advance ends where the moved second letter's advance ends: dx plus that
                    // advance.
                    EXPECT_DOUBLE_EQ(glyph.advance, dx + font[second].advance);
                    break;
                }
            }
            EXPECT_TRUE(found) << std::hex << code << ": " << glyph.definition;
        }
    }
}

// Where the signs stand: every point of the glyph lies within the band of
// heights, and the glyph reaches its lowest and highest points somewhere
// inside the reach band (so a sign turned over or left at the baseline
// fails).
struct Sign {
    int code;
    const char* name;
    double low, high;            // every point within
    double reachLow, reachHigh;  // the lowest point is below reachLow, the highest above reachHigh
};
void PrintTo(const Sign& sign, std::ostream* os) {
    *os << sign.name;
}

class DefaultFontSignTest : public ::testing::TestWithParam<Sign> {};

TEST_P(DefaultFontSignTest, StandsAtItsHeight) {
    static const Font font = ReadFont("default.chr");
    const Sign& sign = GetParam();
    const Glyph& glyph = font[sign.code];
    ASSERT_FALSE(glyph.strokes.empty());
    const Box box = BoxOf(glyph.strokes);
    EXPECT_GE(box.minY, sign.low) << glyph.definition;
    EXPECT_LE(box.maxY, sign.high) << glyph.definition;
    EXPECT_LT(box.minY, sign.reachLow) << glyph.definition;
    EXPECT_GT(box.maxY, sign.reachHigh) << glyph.definition;
    // Ink may stand at most 1 unit left of 0 or right of the advance.
    EXPECT_GE(box.minX, -1) << glyph.definition;
    EXPECT_LE(box.maxX, glyph.advance + 1) << glyph.definition;
}

// Bands are in font units with the baseline at 0, so the cedilla and the inverted signs must reach
// below it. A reach pair such as 7 and 7 for the middle dot means its lowest point lies below 7
// and its highest above 7.
INSTANTIATE_TEST_SUITE_P(
    Latin1, DefaultFontSignTest,
    ::testing::Values(
        Sign{0xA1, "InvertedExclamation", -8, 15, -5, 12},
        Sign{0xBF, "InvertedQuestion", -8, 15, -5, 12}, Sign{0xA2, "Cent", -4, 18, 0, 14},
        Sign{0xA3, "Pound", 0, 21, 1, 20}, Sign{0xA5, "Yen", 0, 21, 1, 20},
        Sign{0xA7, "Section", -8, 21, 0, 14}, Sign{0xA8, "Diaeresis", 14, 22, 17, 14.5},
        Sign{0xB4, "Acute", 14, 22, 17, 19}, Sign{0xB8, "Cedilla", -6, 0.5, -3, -1},
        Sign{0xA9, "Copyright", -1, 22, 1, 20}, Sign{0xAE, "Registered", -1, 22, 1, 20},
        Sign{0xAB, "LeftGuillemets", 2, 12, 6, 8}, Sign{0xBB, "RightGuillemets", 2, 12, 6, 8},
        Sign{0xAC, "Not", 2, 12, 6, 8}, Sign{0xB0, "Degree", 12, 22, 15, 19},
        Sign{0xB1, "PlusMinus", 0, 20, 1, 15}, Sign{0xB2, "Two", 8, 21.5, 10, 20},
        Sign{0xB3, "Three", 8, 21.5, 10, 20}, Sign{0xB9, "One", 8, 21.5, 10, 20},
        Sign{0xB5, "Micro", -8, 15, -5, 12}, Sign{0xB6, "Pilcrow", -5, 21, 0, 20},
        Sign{0xB7, "MiddleDot", 4, 10, 7, 7}, Sign{0xBC, "OneQuarter", 0, 21.5, 1, 20},
        Sign{0xBD, "OneHalf", 0, 21.5, 1, 20}, Sign{0xBE, "ThreeQuarters", 0, 21.5, 1, 20},
        Sign{0xD7, "Multiply", 1, 18, 4, 14}, Sign{0xF7, "Divide", -1, 19, 4, 14},
        Sign{0xDF, "SharpS", 0, 21.5, 1, 20}),
    [](const ::testing::TestParamInfo<Sign>& info) { return std::string(info.param.name); });

}  // namespace
