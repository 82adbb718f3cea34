#include "JhfToChr.h"

#include <charconv>
#include <stdexcept>
#include <vector>

namespace {

// Hershey coordinates are letters counted from "R"; y grows downward and
// the baseline of the Latin sets lies at 9.
constexpr int kOrigin = 'R';
constexpr int kBaseline = 9;
constexpr int kFirstCode = 32;
constexpr int kLastCode = 126;

struct Point {
    int x;
    int y;
};

struct Glyph {
    int advance = 0;
    std::vector<std::vector<Point>> strokes;
};

Glyph ParseGlyph(std::string_view line, int lineNumber) {
    auto fail = [lineNumber](const char* what) {
        throw std::runtime_error("line " + std::to_string(lineNumber) + ": " + what);
    };
    if (line.size() < 10)
        fail("too short for a glyph");
    std::string_view countText = line.substr(5, 3);
    while (!countText.empty() && countText.front() == ' ')
        countText.remove_prefix(1);
    int count = 0;
    const auto parsed =
        std::from_chars(countText.data(), countText.data() + countText.size(), count);
    if (parsed.ec != std::errc{} || parsed.ptr != countText.data() + countText.size() ||
        count < 1) {
        fail("bad vertex count");
    }
    const std::string_view pairs = line.substr(8);
    if (pairs.size() < 2 * static_cast<std::size_t>(count))
        fail("fewer vertices than its count");

    const int left = pairs[0] - kOrigin;
    const int right = pairs[1] - kOrigin;
    Glyph glyph;
    glyph.advance = right - left;
    glyph.strokes.emplace_back();
    for (int i = 1; i < count; ++i) {
        const char cx = pairs[2 * i];
        const char cy = pairs[2 * i + 1];
        if (cx == ' ' && cy == 'R') {
            glyph.strokes.emplace_back();  // pen up
            continue;
        }
        glyph.strokes.back().push_back({cx - kOrigin - left, kBaseline - (cy - kOrigin)});
    }
    std::erase_if(glyph.strokes, [](const auto& stroke) { return stroke.empty(); });
    return glyph;
}

void AppendPoint(std::string& out, Point p) {
    out += std::to_string(p.x);
    out += ',';
    out += std::to_string(p.y);
}

std::string DefinitionOf(const Glyph& glyph) {
    std::string out(1, ' ');
    out += std::to_string(glyph.advance);
    bool first = true;
    for (const auto& stroke : glyph.strokes) {
        // The ";" right after a stroke's last number lifts the pen.
        out += first ? " " : ";";
        first = false;
        AppendPoint(out, stroke[0]);
        // A stroke needs two points; a lone dot becomes a zero-length stroke.
        for (std::size_t i = stroke.size() == 1 ? 0 : 1; i < stroke.size(); ++i) {
            out += ' ';
            AppendPoint(out, stroke[i]);
        }
    }
    return out;
}

}  // namespace

std::string JhfToChr(std::string_view jhf, std::string_view sourceName) {
    std::string out;
    out += "Tracelyne character file converted from the Hershey font ";
    out += sourceName;
    out += "\r\n";
    out +=
        "The Hershey Fonts were originally created by Dr. A. V. Hershey while working at "
        "the U. S. National Bureau of Standards. See HERSHEY-ACKNOWLEDGEMENT.txt.\r\n";

    int code = kFirstCode;
    int lineNumber = 0;
    std::size_t start = 0;
    while (start < jhf.size() && code <= kLastCode) {
        std::size_t end = jhf.find('\n', start);
        if (end == std::string_view::npos)
            end = jhf.size();
        std::string_view line = jhf.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.find_first_not_of(' ') == std::string_view::npos)
            continue;

        static constexpr char kHex[] = "0123456789ABCDEF";
        out += "CHR_";
        out += kHex[code / 16];
        out += kHex[code % 16];
        out += DefinitionOf(ParseGlyph(line, lineNumber));
        out += "\r\n";
        ++code;
    }
    return out;
}
