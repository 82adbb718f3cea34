// Arbitrary segments and parameters through the body writer: it either
// reports a failure and returns nothing, or returns lines that are all
// words of its format, each ending in CR LF, with no inf or nan anywhere.
#include <fuzzer/FuzzedDataProvider.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "gcode/GCodeBody.h"

namespace {

// Draws from one of four ranges: any double, including inf, nan and huge values; tiny values
// within ±0.01; multiples of 0.001 from -0.005 to 0.005, zero among them; or ordinary values
// within ±1000.
double AnyValue(FuzzedDataProvider& input) {
    switch (input.ConsumeIntegralInRange(0, 3)) {
        case 0:
            return input.ConsumeFloatingPoint<double>();
        case 1:
            return input.ConsumeFloatingPointInRange(-0.01, 0.01);
        case 2:
            return static_cast<double>(input.ConsumeIntegralInRange(-5, 5)) * 0.001;
        default:
            return input.ConsumeFloatingPointInRange(-1000.0, 1000.0);
    }
}

// A number of the "###0.0###" pattern at `text[at]`; moves past it.
bool Number(std::string_view text, std::size_t& at) {
    // Accepts an optional minus, at least one integer digit, a point, then one to four decimals,
    // so "-12.5" passes while "12." and "12.34567" fail. Leading and trailing zeros are not
    // checked here.
    if (at < text.size() && text[at] == '-')
        ++at;
    const std::size_t start = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9')
        ++at;
    if (at == start || at >= text.size() || text[at] != '.')
        return false;
    const std::size_t point = ++at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9')
        ++at;
    return at > point && at - point <= 4;
}

// A prefix mismatch returns before `at` moves; after that, `at` may stop partway through a number
// that fails.
bool Word(std::string_view text, std::size_t& at, std::string_view word) {
    if (text.substr(at, word.size()) != word)
        return false;
    at += word.size();
    return Number(text, at);
}

// Accepts "G00Z<n>", "G01Z<n>F<n>", "Z<n>", and "X<n>Y<n>" with an optional "G01" before it and an
// optional "F<n>" after it. For example, "G01X1.0Y2.5F100.0" skips "G01", then matches X, Y and F.
bool IsBodyLine(std::string_view line) {
    std::size_t at = 0;
    // Requires the match and also that the whole line was used, so any trailing text rejects the
    // line.
    auto whole = [&](bool matched) { return matched && at == line.size(); };
    // "G01Z" is tested before the "G01" prefix, so a Z move is never read as an XY move.
    if (line.starts_with("G00Z"))
        return whole(Word(line, at, "G00Z"));
    if (line.starts_with("G01Z"))
        return whole(Word(line, at, "G01Z") && Word(line, at, "F"));
    if (line.starts_with("Z"))
        return whole(Word(line, at, "Z"));
    if (line.starts_with("G01"))
        at = 3;
    if (!Word(line, at, "X") || !Word(line, at, "Y"))
        return false;
    // Any leftover text after Y must be an F word; anything else fails here.
    if (at < line.size() && !Word(line, at, "F"))
        return false;
    return at == line.size();
}

// Created once, on the first call: mkdtemp fills in the Xs in place, and TMPDIR is pointed at the
// new folder so anything using TMPDIR for temporary files writes inside it.
const std::string& TempFolder() {
    static const std::string folder = [] {
        std::string pattern = std::filesystem::temp_directory_path() / "tracelyne-fuzz-XXXXXX";
        std::string made = ::mkdtemp(pattern.data());
        ::setenv("TMPDIR", made.c_str(), 1);
        return made;
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    // Only the value 0 out of 0..15 takes the file-writing path; every other value calls
    // BuildGCodeBody directly.
    const bool throughTheFile = input.ConsumeIntegralInRange(0, 15) == 0;
    GCodeParams params;
    params.ZRetract = AnyValue(input);
    params.ZApproach = AnyValue(input);
    params.ZDepth = AnyValue(input);
    params.PlungeRate = AnyValue(input);
    params.Feedrate = AnyValue(input);
    SegmentList segments;
    ResetToSpare(segments);
    const int count = input.ConsumeIntegralInRange(0, 32);
    // Stops early once the input runs out, so `count` is only an upper bound.
    for (int i = 0; i < count && input.remaining_bytes() > 0; ++i) {
        Segment s;
        s.Start = {AnyValue(input), AnyValue(input), AnyValue(input)};
        s.End = {AnyValue(input), AnyValue(input), AnyValue(input)};
        AppendSegment(segments, s);
    }

    std::string body;
    if (throughTheFile) {
        // Called first so that TMPDIR is set before GeometryToGCode runs.
        TempFolder();
        const Result<std::string> written = GeometryToGCode(params, segments);
        // The folder is emptied and made again after each run, keeping the same path, so files do
        // not pile up across runs.
        std::filesystem::remove_all(TempFolder());
        std::filesystem::create_directory(TempFolder());
        if (!written) {
            FUZZ_CHECK(!written.Error().Description.empty());
            return 0;
        }
        body = written.Value();
    } else {
        const Result<std::string> built = BuildGCodeBody(params, segments);
        if (!built) {
            FUZZ_CHECK(!built.Error().Description.empty());
            return 0;
        }
        body = built.Value();
    }

    // An empty body fails here, so a success must produce at least one line.
    FUZZ_CHECK(body.size() >= 2 && body.ends_with("\r\n"));
    FUZZ_CHECK(body.find("inf") == std::string::npos && body.find("nan") == std::string::npos);
    std::size_t start = 0;
    // Because the body ends in CR LF, every search for the next CR LF succeeds, and the last line
    // ends exactly at the body's end.
    while (start < body.size()) {
        const std::size_t end = body.find("\r\n", start);
        FUZZ_CHECK(end != std::string::npos);
        const std::string_view line(body.data() + start, end - start);
        // A lone CR or LF inside a line would make the split disagree with the writer's lines.
        FUZZ_CHECK(line.find('\r') == std::string_view::npos);
        FUZZ_CHECK(line.find('\n') == std::string_view::npos);
        FUZZ_CHECK(IsBodyLine(line));
        start = end + 2;
    }
    return 0;
}
