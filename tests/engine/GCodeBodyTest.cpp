/*
 * Tests that GeometryToGCode and BuildGCodeBody turn a segment list and five numbers into exact
 * G-code text with CR LF line ends, built in memory, and that bad numbers fail with a message of
 * one line. Going by the expected texts, the numbers are, in order, the retract height, the
 * approach height, the cut depth, the plunge rate and the feed rate. Table cases pin the text down
 * case by case. Other tests check that no "ncp" file is left in the folder a ScopedTempDir
 * supplies, that no temporary folder is needed, and that TempFileName makes fresh empty files
 * there.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Printers.h"
#include "SegmentListOf.h"

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "InChild.h"
#include "ScratchFolder.h"
#include "gcode/GCodeBody.h"
#include "platform/TempFile.h"

namespace {

// Retract Z0.1, approach Z0.02, depth Z-0.005, plunge F4 and feed F12.5, as kExampleBody shows.
const GCodeParams kExampleParams{0.1, 0.02, -0.005, 4, 12.5};

// The second segment starts where the first ends, so the two are cut without a lift. The third
// starts elsewhere and needs retract, move, approach and plunge again.
const std::vector<Segment> kExampleSegments{
    {{1, 0.5, 0}, {1, 1.25, 0}}, {{1, 1.25, 0}, {1.5, 1.25, 0}}, {{2, 0.5, 0}, {2.3333333, 1, 0}}};

// TempFileName's files start with "ncp", so an empty result means no temporary file was left
// behind.
std::vector<std::filesystem::path> NcpFiles(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename().string().starts_with("ncp"))
            files.push_back(entry.path());
    }
    return files;
}

// Trace: lift to Z0.1, move rapidly to the first start, drop to the approach height Z0.02, plunge
// at F4.0, then cut at F12.5. The joined second cut carries no feed word. The last Y, 2.3333333,
// is written to four places as 2.3333, and a whole number keeps one place, as 1.0.
const std::string kExampleBody =
    "G00Z0.1\r\nX1.0Y0.5\r\nZ0.02\r\nG01Z-0.005F4.0\r\nX1.0Y1.25F12.5\r\n"
    "X1.5Y1.25\r\n"
    "G00Z0.1\r\nX2.0Y0.5\r\nZ0.02\r\nG01Z-0.005F4.0\r\nX2.3333Y1.0F12.5\r\n"
    "G00Z0.1\r\n";

TEST(GeometryToGCode, WorkedExampleLeavesNoTemporaryFile) {
    const ScopedTempDir temp;
    // Two calls, so a repeated run must give the same text and also leave no file.
    for (int call = 0; call < 2; ++call) {
        const Result<std::string> body = GeometryToGCode(kExampleParams, ListOf(kExampleSegments));
        ASSERT_TRUE(body) << body.Error().Description;
        EXPECT_EQ(body.Value(), kExampleBody);
        EXPECT_TRUE(NcpFiles(temp.Folder().Path()).empty());
    }
}

// The body is made in memory: neither a missing temporary folder nor a file
// size limit that no program fits in keeps it from being written.
TEST(GeometryToGCode, NeedsNoTemporaryFolder) {
    const ScopedTempDir temp;
    const std::string missing = temp.Folder().Name() + "/no such folder";
    // Inside the lambda given to InChild, TMPDIR names a folder that does not exist and files are
    // limited to 16 bytes, less than the body. With SIGXFSZ ignored, an over-limit write fails
    // instead of ending the process, so only a body made in memory can come back equal to
    // kExampleBody.
    const std::string report = InChild([&] {
        ::setenv("TMPDIR", missing.c_str(), 1);
        const rlimit limit{16, 16};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, SIG_IGN);
        const Result<std::string> body = GeometryToGCode(kExampleParams, ListOf(kExampleSegments));
        return body ? body.Value() : body.Error().Description;
    });
    EXPECT_EQ(report, kExampleBody);
}

struct BodyCase {
    const char* name;
    GCodeParams params;
    std::vector<Segment> segments;
    const char* expected;
};
void PrintTo(const BodyCase& c, std::ostream* os) {
    *os << c.name;
}

class BuildGCodeBodyTest : public ::testing::TestWithParam<BodyCase> {};

TEST_P(BuildGCodeBodyTest, ExactText) {
    const BodyCase& c = GetParam();
    EXPECT_EQ(BuildGCodeBody(c.params, ListOf(c.segments)).Value(), c.expected);
}

// The join tolerance is 0.003: a start 0.003 from the last end is cut straight on, while one
// 0.0031 away lifts. An approach equal to the retract, equal to the depth or above the retract
// loses its Z line. The feed word is left out when the rates match as 32-bit floats or the rate is
// zero, and segment Z is never written.
INSTANTIATE_TEST_SUITE_P(
    Table, BuildGCodeBodyTest,
    ::testing::Values(
        BodyCase{"EmptyDrawingIsOneRetract", {0.1, 0, 0, 4, 12.5}, {}, "G00Z0.1\r\n"},
        BodyCase{"GapOfExactlyTheToleranceJoins",
                 {1, 0, -1, 4, 12.5},
                 {{{5, 5, 0}, {0, 0, 0}}, {{0.003, 0, 0}, {1, 0, 0}}},
                 "G00Z1.0\r\nX5.0Y5.0\r\nZ0.0\r\nG01Z-1.0F4.0\r\nX0.0Y0.0F12.5\r\nX1.0Y0.0\r\n"
                 "G00Z1.0\r\n"},
        BodyCase{"GapJustAboveTheToleranceLifts",
                 {1, 0, -1, 4, 12.5},
                 {{{5, 5, 0}, {0, 0, 0}}, {{0.0031, 0, 0}, {1, 0, 0}}},
                 "G00Z1.0\r\nX5.0Y5.0\r\nZ0.0\r\nG01Z-1.0F4.0\r\nX0.0Y0.0F12.5\r\n"
                 "G00Z1.0\r\nX0.0031Y0.0\r\nZ0.0\r\nG01Z-1.0F4.0\r\nX1.0Y0.0F12.5\r\n"
                 "G00Z1.0\r\n"},
        BodyCase{"ApproachEqualToRetractIsLeftOut",
                 {1, 1, -1, 4, 12.5},
                 {{{3, 0, 0}, {-0.5, -1.25, 0}}},
                 "G00Z1.0\r\nX3.0Y0.0\r\nG01Z-1.0F4.0\r\nX-0.5Y-1.25F12.5\r\nG00Z1.0\r\n"},
        BodyCase{"ApproachEqualToDepthIsLeftOut",
                 {1, -1, -1, 4, 12.5},
                 {{{3, 0, 0}, {4, 0, 0}}},
                 "G00Z1.0\r\nX3.0Y0.0\r\nG01Z-1.0F4.0\r\nX4.0Y0.0F12.5\r\nG00Z1.0\r\n"},
        BodyCase{"ApproachAboveRetractIsLeftOut",
                 {1, 2, -1, 4, 12.5},
                 {{{3, 0, 0}, {4, 0, 0}}},
                 "G00Z1.0\r\nX3.0Y0.0\r\nG01Z-1.0F4.0\r\nX4.0Y0.0F12.5\r\nG00Z1.0\r\n"},
        BodyCase{"EqualRatesWriteNoFeedWord",
                 {1, 0.5, 0, 10, 10},
                 {{{3, 0, 0}, {4, 0, 0}}},
                 "G00Z1.0\r\nX3.0Y0.0\r\nZ0.5\r\nG01Z0.0F10.0\r\nX4.0Y0.0\r\nG00Z1.0\r\n"},
        BodyCase{"RatesEqualAsFloatsCountAsEqual",
                 {1, 0, 0, 0.1, 0.1000000000000001},
                 {{{3, 0, 0}, {4, 0, 0}}},
                 "G00Z1.0\r\nX3.0Y0.0\r\nG01Z0.0F0.1\r\nX4.0Y0.0\r\nG00Z1.0\r\n"},
        BodyCase{"StartNearTheFarPointOpensWithG01",
                 {1, 0, 0, 4, 12.5},
                 {{{-999999, -999999, 0}, {0, 0, 0}}},
                 "G01X0.0Y0.0F12.5\r\nG00Z1.0\r\n"},
        BodyCase{"StartNearTheFarPointWithRateZero",
                 {1, 0, 0, 4, 0},
                 {{{-999999, -999999, 0}, {0, 0, 0}}},
                 "G01X0.0Y0.0\r\nG00Z1.0\r\n"},
        BodyCase{"SegmentZNeverWritten",
                 {2, 2, -3, 4, 12.5},
                 {{{1, 1, 7}, {2, 2, -9}}},
                 "G00Z2.0\r\nX1.0Y1.0\r\nG01Z-3.0F4.0\r\nX2.0Y2.0F12.5\r\nG00Z2.0\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

struct FailingCase {
    const char* name;
    GCodeParams params;
    std::vector<Segment> segments;
    const char* says;  // words the message must contain
};
void PrintTo(const FailingCase& c, std::ostream* os) {
    *os << c.name;
}

class GCodeFailureTest : public ::testing::TestWithParam<FailingCase> {};

TEST_P(GCodeFailureTest, ReportsWhyInOneLine) {
    const ScopedTempDir temp;
    const Result<std::string> body =
        GeometryToGCode(GetParam().params, ListOf(GetParam().segments));
    ASSERT_FALSE(body);
    const std::string& description = body.Error().Description;
    EXPECT_NE(description.find(GetParam().says), std::string::npos) << description;
    // The message must fit on one line.
    EXPECT_EQ(description.find('\n'), std::string::npos);
    EXPECT_TRUE(NcpFiles(temp.Folder().Path()).empty());
}

constexpr double kInf = std::numeric_limits<double>::infinity();

// A rate outside the 32-bit float range fails, even a negative one. A segment whose length
// overflows to infinity fails, and an infinite retract fails even for an empty drawing whose only
// line is that retract.
INSTANTIATE_TEST_SUITE_P(
    Table, GCodeFailureTest,
    ::testing::Values(FailingCase{"PlungeRateBeyondFloat",
                                  {1, 0, 0, 1e39, 1},
                                  {{{1, 1, 0}, {2, 2, 0}}},
                                  "feed rate is beyond the range of 32-bit numbers"},
                      FailingCase{"FeedrateBeyondFloat",
                                  {1, 0, 0, 1, -3.5e38},
                                  {{{1, 1, 0}, {2, 2, 0}}},
                                  "feed rate is beyond the range of 32-bit numbers"},
                      FailingCase{"DistanceOverflows",
                                  {1, 0, 0, 1, 1},
                                  {{{1e200, 1, 0}, {2, 2, 0}}},
                                  "distance is beyond the range of numbers"},
                      FailingCase{
                          "InfiniteHeight", {kInf, 0, 0, 1, 1}, {}, "number is beyond the range"},
                      FailingCase{"InfiniteCoordinate",
                                  {1, 0, 0, 1, 1},
                                  {{{1, 1, 0}, {kInf, 2, 0}}},
                                  "number is beyond the range"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GeometryToGCode, RatesAtTheEdgeOfTheFloatRange) {
    // The largest float is fine; halfway to the next power of two overflows.
    const SegmentList list = ListOf({{{1, 1, 0}, {2, 2, 0}}});
    EXPECT_TRUE(BuildGCodeBody({1, 0, 0, 3.4028234663852886e38, 1}, list));
    EXPECT_FALSE(BuildGCodeBody({1, 0, 0, 0x1.ffffffp127, 1}, list));
    // A huge rate that is never written is no failure: an empty drawing.
    EXPECT_EQ(BuildGCodeBody({1, 0, 0, 1e300, 1e300}, ListOf({})).Value(), "G00Z1.0\r\n");
}

TEST(GeometryToGCode, NeverLaidOutFails) {
    const ScopedTempDir temp;
    // A list that was never laid out holds not even its spare, unlike ListOf({}) above. It is
    // refused rather than taken as an empty drawing.
    EXPECT_FALSE(GeometryToGCode(kExampleParams, SegmentList{}));
}

TEST(TempFileName, FreshEmptyUniqueFiles) {
    const ScopedTempDir temp;
    // Each call makes its file at once, so two names in a row differ. Both files are empty and sit
    // in the folder the ScopedTempDir set.
    const std::string a = TempFileName().Value();
    const std::string b = TempFileName().Value();
    EXPECT_NE(a, b);
    for (const std::string& name : {a, b}) {
        const std::filesystem::path path(name);
        EXPECT_EQ(path.parent_path(), temp.Folder().Path());
        EXPECT_TRUE(path.filename().string().starts_with("ncp"));
        EXPECT_EQ(std::filesystem::file_size(path), 0u);
    }
}

}  // namespace
