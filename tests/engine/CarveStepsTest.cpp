// The V-carve's job steps around the carve itself, with a stand-in carver
// that records what it is asked: the letters of every plate, one carve per
// pass at its own depth, the program around the carve's paths.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "font/FontFiles.h"
#include "gcode/CarveBody.h"
#include "gcode/Program.h"
#include "job/Carve.h"

namespace {

// An absolute font path; the jobs below need this font to open.
const std::string kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A V-carve job for "Hi" with a 90-degree bit of diameter 6, tip 0.5 and ridge 0.07, and chord
// tolerance 0.02. The params are retract 3, approach 1, the given depth, plunge 80 and feed 400. A
// font that fails to open is recorded by EXPECT, and the job is still returned.
Job DejaVuJob(double zDepth, double passDepth) {
    Job job;
    Result<Font> font = OpenFontFile(kDejaVuSans);
    EXPECT_TRUE(font);
    if (font)
        job.TextFont = font.Value();
    job.Text = job.Utf8Text = "Hi";
    job.Placement = {20.0, 0.0, {0.0, 0.0, 0.0}};
    job.Layout.ChordTolerance = 0.02;
    job.Params = {3.0, 1.0, zDepth, 80.0, 400.0};
    job.Toolpath.PassDepth = passDepth;
    job.Cut.Kind = CutKind::VCarve;
    job.Cut.Bit.BitAngleDegrees = 90.0;
    job.Cut.Bit.BitDiameter = 6.0;
    job.Cut.Bit.TipDiameter = 0.5;
    job.Cut.Bit.Ridge = 0.07;
    // G21 makes the program's unit millimetres; the tests below switch to G20 to get inches.
    job.Header = "G21\r\n";
    job.Footer = "M30\r\n";
    return job;
}

// Records each call and answers with one path at the depth it was given.
struct RecordingCarver {
    // The options of each call, in call order.
    std::vector<VCarveOptions> Calls;
    // How many letters each call received.
    std::vector<std::size_t> Letters;
    // The returned lambda captures this, so the RecordingCarver must outlive every call made
    // through it.
    Carver Carve() {
        return [this](const std::vector<CarveShape>& letters, const VCarveOptions& options) {
            Calls.push_back(options);
            Letters.push_back(letters.size());
            VCarveResult result;
            // The path ends at -MaxDepth, so each path shows which pass made it.
            result.Paths.push_back({{{0, 0, 0}, {1, 0, -options.MaxDepth}}});
            return Result<VCarveResult>(result);
        };
    }
};

// A pass depth of 0.3 to a depth of 0.9 gives three whole carves, limited to 0.3, 0.6 and 0.9. A Z
// depth of 0 gives a single carve with limit 0, even when a pass depth is set.
TEST(CarveSteps, EachPassIsAWholeCarveAtItsOwnDepth) {
    const struct {
        const char* name;
        double zDepth, passDepth;
        std::vector<double> depths;  // the limits the carver is given
    } rows[] = {
        {"OneCarveAtTheDepth", -0.9, 0.0, {0.9}},
        {"ThreePasses", -0.9, 0.3, {0.3, 0.6, 0.9}},
        {"NoLimit", 0.0, 0.0, {0.0}},
        {"NoLimitHasNoPasses", 0.0, 0.25, {0.0}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Job job = DejaVuJob(row.zDepth, row.passDepth);
        RecordingCarver carver;
        std::vector<CarvePath> paths;
        const std::optional<StepFailure> failure = CarvePlates(
            job, {SinglePlate(job), Plate{"Hi", {0.0, -30.0, 0.0}, {}}}, carver.Carve(), paths);
        ASSERT_FALSE(failure) << failure->Description;
        ASSERT_EQ(carver.Calls.size(), row.depths.size());
        ASSERT_EQ(paths.size(), row.depths.size());
        for (std::size_t i = 0; i < row.depths.size(); ++i) {
            // Both plates' letters in every carve, the bit as the job has it.
            EXPECT_EQ(carver.Letters[i], 4u);
            // NEAR, because the pass limits are built up in floating point (0.3 times 2 need not
            // be exactly 0.6).
            EXPECT_NEAR(carver.Calls[i].MaxDepth, row.depths[i], 1e-12);
            EXPECT_EQ(carver.Calls[i].Tolerance, 0.02);
            EXPECT_EQ(carver.Calls[i].BitAngleDegrees, 90.0);
            EXPECT_EQ(carver.Calls[i].BitDiameter, 6.0);
            EXPECT_EQ(carver.Calls[i].TipDiameter, 0.5);
            EXPECT_EQ(carver.Calls[i].Ridge, 0.07);
            // The passes' paths in order, shallowest first.
            EXPECT_NEAR(paths[i].Points.back().Z, -row.depths[i], 1e-12);
        }
    }
}

// A carver's failure is passed through unchanged as a Body failure. A stroke font fails at Layout,
// before the carver is ever called.
TEST(CarveSteps, FailuresNameTheirStage) {
    Job job = DejaVuJob(-1.0, 0.0);
    std::vector<CarvePath> paths;
    const Carver refusing = [](const std::vector<CarveShape>&, const VCarveOptions&) {
        return Result<VCarveResult>(Failure{"the drawing is too large"});
    };
    std::optional<StepFailure> failure = CarvePlates(job, {SinglePlate(job)}, refusing, paths);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->Stage, JobStage::Body);
    EXPECT_EQ(failure->Description, "the drawing is too large");

    // A stroke-only character font from the built fonts folder.
    Result<Font> strokes = OpenFontFile(TRACELYNE_FONTS_DIR "/default.chr");
    ASSERT_TRUE(strokes);
    job.TextFont = strokes.Value();
    RecordingCarver carver;
    failure = CarvePlates(job, {SinglePlate(job)}, carver.Carve(), paths);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->Stage, JobStage::Layout);
    EXPECT_NE(failure->Description.find("V-carving needs closed outlines"), std::string::npos);
    EXPECT_TRUE(carver.Calls.empty());
}

// The written program must equal the header, BuildCarveBody's text and the footer joined by
// ComposeProgram. A false from WriteCarveProgram means no failure.
TEST(CarveSteps, ProgramIsHeaderCarveAndFooter) {
    const Job job = DejaVuJob(-1.0, 0.0);
    const std::vector<CarvePath> paths{{{{0, 0, 0}, {2, 1, -0.5}, {4, 0, 0}}},
                                       {{{7, 7, -0.2}, {8, 8, -0.3}}}};
    std::ostringstream written;
    ProgramOutput out(written);
    ASSERT_FALSE(WriteCarveProgram(job, paths, out));
    // The output's Finish must also succeed before the text is read.
    ASSERT_TRUE(out.Finish());
    const Result<std::string> body = BuildCarveBody(job.Params, paths);
    ASSERT_TRUE(body);
    EXPECT_EQ(written.str(), ComposeProgram(job.Header, body.Value(), job.Footer));
}

// Path (0,0,0) to (3,4,0): a plunge of 1 from the approach 1 to Z0, then 5 along, so 6 cut. With
// G20 only the unit word changes, not the number.
TEST(CarveSteps, StatisticsInTheProgramsUnit) {
    Job job = DejaVuJob(-1.0, 0.0);
    const std::vector<CarvePath> paths{{{{0, 0, 0}, {3, 4, 0}}}};
    Result<std::vector<std::string>> lines = CarveStatisticsLines(job, paths);
    ASSERT_TRUE(lines);
    // Plunge 1 (from the approach), then 5 along.
    EXPECT_EQ(lines.Value().at(0), "plunges 1");
    EXPECT_EQ(lines.Value().at(2), "cutting 6.0 mm");
    job.Header = "G20\r\n";
    lines = CarveStatisticsLines(job, paths);
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines.Value().at(2), "cutting 6.0 in");
}

// Each plate is carved alone: its paths stay together and its figures
// (of the deepest pass) are its own.
TEST(CarveSteps, EachPlateCarvedAlone) {
    const Job job = DejaVuJob(-0.9, 0.3);
    // The limit of each carver call, in call order across both plates.
    std::vector<double> limits;
    const Carver carver = [&limits](const std::vector<CarveShape>& letters,
                                    const VCarveOptions& options) {
        limits.push_back(options.MaxDepth);
        VCarveResult result;
        result.Paths.push_back({{{0, 0, 0}, {1, 0, -options.MaxDepth}}});
        // The letter count is stored in RegionArea and the limit in FlatArea, so each plate's
        // figures show which letters and which pass produced them.
        result.RegionArea = static_cast<double>(letters.size());
        result.FlatArea = options.MaxDepth;
        result.LargestInscribed.assign(letters.size(), options.MaxDepth);
        return Result<VCarveResult>(result);
    };
    CarvedPlates carved;
    const std::optional<StepFailure> failure =
        CarveEachPlate(job, {Plate{"Hi", {0.0, 0.0, 0.0}, {}}, Plate{"Hil", {0.0, -30.0, 0.0}, {}}},
                       carver, carved);
    ASSERT_FALSE(failure) << failure->Description;
    // Three passes per plate, the first plate's before the second's.
    EXPECT_EQ(limits.size(), 6u);
    // The index of each plate's first path, then the total: "Hi" has paths 0 to 2 and "Hil" has 3
    // to 5.
    EXPECT_EQ(carved.FirstPath, (std::vector<std::size_t>{0, 3, 6}));
    ASSERT_EQ(carved.Paths.size(), 6u);
    // Path 2 is the first plate's deepest pass, and path 3 starts the second plate at the
    // shallowest.
    EXPECT_NEAR(carved.Paths[2].Points.back().Z, -0.9, 1e-12);
    EXPECT_NEAR(carved.Paths[3].Points.back().Z, -0.3, 1e-12);
    ASSERT_EQ(carved.Figures.size(), 2u);
    EXPECT_EQ(carved.Figures[0].RegionArea, 2.0);
    EXPECT_EQ(carved.Figures[1].RegionArea, 3.0);
    // A plate's FlatArea is the 0.9 of its deepest pass.
    EXPECT_NEAR(carved.Figures[1].FlatArea, 0.9, 1e-12);
    EXPECT_EQ(carved.Figures[1].LargestInscribed.size(), 3u);
}

// In each CarveFigures the fourth value lists each letter's largest inscribed circle, the fifth
// its depth and the sixth its character. The edges: 0.081 passes and 0.0799 fails. A depth of
// exactly 0.05 passes. In inches, 0.0019 is below 0.05/25.4, about 0.00197. A flat area of 5.0 of
// 10 is not a finding but 5.01 is, and 3 of 4 reads 75 %. The two shallow "i" are named once.
TEST(CarveSteps, FindingsOfTheCarve) {
    // Tolerance 0.02: a letter needs a circle of 0.08 inside and a cut of
    // 0.05 mm (0.05 / 25.4 in).
    const struct {
        const char* name;
        const char* header;
        CarveFigures figures;
        std::vector<std::string> starts;  // how each finding begins
    } rows[] = {
        {"Fine", "G21\r\n", {{}, 10.0, 5.0, {0.5, 0.081}, {0.2, 0.05}, {U'o', U'i'}}, {}},
        {"NarrowLetter",
         "G21\r\n",
         {{}, 10.0, 0.0, {0.5, 0.0799}, {0.2, 0.3}, {U'o', U'\u00ee'}},
         {"1 letter is too small to V-carve (\"\u00ee\" (U+00EE)): "}},
        {"ShallowLetters",
         "G21\r\n",
         {{}, 10.0, 0.0, {0.5, 0.5, 0.5}, {0.049, 0.2, 0.01}, {U'i', U'x', U'i'}},
         {"2 letters are too small to V-carve (\"i\" (U+0069)): "}},
        {"ShallowInInches",
         "G20\r\n",
         {{}, 10.0, 0.0, {0.5}, {0.0019}, {}},
         {"1 letter is too small to V-carve: "}},
        {"DeepEnoughInInches", "G20\r\n", {{}, 10.0, 0.0, {0.5}, {0.05 / 25.4}, {}}, {}},
        {"MostlyFlat",
         "G21\r\n",
         {{}, 10.0, 5.01, {0.5}, {0.2}, {}},
         {"the flat floor is 50 % of the letters' area"}},
        {"BothAtOnce",
         "G21\r\n",
         {{}, 4.0, 3.0, {0.01, 0.01, 0.5}, {0.2, 0.2, 0.2}, {U'.', U',', U'o'}},
         {"2 letters are too small to V-carve (\".\" (U+002E), \",\" (U+002C)): ",
          "the flat floor is 75 %"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Job job = DejaVuJob(-1.0, 0.0);
        job.Header = row.header;
        const std::vector<PreflightFinding> findings = CarveFindings(job, row.figures);
        ASSERT_EQ(findings.size(), row.starts.size());
        for (std::size_t i = 0; i < findings.size(); ++i)
            EXPECT_EQ(findings[i].Text.rfind(row.starts[i], 0), 0u) << findings[i].Text;
    }
}

// A grid's program is the plain carve with each plate's comment before the
// moves that reach its first path.
TEST(CarveSteps, GridProgramHasEachPlateBehindItsComment) {
    const Job job = DejaVuJob(-1.0, 0.0);
    CarvedPlates carved;
    // Paths 0 and 1 join at (2, 1, -0.5); path 2 stands apart, so only it is reached by a lift.
    carved.Paths = {
        {{{0, 0, 0}, {2, 1, -0.5}}}, {{{2, 1, -0.5}, {4, 0, 0}}}, {{{7, 7, -0.2}, {8, 8, -0.3}}}};
    // Plate 4 owns paths 0 and 1, plate 5 owns path 2, and 3 is the end.
    carved.FirstPath = {0, 2, 3};
    const std::vector<Plate> plates{Plate{"A", {}, "(plate 4)\r\n"},
                                    Plate{"B", {}, "(plate 5)\r\n"}};
    std::ostringstream written;
    ProgramOutput out(written);
    ASSERT_FALSE(WriteCarveGridProgram(job, plates, carved, out));
    ASSERT_TRUE(out.Finish());
    const std::string text = written.str();
    const Result<std::string> plain = BuildCarveBody(job.Params, carved.Paths);
    ASSERT_TRUE(plain);
    // Without its comments it is the plain program.
    std::string stripped = text;
    for (const char* comment : {"(plate 4)\r\n", "(plate 5)\r\n"}) {
        const std::size_t at = stripped.find(comment);
        ASSERT_NE(at, std::string::npos) << text;
        stripped.erase(at, std::string(comment).size());
    }
    EXPECT_EQ(stripped, ComposeProgram(job.Header, plain.Value(), job.Footer));
    // Plate 4 before any move; plate 5 before the lift to (7, 7), after
    // the moves to (4, 0).
    EXPECT_EQ(text.find("(plate 4)"), job.Header.size());
    const std::size_t second = text.find("(plate 5)");
    EXPECT_LT(text.find("X4.0Y0.0"), second);
    // "(plate 5)\r\n" is 11 characters long, so the retract to Z3 comes right after the comment.
    // The comment therefore stands before the lift, not after it.
    EXPECT_EQ(text.find("G00Z3.0", second), second + 11) << text;
    EXPECT_LT(second, text.find("X7.0Y7.0"));
}

}  // namespace
