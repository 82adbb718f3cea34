// V-carving a series' or a table's plates on the command line: a file per
// plate, or a grid's one program with each plate behind its comment; the
// drawings; the carve's own warnings and --strict.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CliFixture.h"

namespace {

const std::vector<std::string> kCarve = {
    "--vcarve",    "--font",     "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "--z-retract", "1",          "--plunge-rate",
    "10",          "--feedrate", "20"};

// The letters 10 high and cut at most 0.5 deep unless said otherwise.
std::vector<std::string> Carving(std::vector<std::string> arguments,
                                 const std::string& height = "10",
                                 const std::string& depth = "-0.5") {
    arguments.insert(arguments.begin(), kCarve.begin(), kCarve.end());
    arguments.insert(arguments.begin(), {"--height", height, "--z-depth", depth});
    return arguments;
}

class CarveSeriesTest : public CommandLineTest {
  protected:
    // The program a single carve of `text` writes, with `extra` options.
    std::string Single(const std::string& text, std::vector<std::string> extra = {}) {
        extra.insert(extra.end(), {"--", text});
        EXPECT_EQ(Run(Carving(extra)), 0) << err_.str();
        return out_.str();
    }
    std::string File(const std::string& name) { return (tool_.Path() / name).string(); }
};

// Each plate's file is the program its text alone would give.
TEST_F(CarveSeriesTest, FilePerPlateIsEachPlatesSingleCarve) {
    const std::string table = tool_.Write("plates.csv", "Name\nHi\nOK\n").string();
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        std::vector<std::pair<std::string, std::string>> files;  // file, text
    } rows[] = {
        {"Series",
         {"--series", "8:3:2", "-o", File("s{n}.nc"), "--", "N{n}"},
         {{"s8.nc", "N8"}, {"s10.nc", "N10"}, {"s12.nc", "N12"}}},
        {"Table",
         {"--table", table, "-o", File("t-{Name}.nc"), "--", "{Name}"},
         {{"t-Hi.nc", "Hi"}, {"t-OK.nc", "OK"}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(Run(Carving(row.arguments)), 0) << err_.str();
        EXPECT_TRUE(out_.str().empty()) << out_.str();
        for (const auto& [file, text] : row.files) {
            const std::string written = ReadFile(tool_.Path() / file);
            EXPECT_NE(written.find("G01"), std::string::npos) << file;
            EXPECT_EQ(written, Single(text)) << file;
        }
    }
}

// Behind each comment stands the body of that plate's text carved alone at
// the plate's anchor; the plates in order.
TEST_F(CarveSeriesTest, GridPlatesAreEachPlatesSingleBody) {
    const std::string table = tool_.Write("plates.csv", "Text\nA\nBo\nc\n").string();
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        std::vector<std::string> comments;
    } rows[] = {
        {"Series",
         {"--series", "4:3", "--grid", "2", "--pitch", "40,20", "--", "{n}"},
         {"(plate 4)", "(plate 5)", "(plate 6)"}},
        {"Table",
         {"--table", table, "--grid", "2", "--pitch", "40,20", "--", "{Text}"},
         {"(row 1)", "(row 2)", "(row 3)"}},
    };
    const char* texts[2][3] = {{"4", "5", "6"}, {"A", "Bo", "c"}};
    const struct {
        const char* x;
        const char* y;
    } anchors[] = {{"0", "0"}, {"40", "0"}, {"0", "-20"}};
    for (std::size_t r = 0; r < 2; ++r) {
        const auto& row = rows[r];
        SCOPED_TRACE(row.name);
        ASSERT_EQ(Run(Carving(row.arguments)), 0) << err_.str();
        const std::string grid = out_.str();
        std::size_t at = 0;
        for (std::size_t i = 0; i < 3; ++i) {
            const std::string single =
                Single(texts[r][i], {"--x", anchors[i].x, "--y", anchors[i].y});
            // Without a header a single program is its body and a last retract.
            const std::size_t bodyEnd = single.rfind("G00Z1.0\r\n");
            ASSERT_NE(bodyEnd, std::string::npos) << single;
            const std::string body = single.substr(0, bodyEnd);
            const std::string comment = row.comments[i] + "\r\n";
            at = grid.find(comment, at);
            ASSERT_NE(at, std::string::npos) << comment << grid;
            at += comment.size();
            EXPECT_EQ(grid.substr(at, body.size()), body) << texts[r][i];
            at += body.size();
            const std::string next = i + 1 < 3 ? row.comments[i + 1] : "G00Z1.0\r\n";
            EXPECT_EQ(grid.substr(at, next.size()), next) << texts[r][i];
        }
    }
}

// The drawings of a carve: the carved area filled, the paths in 3D.
TEST_F(CarveSeriesTest, DrawingsOfTheCarve) {
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        bool program;  // to a.nc
    } rows[] = {
        {"SingleDrawingsOnly", {"--svg", File("a.svg"), "--dxf", File("a.dxf"), "--", "Hi"}, false},
        {"SingleWithProgram",
         {"--svg", File("a.svg"), "--dxf", File("a.dxf"), "-o", File("a.nc"), "--", "Hi"},
         true},
        {"Grid",
         {"--series", "1:2", "--grid", "2", "--pitch", "30,0", "--svg", File("a.svg"), "--dxf",
          File("a.dxf"), "--", "H{n}"},
         false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::filesystem::remove(File("a.svg"));
        std::filesystem::remove(File("a.dxf"));
        std::filesystem::remove(File("a.nc"));
        ASSERT_EQ(Run(Carving(row.arguments)), 0) << err_.str();
        // Drawings alone write no program.
        EXPECT_TRUE(out_.str().empty()) << out_.str();
        EXPECT_EQ(std::filesystem::exists(File("a.nc")), row.program);
        if (row.program) {
            EXPECT_NE(ReadFile(File("a.nc")).find("G01"), std::string::npos);
        }
        const std::string svg = ReadFile(File("a.svg"));
        EXPECT_NE(svg.find("fill-rule=\"nonzero\""), std::string::npos) << svg;
        EXPECT_NE(svg.find(" Z"), std::string::npos) << svg;
        const std::string dxf = ReadFile(File("a.dxf"));
        EXPECT_NE(dxf.find("AcDb3dPolylineVertex"), std::string::npos);
        EXPECT_EQ(dxf.find("LWPOLYLINE"), std::string::npos);
    }
}

// The carve's own warnings: letters too small to carve, and a floor
// mostly flat; --strict refuses on them before any file of a series is
// written.
TEST_F(CarveSeriesTest, CarveWarnings) {
    const std::string small = "too small to V-carve";
    const std::string flat = "a flat end mill would clear it better";
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        const char* height;
        const char* depth;
        std::vector<std::string> present, absent;
    } rows[] = {
        {"Fine", {"--", "Hi"}, "10", "-2", {}, {small, flat}},
        {"Small", {"--", "Hi"}, "0.3", "-0.5", {small}, {flat}},
        // 0.1 deep, a 60-degree bit cuts 0.12 wide: the stems are cleared flat.
        {"Flat", {"--", "H"}, "20", "-0.1", {flat}, {small}},
        {"SmallPlatesNamed",
         {"--series", "1:2:10", "-o", File("w{n}.nc"), "--", "i{n}"},
         "0.3",
         "-0.5",
         {"Plate 1: 2 letters are " + small, "Plate 11: 3 letters are " + small},
         {flat}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(Run(Carving(row.arguments, row.height, row.depth)), 0) << err_.str();
        for (const std::string& text : row.present)
            EXPECT_NE(err_.str().find(text), std::string::npos) << err_.str();
        for (const std::string& text : row.absent)
            EXPECT_EQ(err_.str().find(text), std::string::npos) << err_.str();
    }

    ASSERT_EQ(Run(Carving({"--strict", "--series", "1:2", "-o", File("small{n}.nc"), "--", "i{n}"},
                          "0.3")),
              3)
        << err_.str();
    EXPECT_NE(err_.str().find(small), std::string::npos) << err_.str();
    EXPECT_FALSE(std::filesystem::exists(File("small1.nc")));
    EXPECT_FALSE(std::filesystem::exists(File("small2.nc")));
}

}  // namespace
