// The checks before a program is written: each hazard, and its absence
// just inside the limit.
#include <gtest/gtest.h>

#include "TextDrawing.h"

#include <functional>
#include <string>
#include <vector>

#include "gcode/Preflight.h"
#include "gcode/SeriesFindings.h"

namespace {

// One table row. `name` becomes the test's name, `change` edits a copy of SoundInput, and
// `finding` is a piece of text the single expected finding must contain, not its whole wording.
struct PreflightRow {
    const char* name;
    std::function<void(PreflightInput&)> change;
    const char* finding;  // words of the one finding expected; nullptr for none
};
void PrintTo(const PreflightRow& row, std::ostream* os) {
    *os << row.name;
}

// A sound job: "TL" 5 high in the default font, a retract above the work,
// a depth below it and rates above 0.
PreflightInput SoundInput() {
    // Every table row starts from this input, so a row that expects no finding shows that its one
    // change stays inside the limits.
    PreflightInput input;
    input.FontLoaded = true;
    input.Strokes = 10;
    input.Params = {1.0, 0.0, -0.1, 50.0, 100.0};
    input.Height = 5.0;
    input.Text = "TL";
    input.Glyphs = &DefaultGlyphs();
    input.Header = "G21\r\n";
    input.Footer = "M5\r\n";
    // Reaches of 20 and 25 sit far inside the limit that the X and Y rows push to 10000 and
    // beyond.
    input.ReachX = 20.0;
    input.ReachY = 25.0;
    return input;
}

class PreflightTableTest : public ::testing::TestWithParam<PreflightRow> {};

TEST_P(PreflightTableTest, FindsTheHazardAndNothingElse) {
    const PreflightRow& row = GetParam();
    PreflightInput input = SoundInput();
    row.change(input);
    const std::vector<PreflightFinding> findings = PreflightFindings(input);
    if (row.finding == nullptr) {
        // The message is only streamed on failure, when findings is not empty, so front() has an
        // element.
        EXPECT_TRUE(findings.empty()) << findings.front().Text;
        return;
    }
    ASSERT_EQ(findings.size(), 1u) << findings.front().Text;
    EXPECT_NE(findings[0].Text.find(row.finding), std::string::npos) << findings[0].Text;
}

INSTANTIATE_TEST_SUITE_P(
    Hazards, PreflightTableTest,
    ::testing::Values(
        PreflightRow{"AllWell", [](PreflightInput&) {}, nullptr},
        PreflightRow{"RetractAtTheSurface", [](PreflightInput& i) { i.Params.ZRetract = 0.0; },
                     "Z Retract 0.0 is at or below the surface"},
        PreflightRow{"RetractJustAbove", [](PreflightInput& i) { i.Params.ZRetract = 0.0001; },
                     nullptr},
        PreflightRow{"DepthAtTheSurface", [](PreflightInput& i) { i.Params.ZDepth = 0.0; },
                     "Z Depth 0.0 is at or above the surface"},
        PreflightRow{"DepthAboveTheSurface", [](PreflightInput& i) { i.Params.ZDepth = 0.3; },
                     "Z Depth 0.3 is at or above the surface"},
        PreflightRow{"DepthJustBelow", [](PreflightInput& i) { i.Params.ZDepth = -0.0001; },
                     nullptr},
        PreflightRow{"XAtTheLimit", [](PreflightInput& i) { i.ReachX = 10000.0; },
                     "writes X 10000.0"},
        PreflightRow{"XJustInside", [](PreflightInput& i) { i.ReachX = 9999.9999; }, nullptr},
        PreflightRow{"YFarOut", [](PreflightInput& i) { i.ReachY = 1e15; }, "writes Y"},
        PreflightRow{"RetractFarUp", [](PreflightInput& i) { i.Params.ZRetract = 10000.0; },
                     "writes Z 10000.0"},
        // An approach at or above the retract is never written.
        PreflightRow{"ApproachNotWritten", [](PreflightInput& i) { i.Params.ZApproach = 20000.0; },
                     nullptr},
        PreflightRow{"ApproachWritten",
                     [](PreflightInput& i) {
                         // With the approach below the retract, the approach is written as well,
                         // yet the only finding expected is the depth's, far below.
                         i.Params.ZRetract = 0.5;
                         i.Params.ZApproach = 0.25;
                         i.Params.ZDepth = -20000.0;
                     },
                     "writes Z 20000.0"},
        // Feeds are no coordinates.
        PreflightRow{"HighFeed", [](PreflightInput& i) { i.Params.Feedrate = 50000.0; }, nullptr},
        PreflightRow{"HeaderQuestionMark",
                     [](PreflightInput& i) { i.Header = "G21\r\n(ready? go)\r\n"; },
                     "Header line 2 holds \"?\""},
        PreflightRow{"HeaderBang", [](PreflightInput& i) { i.Header = "(go!)"; },
                     "Header line 1 holds \"!\""},
        PreflightRow{"FooterTilde", [](PreflightInput& i) { i.Footer = "M5\r\nM30 ~\r\n"; },
                     "Footer line 2 holds \"~\""},
        PreflightRow{"FooterReset", [](PreflightInput& i) { i.Footer = "M5\x18"; },
                     "Footer line 1 holds byte 0x18"},
        PreflightRow{"HeaderHighByte", [](PreflightInput& i) { i.Header = "(\xC4rger)\r\n"; },
                     "Header line 1 holds byte 0xC4"},
        PreflightRow{"HeaderPlainComment",
                     [](PreflightInput& i) { i.Header = "G21 (ready, go) ; all clear\r\n"; },
                     nullptr},
        // Inward letters: the inner side is the baseline radius less the height.
        PreflightRow{"InwardThroughTheCentre", [](PreflightInput& i) { i.Layout.ArcRadius = -3.0; },
                     "reaches the centre"},
        PreflightRow{"InwardJustClear", [](PreflightInput& i) { i.Layout.ArcRadius = -5.0001; },
                     nullptr},
        // Outward letters: later lines move inward by 8 each.
        PreflightRow{"ThirdLineThroughTheCentre",
                     [](PreflightInput& i) {
                         // At radius 16 the third line's baseline lies 16 - 2 × 8 = 0 from the
                         // centre.
                         i.Text = "TL\nTL\nTL";
                         i.Layout.ArcRadius = 16.0;
                     },
                     "Line 3 reaches the centre"},
        PreflightRow{"ThirdLineJustClear",
                     [](PreflightInput& i) {
                         // The text ends in a line break, and the radius sits 0.0001 above the
                         // flagged 16.
                         i.Text = "TL\nTL\n";
                         i.Layout.ArcRadius = 16.0001;
                     },
                     nullptr},
        PreflightRow{"WrapsRoundTheCircle",
                     [](PreflightInput& i) {
                         // Radius 3 gives a circle about 18.85 round. The row expects the line's
                         // width to exceed that, the rule ArcWrapStartsPastOneTurn pins down.
                         i.Text = "TLTLTLTL";
                         i.Layout.ArcRadius = 3.0;
                     },
                     "more than once round its arc"},
        // A plate beyond 1,000 mm is typed in the wrong unit, most likely;
        // a grid's size is not a plate's, and only the plate's is given.
        PreflightRow{"PlateAtTheLimit", [](PreflightInput& i) { i.PlateWidth = 1000.0; }, nullptr},
        PreflightRow{"PlateJustWider",
                     [](PreflightInput& i) {
                         // The 1000.0 row passes and 1000.001 fails, so a plate exactly 1,000 mm
                         // wide is still accepted.
                         i.PlateWidth = 1000.001;
                         i.PlateHeight = 250.0;
                     },
                     "The plate is 1000.001 x 250.0 mm, larger than 1,000 mm"},
        PreflightRow{"InchPlateJustInside",
                     [](PreflightInput& i) {
                         // G20 in the header makes plate sizes inches: 39.37 × 25.4 = 999.998 mm
                         // passes, while 39.3701 × 25.4 = 1000.0005 mm fails.
                         i.Header = "G20\r\n";
                         i.PlateHeight = 39.37;
                     },
                     nullptr},
        PreflightRow{"InchPlateJustTaller",
                     [](PreflightInput& i) {
                         i.Header = "G20\r\n";
                         // The width of 3.0 in appears as 76.2 mm in the message, so each side is
                         // converted.
                         i.PlateWidth = 3.0;
                         i.PlateHeight = 39.3701;
                     },
                     "The plate is 3.0 x 39.3701 in (76.2 x 1000.0005 mm)"},
        PreflightRow{"UnitGivenOverTheHeader",
                     [](PreflightInput& i) {
                         // A unit set directly wins over the G21 header, so 100 in is reported as
                         // 2540.0 mm. The height, left unset, shows as 0.0.
                         i.Unit = LengthUnit::Inches;
                         i.PlateWidth = 100.0;
                     },
                     "The plate is 100.0 x 0.0 in (2540.0 x 0.0 mm)"},
        PreflightRow{"StraightTextHasNoArc",
                     [](PreflightInput& i) { i.Text = "TLTLTLTLTLTLTLTLTLTL"; }, nullptr}),
    [](const ::testing::TestParamInfo<PreflightRow>& info) {
        // Uses the row's name as the test name, so each name must be unique and made only of
        // letters, digits or underscores.
        return std::string(info.param.name);
    });

// The box a plate's strokes lie in, apart from how far they reach.
TEST(Preflight, ReachMeasuresThePlate) {
    // A new reach has width 0, and Widen grows it by each segment.
    DrawingReach reach;
    EXPECT_EQ(reach.Width(), 0.0);
    Widen(reach, Segment{{-600.0, 5.0, 0.0}, {600.0, 7.5, 0.0}});
    Widen(reach, Segment{{0.0, 2.0, 0.0}, {1.0, 3.0, 0.0}});
    EXPECT_EQ(reach.X, 600.0);
    // Width is 600 - (-600) = 1200 and height is 7.5 - 2.0 = 5.5. The second segment lowers the
    // bottom to 2.0 while its X stays inside.
    EXPECT_EQ(reach.Width(), 1200.0);
    EXPECT_EQ(reach.Height(), 5.5);
}

// The width of a line on an arc ends at its last advance: exactly round the
// circle is not yet over itself.
TEST(Preflight, ArcWrapStartsPastOneTurn) {
    // The radius is chosen so the circle's length 2πr equals the measured line width times 1.0001,
    // just clearing one turn. At 0.9999 times, the line overlaps itself and exactly one finding
    // appears.
    PreflightInput input = SoundInput();
    const std::vector<LineMeasure> lines =
        MeasureLines("TLTL", input.Height, input.Layout, DefaultGlyphs());
    // The text has no line break, so one measure comes back.
    ASSERT_EQ(lines.size(), 1u);
    input.Text = "TLTL";
    input.Layout.ArcRadius = lines[0].Width / (2.0 * 3.141592653589793) * 1.0001;
    EXPECT_TRUE(PreflightFindings(input).empty());
    input.Layout.ArcRadius = lines[0].Width / (2.0 * 3.141592653589793) * 0.9999;
    ASSERT_EQ(PreflightFindings(input).size(), 1u);
}

// A series names the plates a character is missing from, once.
TEST(Preflight, SeriesNamesThePlatesOfEachMissingCharacter) {
    SeriesFindings findings;
    // Plates 7, 17 and 27 contain the digit whose glyph is cleared. Every plate also ends in the
    // same appended character, which the merged text reports as not in the font.
    for (const int plate : {5, 7, 17, 20, 27}) {
        PreflightInput input = SoundInput();
        std::string text = std::to_string(plate);
        text.append("\xE2\x82\xAC");
        input.Text = text;
        input.CharacterByCharacter = true;
        // Each plate gets its own copy of the glyph table, which stays alive while
        // PreflightFindings reads it through the pointer.
        GlyphTable glyphs = DefaultGlyphs();
        glyphs.Glyphs['7'].clear();
        input.Glyphs = &glyphs;
        findings.Add(plate, PreflightFindings(input));
    }
    // The appended character, missing on all five plates, merges into one finding without plate
    // numbers. The digit gets one finding that lists only its three plates.
    const std::vector<PreflightFinding> merged = findings.Merged();
    ASSERT_EQ(merged.size(), 2u);
    // What every plate has is said once, without plates.
    EXPECT_EQ(merged[0].Text, "\"\xE2\x82\xAC\" (U+20AC) is not in the font and is left out.");
    EXPECT_EQ(merged[1].Text,
              "Plates 7, 17 and 27: \"7\" (U+0037) is not in the font and is left out.");
}

}  // namespace
