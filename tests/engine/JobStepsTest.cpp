// The job's steps as both front ends use them: the window makes its program
// as a string, the command line streams it or writes it chain by chain;
// for the same job all three must be the same bytes.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "font/FontFiles.h"
#include "job/JobProgress.h"
#include "job/LayOut.h"
#include "job/Plan.h"
#include "job/Program.h"

namespace {

// One parameter row. A font that starts with '/' is taken from the source tree, any other from the
// fonts folder.
struct JobRow {
    const char* name;
    const char* font;  // under the fonts folder, or a path from the source tree
    const char* text;
    double angle;
    double arcRadius;
    bool shortest;
    double passDepth;
};

Job MakeJob(const JobRow& row) {
    Job job;
    // The '/' row joins the source dir directly, e.g. SOURCE_DIR +
    // "/tests/fonts/dejavu-subset.woff". Other rows get the fonts dir plus "/".
    std::string font = row.font[0] == '/' ? TRACELYNE_SOURCE_DIR : TRACELYNE_FONTS_DIR "/";
    font += row.font;
    Result<Font> opened = OpenFontFile(font);
    // EXPECT rather than ASSERT, since this returns a Job. A failed open is reported and the job
    // keeps its default font.
    EXPECT_TRUE(opened) << (opened ? "" : opened.Error().Description);
    if (opened)
        job.TextFont = std::move(opened).Value();
    job.Utf8Text = row.text;
    // The raw UTF-8 is kept alongside the font's own form of the text.
    job.Text = job.TextFont.TextFor(row.text);
    // Only the angle changes from row to row; the other placement values are the same for every
    // case.
    job.Placement = {10.0, row.angle, {5.0, -3.0, 0.0}};
    job.Layout.ArcRadius = row.arcRadius;
    job.Params = {1.0, 0.2, -0.3, 50.0, 200.0};
    job.Toolpath.ShortestTravel = row.shortest;
    job.Toolpath.PassDepth = row.passDepth;
    // CRLF line ends go into the compared bytes, so all three writers must carry them through
    // unchanged.
    job.Header = "%\r\nG21\r\n";
    job.Footer = "M30\r\n";
    return job;
}

class JobStepsTest : public ::testing::TestWithParam<JobRow> {};

TEST_P(JobStepsTest, StringStreamAndChainsWriteTheSameProgram) {
    const Job job = MakeJob(GetParam());
    SegmentList segments;
    // A failure comes back as an optional; an empty one means the layout succeeded.
    ASSERT_FALSE(LayOutJob(job, segments));
    // Without real segments the three outputs could match trivially.
    ASSERT_GT(RealSegmentCount(segments), 0u);
    const Result<Toolpath> toolpath = PlanToolpath(job, segments);
    ASSERT_TRUE(toolpath);
    const Result<std::string> text = ProgramText(job, segments, toolpath.Value());
    ASSERT_TRUE(text);
    const std::string& program = text.Value();

    std::ostringstream chains;
    {
        ProgramOutput out(chains);
        ASSERT_FALSE(WriteProgram(job, segments, toolpath.Value(), out));
        ASSERT_TRUE(out.Finish());
    }
    EXPECT_EQ(chains.str(), program);

    // Only the drawing's order streams.
    if (!job.Toolpath.ShortestTravel) {
        std::ostringstream streamed;
        DrawingReach reach;
        std::size_t cut = 0;
        ProgramOutput out(streamed);
        // StreamProgram lays out the single plate itself and reports through reach and cut how far
        // it got. cut must end equal to the real segments laid out above.
        ASSERT_FALSE(StreamProgram(job, {SinglePlate(job)}, out, reach, cut));
        ASSERT_TRUE(out.Finish());
        EXPECT_EQ(streamed.str(), program);
        EXPECT_EQ(cut, RealSegmentCount(segments));
    }
}

// The rows cover turning, an arc, depth passes, shortest travel and an outline font; each name
// becomes the test's suffix.
INSTANTIATE_TEST_SUITE_P(
    Rows, JobStepsTest,
    ::testing::Values(JobRow{"straight", "default.chr", "Tracelyne 42", 0.0, 0.0, false, 0.0},
                      JobRow{"turned", "futura-medium.chr", "AV\nWM", 33.0, 0.0, false, 0.0},
                      JobRow{"on_an_arc", "roman-duplex.chr", "ARC", 0.0, 40.0, false, 0.0},
                      JobRow{"passes", "default.chr", "XYZ", 0.0, 0.0, false, 0.1},
                      JobRow{"shortest", "cursive.chr", "Oxbow\nlane", 10.0, 0.0, true, 0.0},
                      JobRow{"shortest_passes", "default.chr", "HELLO", 0.0, 0.0, true, 0.1},
                      JobRow{"outline_font", "/tests/fonts/dejavu-subset.woff", "So@", -20.0, 0.0,
                             false, 0.0}),
    [](const ::testing::TestParamInfo<JobRow>& info) { return std::string(info.param.name); });

TEST(JobSteps, LayingOutPlatesStopsAtCancelAndNumbersTheSpans) {
    Job job = MakeJob({"plates", "default.chr", "", 0.0, 0.0, false, 0.0});
    std::vector<Plate> plates;
    for (int i = 0; i < 5; ++i)
        plates.push_back({std::string(2, static_cast<char>('A' + i)), {0.0, 20.0 * i, 0.0}, {}});
    SegmentList segments;
    std::vector<PlateSpan> spans;
    JobProgress progress;
    // The numbers list gives each plate its span number in order, so the third plate gets 9.
    ASSERT_FALSE(LayOutPlates(job, plates, segments, &spans, {7, 8, 9, 10, 11}, &progress));
    ASSERT_EQ(spans.size(), 5u);
    EXPECT_EQ(progress.Done.load(), 5);
    EXPECT_EQ(spans[2].Number, 9);
    // Spans lie end to end, so the last one ends at the total count of real segments.
    EXPECT_EQ(spans[4].First + spans[4].Count, RealSegmentCount(segments));

    // Set before the call, so it stops before any plate is laid out.
    progress.Cancelled = true;
    ASSERT_FALSE(LayOutPlates(job, plates, segments, &spans, {}, &progress));
    // A cancelled run clears the earlier spans and segments but still reports no failure.
    EXPECT_TRUE(spans.empty());
    EXPECT_EQ(RealSegmentCount(segments), 0u);
}

// The turn meets the overflow first: the turned points are checked as the
// layout hands them on.
TEST(JobSteps, AFailureNamesItsStage) {
    Job job = MakeJob({"overflow", "default.chr", "W", 0.0, 0.0, false, 0.0});
    // Scaling the glyph by this height overflows a double.
    job.Placement.Height = 1e308;
    SegmentList segments;
    const std::optional<StepFailure> failure = LayOutJob(job, segments);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->Stage, JobStage::Turn);
    EXPECT_NE(failure->Description.find("Overflow"), std::string::npos) << failure->Description;
}

}  // namespace
