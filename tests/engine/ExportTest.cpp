// The SVG and DXF writers, checked by reading their files back the way the
// programs that take them do: the SVG rendered by rsvg-convert and its
// pixels looked at, the DXF read by ezdxf (through tests/read_dxf.py) and
// its entities compared with the drawing.
#include <gtest/gtest.h>

#include <unistd.h>
#if TRACELYNE_TEST_PNG
#include <png.h>
#endif

#include <charconv>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "Printers.h"
#include "RunProgram.h"
#include "ScratchFolder.h"
#include "export/Dxf.h"
#include "export/Svg.h"
#include "font/Layout.h"
#include "font/Rotation.h"
#include "geometry/Geometry.h"

namespace {

using Chains = std::vector<std::vector<Point3D>>;

// Runs the read-back script and the one-line ezdxf import probe; HaveEzdxf skips each DXF check
// unless that probe ends with status 0.
const std::string kPython = "/usr/bin/python3";
// String-literal concatenation fixes the script's path when the tests are built. ReadDxf accepts
// only its version, insunits, POLYLINE3D and LWPOLYLINE lines and files every other line as a
// problem.
const std::string kReadDxf = TRACELYNE_SOURCE_DIR "/tests/read_dxf.py";
// HaveRsvgConvert checks that this path is executable before any pixel test renders.
const std::string kRsvgConvert = "/usr/bin/rsvg-convert";

// The made-up font of the worked example.
GlyphTable MadeUpFont() {
    // A glyph string gives the advance first, then "x,y" points joined into strokes, with ";"
    // lifting the pen. At height 42 one unit is 42/21 = 2 drawing units, counted from the anchor.
    GlyphTable glyphs;
    glyphs.Glyphs['T'] = " 14 1,21 13,21;7,21 7,0";
    glyphs.Glyphs['L'] = " 12 2,21 2,0 10,0";
    // The space has only an advance. It draws nothing and moves the pen 13 units, which is 26 at
    // height 42.
    glyphs.Glyphs[' '] = "13";
    return glyphs;
}

// A stroke that starts within 0.003 of the previous end continues its chain,
// as the body writer keeps the pen down there.
Chains ChainsOf(const SegmentList& list) {
    // Only the first RealSegmentCount elements are read, so any entries beyond that count never
    // join a chain. For example, the T's bar ends at (126, 92) and its stem starts at (114, 92),
    // 12 apart, so the stem opens a second chain.
    Chains chains;
    for (std::size_t i = 0; i < RealSegmentCount(list); ++i) {
        const Segment& s = list.Elements[i];
        if (chains.empty() || Distance(chains.back().back(), s.Start) > 0.003)
            chains.push_back({s.Start});
        chains.back().push_back(s.End);
    }
    return chains;
}

// "T L" at height 42 from (100, 50), optionally turned about the anchor.
Chains WorkedExample(double angle = 0.0) {
    SegmentList list;
    // EXPECT rather than ASSERT, because gtest's ASSERT macros may only be used in functions
    // returning void.
    EXPECT_TRUE(StringToGeometry("T L", 42, 100, 50, MadeUpFont(), list));
    // With no angle the rotation is skipped, so the chains can be compared exactly with
    // kWorkedExampleChains.
    if (angle != 0.0) {
        EXPECT_TRUE(RotateGeometry({100, 50, 0}, angle, list));
    }
    return ChainsOf(list);
}

// Traced from MadeUpFont with scale 2 and anchor (100, 50): T point (1,21) gives (102, 92) and
// (13,21) gives (126, 92). The pen then moves 14 + 13 units, 54 in all, to x 154. L point (2,21)
// gives (158, 92), and (10,0) gives (174, 50).
const Chains kWorkedExampleChains = {{{102, 92, 0}, {126, 92, 0}},
                                     {{114, 92, 0}, {114, 50, 0}},
                                     {{158, 92, 0}, {158, 50, 0}, {174, 50, 0}}};

// The worked example turned by 30 degrees, an arc of 24 strokes and a whole
// circle that comes back to its start: coordinates with all their digits.
Chains TurnedTextAndArcs() {
    // The text is turned by 30 degrees about its anchor (100, 50), so its coordinates no longer
    // come out as whole numbers.
    Chains chains = WorkedExample(30);
    std::vector<Point3D> arc;
    // i runs from 0 to 24 inclusive: 25 points and 24 strokes, a half circle of radius 7.5 about
    // (10, -3) from angle 0 to pi.
    for (int i = 0; i <= 24; ++i) {
        const double angle = std::numbers::pi * i / 24;
        arc.push_back({10 + 7.5 * std::cos(angle), -3 + 7.5 * std::sin(angle), 0});
    }
    chains.push_back(arc);
    std::vector<Point3D> circle;
    // 36 points around a circle of radius 2.25 about (-40, 0.1). Adding the first point again
    // gives 37 points and 36 strokes, closing exactly on the start.
    for (int i = 0; i < 36; ++i) {
        const double angle = 2 * std::numbers::pi * i / 36;
        circle.push_back({-40 + 2.25 * std::cos(angle), 0.1 + 2.25 * std::sin(angle), 0});
    }
    circle.push_back(circle.front());
    chains.push_back(circle);
    return chains;
}

// The SVG writer writes -y for y, so the paths expected back from ParseSvg are these chains with Y
// negated.
Chains Flipped(const Chains& chains) {
    Chains flipped = chains;
    for (auto& chain : flipped) {
        for (Point3D& p : chain)
            p.Y = -p.Y;
    }
    return flipped;
}

// from_chars must consume the whole text. If nothing parses, value keeps its NaN, so any later
// equality check also fails. A partial parse is reported here even though a number is returned.
double ToDouble(std::string_view text) {
    double value = std::numeric_limits<double>::quiet_NaN();
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        ADD_FAILURE() << "not a number: \"" << text << '"';
    return value;
}

// Splits on any whitespace; empty or blank text gives an empty vector.
std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// ---------------------------------------------------------------- SVG

struct SvgPicture {
    // Width and Height stay text so that the unit suffix, such as "mm" or "in", is compared as
    // written.
    std::string Width;
    std::string Height;
    std::vector<double> ViewBox;
    Chains Paths;  // the points as written, Y already flipped
    std::vector<std::string> StrokeWidths;
    std::vector<std::string> Fills;
};

// The leading space in the pattern makes "width" match only a whole attribute name, never the tail
// of "stroke-width". An absent attribute yields "(none)", which then fails any comparison visibly.
std::string Attribute(const std::string& tag, const std::string& name) {
    std::smatch match;
    const std::regex pattern(" " + name + "=\"([^\"]*)\"");
    return std::regex_search(tag, match, pattern) ? match[1].str() : "(none)";
}

// Reads what the writer writes: one <svg> tag, then one <path> per line.
SvgPicture ParseSvg(const std::string& svg) {
    SvgPicture picture;
    std::smatch match;
    // Only the first <svg ...> tag is read, and its attributes come from the matched tag text
    // alone.
    if (!std::regex_search(svg, match, std::regex("<svg [^>]*>"))) {
        ADD_FAILURE() << "no <svg> tag in\n" << svg;
        return picture;
    }
    const std::string tag = match.str();
    picture.Width = Attribute(tag, "width");
    picture.Height = Attribute(tag, "height");
    for (const std::string& word : Words(Attribute(tag, "viewBox")))
        picture.ViewBox.push_back(ToDouble(word));
    // The capture starts at the space before the first attribute, so Attribute's leading-space
    // rule also finds that first attribute.
    const std::regex path("<path( [^>]*)/>");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), path); it != std::sregex_iterator();
         ++it) {
        const std::string attributes = (*it)[1].str();
        picture.StrokeWidths.push_back(Attribute(attributes, "stroke-width"));
        picture.Fills.push_back(Attribute(attributes, "fill"));
        const std::vector<std::string> words = Words(Attribute(attributes, "d"));
        std::vector<Point3D> points;
        // Words come in pairs such as "M158" "-92" then "L158" "-50": the command letter sits on
        // the x word and is stripped before converting. Only the first pair may use M.
        for (std::size_t i = 0; i + 1 < words.size(); i += 2) {
            const char command = i == 0 ? 'M' : 'L';
            EXPECT_EQ(words[i].front(), command) << attributes;
            points.push_back({ToDouble(words[i].substr(1)), ToDouble(words[i + 1]), 0});
        }
        // An odd count means a final unpaired word that the loop above skipped, so it is flagged
        // here.
        EXPECT_EQ(words.size() % 2, 0u) << attributes;
        picture.Paths.push_back(points);
    }
    return picture;
}

TEST(Svg, WorkedExampleEntityByEntity) {
    const Chains chains = WorkedExample();
    ASSERT_EQ(chains, kWorkedExampleChains);
    const Result<std::string> svg = DrawingToSvg(chains, ExportOptions{});
    ASSERT_TRUE(svg) << svg.Error().Description;
    const std::string& text = svg.Value();
    EXPECT_TRUE(text.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"")) << text;
    EXPECT_TRUE(text.ends_with("</svg>\n")) << text;
    // Shortest form: whole numbers without a decimal point, -y for y.
    EXPECT_NE(text.find("d=\"M158 -92 L158 -50 L174 -50\""), std::string::npos) << text;

    const SvgPicture picture = ParseSvg(text);
    EXPECT_EQ(picture.Paths, Flipped(kWorkedExampleChains));
    // Default options give three paths, each with stroke-width "0.1" and fill "none".
    EXPECT_EQ(picture.StrokeWidths, std::vector<std::string>(3, "0.1"));
    EXPECT_EQ(picture.Fills, std::vector<std::string>(3, "none"));
    // Extents x 102..174, y 50..92 (flipped -92..-50); margin 2 % of 72.
    ASSERT_EQ(picture.ViewBox.size(), 4u);
    // Here the margin is 2 % of the 72-wide x extent, 1.44, and it is used on both axes. The box
    // is therefore 100.56, -93.44, 74.88, 44.88, and the size in millimetres equals the box's
    // width and height.
    const double margin = 0.02 * 72;
    EXPECT_DOUBLE_EQ(picture.ViewBox[0], 102 - margin);
    EXPECT_DOUBLE_EQ(picture.ViewBox[1], -92 - margin);
    EXPECT_DOUBLE_EQ(picture.ViewBox[2], 72 + 2 * margin);
    EXPECT_DOUBLE_EQ(picture.ViewBox[3], 42 + 2 * margin);
    EXPECT_EQ(picture.Width, "74.88mm");
    EXPECT_EQ(picture.Height, "44.88mm");
}

TEST(Svg, TurnedTextAndArcsKeepEveryDigit) {
    const Chains chains = TurnedTextAndArcs();
    ExportOptions options;
    // A non-default stroke width, which must appear unchanged on every path.
    options.StrokeWidth = 0.25;
    const Result<std::string> svg = DrawingToSvg(chains, options);
    ASSERT_TRUE(svg) << svg.Error().Description;
    const SvgPicture picture = ParseSvg(svg.Value());
    EXPECT_EQ(picture.Paths, Flipped(chains));
    EXPECT_EQ(picture.StrokeWidths, std::vector<std::string>(chains.size(), "0.25"));
    // The box reaches from the circle's left (-42.25) to the turned L.
    double maxX = -1e9;
    for (const auto& chain : chains) {
        for (const Point3D& p : chain)
            maxX = std::max(maxX, p.X);
    }
    ASSERT_EQ(picture.ViewBox.size(), 4u);
    // The circle's leftmost point is -40 - 2.25 = -42.25, so this is the drawing's x extent. The
    // box adds 2 % of it on each side, 1.04 times it in all.
    const double width = maxX + 42.25;
    EXPECT_NEAR(picture.ViewBox[0], -42.25 - 0.02 * width, 1e-9);
    EXPECT_NEAR(picture.ViewBox[2], 1.04 * width, 1e-9);
}

// ---------------------------------------------------------------- pixels

bool HaveRsvgConvert() {
    // X_OK asks whether the file may be executed, not only whether it exists.
    return ::access(kRsvgConvert.c_str(), X_OK) == 0;
}

// One byte per pixel, in rows from the top, Width * Height bytes in all.
struct GrayImage {
    unsigned Width = 0;
    unsigned Height = 0;
    std::vector<unsigned char> Pixels;
};

#if TRACELYNE_TEST_PNG
std::optional<GrayImage> ReadPng(const std::string& path) {
    png_image image{};
    // libpng's simplified API needs the version set before reading starts.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return std::nullopt;
    // Set after the header is read, so that finish_read converts any stored format to 8-bit gray.
    image.format = PNG_FORMAT_GRAY;
    // For PNG_FORMAT_GRAY, PNG_IMAGE_SIZE is width * height bytes, matching the row stride 0
    // passed below.
    GrayImage gray{image.width, image.height, std::vector<unsigned char>(PNG_IMAGE_SIZE(image))};
    if (!png_image_finish_read(&image, nullptr, gray.Pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    return gray;
}
#endif

// Renders the SVG on white at `dpi` and reads the picture back as gray.
std::optional<GrayImage> Render(const std::string& svg, int dpi, std::string& log) {
#if TRACELYNE_TEST_PNG
    ScratchFolder folder;
    const auto input = folder.Write("drawing.svg", svg);
    const auto output = folder.Path() / "drawing.png";
    const ProgramRun run =
        RunProgram({kRsvgConvert, "--dpi-x", std::to_string(dpi), "--dpi-y", std::to_string(dpi),
                    "--background-color", "white", "--output", output.string(), input.string()});
    // The program's output is kept so that a failed render can show why.
    log = run.Output;
    if (run.Status != 0)
        return std::nullopt;
    return ReadPng(output.string());
#else
    (void)svg, (void)dpi, (void)log;
    // Without libpng no picture can be read; the pixel tests skip before reaching this.
    return std::nullopt;
#endif
}

TEST(SvgPixels, WorkedExampleIsDarkOnItsStrokesAndLightAwayFromThem) {
    if (!HaveRsvgConvert())
        GTEST_SKIP() << "rsvg-convert is not installed (Debian package librsvg2-bin)";
    // TRACELYNE_TEST_PNG is a build-time constant, checked here at run time so the test reports a
    // skip instead of vanishing.
    if (!TRACELYNE_TEST_PNG)
        GTEST_SKIP() << "built without libpng (Debian package libpng-dev)";
    ExportOptions options;
    // A stroke 1 unit wide is 10 pixels wide at 254 dpi, so sample points on a stroke's centre
    // line lie well inside the ink.
    options.StrokeWidth = 1.0;
    const Result<std::string> svg = DrawingToSvg(kWorkedExampleChains, options);
    ASSERT_TRUE(svg) << svg.Error().Description;
    // 254 dots per inch are 10 pixels per millimetre, so per drawing unit.
    std::string log;
    const std::optional<GrayImage> image = Render(svg.Value(), 254, log);
    ASSERT_TRUE(image.has_value()) << log;
    // 74.88 mm at 10 pixels per mm is 748.8 pixels; the renderer rounds to whole pixels, hence the
    // tolerance of 1.
    EXPECT_NEAR(image->Width, 748.8, 1.0);
    EXPECT_NEAR(image->Height, 448.8, 1.0);
    // The picture's top left corner is the viewBox's: (100.56, 93.44) upright.
    const auto gray = [&](double x, double y) -> int {
        // Columns count right from the box's left edge at 100.56, and rows count down from its top
        // at y 93.44, because picture rows grow downward. For example, (102, 92) falls at column
        // 14, row 14.
        const auto column = static_cast<unsigned>((x - 100.56) * 10);
        const auto row = static_cast<unsigned>((93.44 - y) * 10);
        if (column >= image->Width || row >= image->Height) {
            ADD_FAILURE() << "(" << x << ", " << y << ") lies outside the picture";
            return -1;
        }
        return image->Pixels[row * image->Width + column];
    };
    for (const auto& chain : kWorkedExampleChains) {
        for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
            // Fractions along each stroke, kept off the exact ends where strokes meet.
            for (const double t : {0.05, 0.3, 0.5, 0.7, 0.95}) {
                const double x = chain[i].X + t * (chain[i + 1].X - chain[i].X);
                const double y = chain[i].Y + t * (chain[i + 1].Y - chain[i].Y);
                // Dark means below 100 on the 0 to 255 gray scale.
                EXPECT_LT(gray(x, y), 100) << "no stroke at (" << x << ", " << y << ")";
            }
        }
    }
    // Between the letters, under the bar of the T, inside the L, and the
    // corners where an upside-down picture would have its bars.
    for (const auto& [x, y] : std::vector<std::pair<double, double>>{{136, 70},
                                                                     {108, 60},
                                                                     {120, 60},
                                                                     {166, 70},
                                                                     {102, 50},
                                                                     {126, 50},
                                                                     {174, 92},
                                                                     {158.5, 93}}) {
        // Light means above 200. The points lie between the letters, under the T's bar on either
        // side of its stem, inside the L's corner, and at spots a vertically flipped picture would
        // have inked.
        EXPECT_GT(gray(x, y), 200) << "ink at (" << x << ", " << y << ")";
    }
}

// An area is filled under the nonzero rule: a hole wound against its
// outline stays white, a square wound along it is filled over.
TEST(SvgPixels, AreaIsFilledUnderTheNonzeroRule) {
    if (!HaveRsvgConvert())
        GTEST_SKIP() << "rsvg-convert is not installed (Debian package librsvg2-bin)";
    if (!TRACELYNE_TEST_PNG)
        GTEST_SKIP() << "built without libpng (Debian package libpng-dev)";
    // In y-up terms the outline winds +1 and the hole -1, summing to 0, so the hole stays white.
    // The second square winds +1 again, summing to 2, so it stays filled. Flipping y for the SVG
    // reverses all of them together, so the sums keep their zero or nonzero status.
    const Chains contours = {
        {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}},  // outline, anticlockwise
        {{2, 2, 0}, {2, 8, 0}, {4, 8, 0}, {4, 2, 0}},      // hole, clockwise
        {{6, 2, 0}, {8, 2, 0}, {8, 8, 0}, {6, 8, 0}},      // the same way: still filled
        {{20, 0, 0}, {21, 0, 0}},                          // encloses nothing
    };
    // ExportOptions{} supplies the defaults.
    const Result<std::string> svg = AreaToSvg(contours, ExportOptions{});
    ASSERT_TRUE(svg) << svg.Error().Description;
    EXPECT_NE(svg.Value().find("fill-rule=\"nonzero\""), std::string::npos) << svg.Value();
    std::string log;
    const std::optional<GrayImage> image = Render(svg.Value(), 254, log);
    ASSERT_TRUE(image.has_value()) << log;
    // The box of every contour's points, 2 % around: from (-0.42, 10.42).
    const auto gray = [&](double x, double y) -> int {
        // The points span x 0..21 and y 0..10, and the margin, 0.42, is 2 % of the 21-wide x
        // extent on both axes. The picture therefore starts at x -0.42, and its top is y 10.42.
        const auto column = static_cast<unsigned>((x + 0.42) * 10);
        const auto row = static_cast<unsigned>((10.42 - y) * 10);
        if (column >= image->Width || row >= image->Height) {
            ADD_FAILURE() << "(" << x << ", " << y << ") lies outside the picture";
            return -1;
        }
        return image->Pixels[row * image->Width + column];
    };
    for (const auto& [x, y] :
         std::vector<std::pair<double, double>>{{1, 1}, {5, 5}, {7, 5}, {9, 9}})
        EXPECT_LT(gray(x, y), 50) << "no fill at (" << x << ", " << y << ")";
    // Inside the hole, in the gap between the squares and the line, and just above the two-point
    // contour, which encloses no area.
    for (const auto& [x, y] : std::vector<std::pair<double, double>>{{3, 5}, {15, 5}, {20.5, 0.2}})
        EXPECT_GT(gray(x, y), 200) << "fill at (" << x << ", " << y << ")";
    const Chains endless = {
        {{0, 0, 0}, {1, 0, 0}, {0, std::numeric_limits<double>::quiet_NaN(), 0}}};
    // A NaN coordinate makes the area writer return a failed Result instead of a picture.
    EXPECT_FALSE(AreaToSvg(endless, ExportOptions{}));
}

TEST(SvgPixels, EmptyDrawingIsStillAPicture) {
    if (!HaveRsvgConvert())
        GTEST_SKIP() << "rsvg-convert is not installed (Debian package librsvg2-bin)";
    if (!TRACELYNE_TEST_PNG)
        GTEST_SKIP() << "built without libpng (Debian package libpng-dev)";
    const Result<std::string> svg = DrawingToSvg({}, ExportOptions{});
    ASSERT_TRUE(svg) << svg.Error().Description;
    const SvgPicture picture = ParseSvg(svg.Value());
    EXPECT_TRUE(picture.Paths.empty());
    // With nothing drawn, the box is 1 by 1 centred on the origin, and the size is 1 mm.
    EXPECT_EQ(picture.ViewBox, (std::vector<double>{-0.5, -0.5, 1, 1}));
    EXPECT_EQ(picture.Width, "1mm");
    std::string log;
    // 2540 dpi is 100 pixels per millimetre, so the 1 mm picture is 100 pixels wide.
    const std::optional<GrayImage> image = Render(svg.Value(), 2540, log);
    ASSERT_TRUE(image.has_value()) << log;
    EXPECT_EQ(image->Width, 100u);
    for (const unsigned char pixel : image->Pixels)
        ASSERT_EQ(pixel, 255);
}

// ---------------------------------------------------------------- DXF

bool HaveEzdxf() {
    // The static local runs the probe once per test process and reuses its answer in every DXF
    // test.
    static const bool have = RunProgram({kPython, "-c", "import ezdxf"}).Status == 0;
    return have;
}

struct DxfReadBack {
    // -1 until ReadDxf stores the script's exit status.
    int Status = -1;
    std::string Output;
    std::string Version;
    std::string Units;
    Chains Polylines;
    std::vector<std::string> Layers;
    std::vector<std::string> Shapes;
    std::vector<std::string> Problems;  // including any line that was not expected
};

DxfReadBack ReadDxf(const std::string& dxf) {
    ScratchFolder folder;
    const auto file = folder.Write("drawing.dxf", dxf);
    const ProgramRun run = RunProgram({kPython, kReadDxf, file.string()});
    DxfReadBack read;
    read.Status = run.Status;
    read.Output = run.Output;
    std::istringstream in(run.Output);
    for (std::string line; std::getline(in, line);) {
        const std::vector<std::string> words = Words(line);
        // The accepted shapes are: "version X", "insunits N", "POLYLINE3D layer shape" followed by
        // x y z triples (so the word count is a multiple of 3), and "LWPOLYLINE layer shape"
        // followed by x y pairs (so the count is odd). A line of any other shape, or with a wrong
        // count, goes to Problems.
        if (words.size() == 2 && words[0] == "version") {
            read.Version = words[1];
        } else if (words.size() == 2 && words[0] == "insunits") {
            read.Units = words[1];
        } else if (words.size() >= 3 && words[0] == "POLYLINE3D" && words.size() % 3 == 0) {
            read.Layers.push_back(words[1]);
            read.Shapes.push_back(words[2]);
            std::vector<Point3D> points;
            for (std::size_t i = 3; i + 2 < words.size(); i += 3)
                points.push_back(
                    {ToDouble(words[i]), ToDouble(words[i + 1]), ToDouble(words[i + 2])});
            read.Polylines.push_back(points);
        } else if (words.size() >= 3 && words[0] == "LWPOLYLINE" && words.size() % 2 == 1) {
            read.Layers.push_back(words[1]);
            read.Shapes.push_back(words[2]);
            std::vector<Point3D> points;
            for (std::size_t i = 3; i + 1 < words.size(); i += 2)
                points.push_back({ToDouble(words[i]), ToDouble(words[i + 1]), 0});
            read.Polylines.push_back(points);
        } else {
            read.Problems.push_back(line);
        }
    }
    return read;
}

// Writes the drawing, reads it back and expects every chain as an open
// polyline on ENGRAVE, point for point, in a file ezdxf finds nothing wrong with.
void ExpectReadBack(const Chains& chains, const Chains& expected,
                    const ExportOptions& options = {}) {
    // DXF keeps y as drawn, so unlike the SVG checks the expected chains are not flipped.
    const Result<std::string> dxf = DrawingToDxf(chains, options);
    ASSERT_TRUE(dxf) << dxf.Error().Description;
    const DxfReadBack read = ReadDxf(dxf.Value());
    ASSERT_EQ(read.Status, 0) << read.Output;
    EXPECT_EQ(read.Problems, std::vector<std::string>{}) << read.Output;
    // The file version the script reports must be AC1015.
    EXPECT_EQ(read.Version, "AC1015");
    EXPECT_EQ(read.Polylines, expected);
    EXPECT_EQ(read.Layers, std::vector<std::string>(expected.size(), "ENGRAVE"));
    EXPECT_EQ(read.Shapes, std::vector<std::string>(expected.size(), "open"));
}

TEST(Dxf, WorkedExampleEntityByEntity) {
    if (!HaveEzdxf())
        GTEST_SKIP() << "ezdxf is not installed (Debian package python3-ezdxf)";
    // The worked example, read back, must give exactly the chains traced in kWorkedExampleChains.
    ExpectReadBack(WorkedExample(), kWorkedExampleChains);
}

TEST(Dxf, TurnedTextAndArcsReadBackExactly) {
    if (!HaveEzdxf())
        GTEST_SKIP() << "ezdxf is not installed (Debian package python3-ezdxf)";
    const Chains chains = TurnedTextAndArcs();
    // Three chains from the turned text, then the arc and the circle.
    ASSERT_EQ(chains.size(), 5u);
    ExpectReadBack(chains, chains);
}

// A carve's paths keep their depth: each a 3D polyline, point for point,
// the handles of their vertices and ends counted right (ezdxf's audit).
TEST(Dxf, ThreeDPolylinesKeepTheirDepth) {
    if (!HaveEzdxf())
        GTEST_SKIP() << "ezdxf is not installed (Debian package python3-ezdxf)";
    const struct {
        const char* name;
        Chains chains;
        Chains expected;
    } rows[] = {
        {"Empty", {}, {}},
        {"OnePath",
         {{{0, 0, 0}, {1.5, 2, -0.25}, {3, 0, 0}}},
         {{{0, 0, 0}, {1.5, 2, -0.25}, {3, 0, 0}}}},
        // A lone point cuts nothing and is left out; the rest keep their order.
        {"PointLeftOut",
         {{{1, 1, -0.1}}, {{0, 0, -0.5}, {0, 1, -0.125}}, {{5, 5, 0}, {6, 6, -1e-7}, {5, 5, 0}}},
         {{{0, 0, -0.5}, {0, 1, -0.125}}, {{5, 5, 0}, {6, 6, -1e-7}, {5, 5, 0}}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The 3D writer keeps each point's Z; ezdxf must report every vertex with its depth
        // exactly as given.
        const Result<std::string> dxf = DrawingToDxf3D(row.chains, ExportOptions{});
        ASSERT_TRUE(dxf) << dxf.Error().Description;
        const DxfReadBack read = ReadDxf(dxf.Value());
        ASSERT_EQ(read.Status, 0) << read.Output;
        EXPECT_EQ(read.Problems, std::vector<std::string>{}) << read.Output;
        EXPECT_EQ(read.Polylines, row.expected);
        EXPECT_EQ(read.Layers, std::vector<std::string>(row.expected.size(), "ENGRAVE"));
        EXPECT_EQ(read.Shapes, std::vector<std::string>(row.expected.size(), "open"));
    }
    const Chains endless = {{{0, 0, 0}, {1, 1, std::numeric_limits<double>::infinity()}}};
    // A non-finite depth makes the 3D writer fail.
    EXPECT_FALSE(DrawingToDxf3D(endless, ExportOptions{}));
}

TEST(Dxf, EmptyDrawingIsAValidFile) {
    if (!HaveEzdxf())
        GTEST_SKIP() << "ezdxf is not installed (Debian package python3-ezdxf)";
    ExpectReadBack({}, {});
}

// Coordinates near the end of the double range are still written; only the
// opening view would overflow, and it is capped.
TEST(Dxf, WidestDrawingReadsBack) {
    if (!HaveEzdxf())
        GTEST_SKIP() << "ezdxf is not installed (Debian package python3-ezdxf)";
    const double max = std::numeric_limits<double>::max();
    // Each coordinate is still finite, but the width 2 * max overflows to infinity. 5e-324 is the
    // smallest positive double and must survive being written and read.
    const Chains chains = {{{-max, -max, 0}, {max, max, 0}}, {{5e-324, 0, 0}, {5e-324, 1, 0}}};
    ExpectReadBack(chains, chains);
}

// Every group code is a whole number followed by its value; the handles are
// unique and all below $HANDSEED, as a reader that adds objects relies on.
TEST(Dxf, GroupPairsAndUniqueHandles) {
    // This test reads the text directly, so it runs without ezdxf.
    const Result<std::string> dxf = DrawingToDxf(kWorkedExampleChains, ExportOptions{});
    ASSERT_TRUE(dxf) << dxf.Error().Description;
    const std::string& text = dxf.Value();
    EXPECT_TRUE(text.ends_with("\n0\nEOF\n"));
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    // Lines alternate between a group code and its value, so their count must be even.
    ASSERT_EQ(lines.size() % 2, 0u);
    std::set<unsigned long> handles;
    unsigned long seed = 0;
    int polylines = 0;
    for (std::size_t i = 0; i < lines.size(); i += 2) {
        int code = -1;
        const auto [end, error] =
            std::from_chars(lines[i].data(), lines[i].data() + lines[i].size(), code);
        ASSERT_TRUE(error == std::errc() && end == lines[i].data() + lines[i].size())
            << "line " << i + 1 << ": " << lines[i];
        const std::string& value = lines[i + 1];
        // Codes 5 and 105 carry handles in hex. The $HANDSEED header name is the value line just
        // before its own code-5 pair, which makes that pair the seed rather than an object's
        // handle.
        if (code == 5 || code == 105) {
            const unsigned long handle = std::stoul(value, nullptr, 16);
            if (i > 0 && lines[i - 1] == "$HANDSEED") {
                seed = handle;
                continue;
            }
            EXPECT_TRUE(handles.insert(handle).second) << "handle " << value << " twice";
        }
        if (code == 0 && value == "LWPOLYLINE")
            ++polylines;
    }
    // One LWPOLYLINE for each of the three chains of the worked example.
    EXPECT_EQ(polylines, 3);
    ASSERT_FALSE(handles.empty());
    // The seed must exceed every handle in use, so that objects added by a reader get fresh
    // handles.
    EXPECT_GT(seed, *handles.rbegin());
}

// ---------------------------------------------------------------- both

struct UnitRow {
    const char* name;
    // The unit changes only the labels, the SVG size suffix and the DXF INSUNITS code. The numbers
    // stay 74.88 by 44.88 in both rows.
    DrawingUnit unit;
    const char* suffix;
    const char* insunits;
};

class UnitTest : public ::testing::TestWithParam<UnitRow> {};

TEST_P(UnitTest, SvgSizeAndDxfHeaderNameTheUnit) {
    ExportOptions options;
    options.Unit = GetParam().unit;
    const Result<std::string> svg = DrawingToSvg(kWorkedExampleChains, options);
    ASSERT_TRUE(svg) << svg.Error().Description;
    const SvgPicture picture = ParseSvg(svg.Value());
    EXPECT_EQ(picture.Width, std::string("74.88") + GetParam().suffix);
    EXPECT_EQ(picture.Height, std::string("44.88") + GetParam().suffix);
    // The SVG half has already been checked when the DXF half is skipped.
    if (!HaveEzdxf())
        GTEST_SKIP() << "ezdxf is not installed (Debian package python3-ezdxf)";
    const Result<std::string> dxf = DrawingToDxf(kWorkedExampleChains, options);
    ASSERT_TRUE(dxf) << dxf.Error().Description;
    const DxfReadBack read = ReadDxf(dxf.Value());
    ASSERT_EQ(read.Status, 0) << read.Output;
    EXPECT_EQ(read.Units, GetParam().insunits);
    EXPECT_EQ(read.Polylines, kWorkedExampleChains);
}

INSTANTIATE_TEST_SUITE_P(Table, UnitTest,
                         ::testing::Values(UnitRow{"Millimetres", DrawingUnit::Millimetres, "mm",
                                                   "4"},
                                           UnitRow{"Inches", DrawingUnit::Inches, "in", "1"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Export, ChainsOfFewerThanTwoPointsAreLeftOut) {
    // Chains with no points or a single point are dropped from both outputs.
    const Chains chains = {{}, {{5, 5, 0}}, {{0, 0, 0}, {1, 1, 0}}, {{7, 7, 0}}};
    const Result<std::string> svg = DrawingToSvg(chains, ExportOptions{});
    ASSERT_TRUE(svg) << svg.Error().Description;
    const SvgPicture picture = ParseSvg(svg.Value());
    EXPECT_EQ(picture.Paths, (Chains{{{0, 0, 0}, {1, -1, 0}}}));
    // The box is the drawn chain's alone: the lone points do not widen it.
    ASSERT_EQ(picture.ViewBox.size(), 4u);
    // The remaining chain spans x 0..1 and flipped y -1..0. With a margin of 0.02 the box is
    // -0.02, -1.02, 1.04, 1.04.
    const std::vector<double> expected{-0.02, -1.02, 1.04, 1.04};
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(picture.ViewBox[i], expected[i], 1e-12) << i;
    if (!HaveEzdxf())
        GTEST_SKIP() << "ezdxf is not installed (Debian package python3-ezdxf)";
    ExpectReadBack(chains, {{{0, 0, 0}, {1, 1, 0}}});
}

TEST(Export, PointDrawingGetsAUnitBoxAroundIt) {
    const Result<std::string> svg = DrawingToSvg(Chains{{{3, 4, 0}, {3, 4, 0}}}, ExportOptions{});
    ASSERT_TRUE(svg) << svg.Error().Description;
    // A drawing of zero extent gets a 1 by 1 box centred on its point, with no margin added. (3,
    // 4), flipped to (3, -4), gives 2.5, -4.5.
    EXPECT_EQ(ParseSvg(svg.Value()).ViewBox, (std::vector<double>{2.5, -4.5, 1, 1}));
}

struct NonFiniteRow {
    const char* name;
    Chains chains;
};

class NonFiniteTest : public ::testing::TestWithParam<NonFiniteRow> {};

// Both writers must fail with "Overflow" in the description. The NanInALonePoint row shows that a
// non-finite value fails even in a chain too short to be written.
TEST_P(NonFiniteTest, BothWritersFail) {
    const Result<std::string> svg = DrawingToSvg(GetParam().chains, ExportOptions{});
    ASSERT_FALSE(svg);
    EXPECT_NE(svg.Error().Description.find("Overflow"), std::string::npos);
    const Result<std::string> dxf = DrawingToDxf(GetParam().chains, ExportOptions{});
    ASSERT_FALSE(dxf);
    EXPECT_NE(dxf.Error().Description.find("Overflow"), std::string::npos);
}

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Table, NonFiniteTest,
    ::testing::Values(NonFiniteRow{"NanX", {{{kNan, 0, 0}, {1, 1, 0}}}},
                      NonFiniteRow{"InfYLastPointOfSecondChain",
                                   {{{0, 0, 0}, {1, 1, 0}}, {{2, 2, 0}, {3, kInf, 0}}}},
                      NonFiniteRow{"MinusInfX", {{{0, 0, 0}, {-kInf, 1, 0}}}},
                      NonFiniteRow{"NanInALonePoint", {{{0, 0, 0}, {1, 1, 0}}, {{0, kNan, 0}}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Svg, StrokeWidthMustBeAFiniteNumberAboveZero) {
    // Zero, negative, NaN and infinite widths are each refused, with "stroke width" named in the
    // error.
    for (const double width : {0.0, -0.1, kNan, kInf}) {
        ExportOptions options;
        options.StrokeWidth = width;
        const Result<std::string> svg = DrawingToSvg(kWorkedExampleChains, options);
        ASSERT_FALSE(svg) << width;
        EXPECT_NE(svg.Error().Description.find("stroke width"), std::string::npos);
    }
}

// The picture's box must be written too: a drawing whose width overflows
// has no SVG, where the DXF above still has one.
TEST(Svg, BoxBeyondTheRangeOfNumbersFails) {
    const double max = std::numeric_limits<double>::max();
    // Spanning -max to max gives a box width that overflows, so the SVG fails, while the DXF in
    // WidestDrawingReadsBack is still written.
    const Result<std::string> svg =
        DrawingToSvg(Chains{{{-max, 0, 0}, {max, 0, 0}}}, ExportOptions{});
    ASSERT_FALSE(svg);
    EXPECT_NE(svg.Error().Description.find("Overflow"), std::string::npos);
}

}  // namespace
