#include "GCodeBody.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "../font/FileDescriptor.h"
#include "../font/Geometry.h"
#include "../font/Numbers.h"

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr double kJoinTolerance = 0.003;

// Rounds a rate to the 32-bit float the machine words are written from.
float ToRate(double rate) {
    try {
        return RoundToSingle(rate);
    } catch (const std::overflow_error&) {
        throw std::overflow_error("Overflow: a feed rate is beyond the range of 32-bit numbers");
    }
}

void AppendWord(std::string& out, std::string_view word, double value) {
    out += word;
    AppendNumber(out, value);
}

}  // namespace

std::string BuildGCodeBody(const GCodeParams& params, const SegmentList& segments) {
    if (segments.Elements.empty()) {
        throw std::out_of_range("Subscript out of range: the drawing has not been laid out");
    }
    const std::size_t count = RealSegmentCount(segments);

    std::string out;
    out.reserve(32 * count + 16);
    Point3D last{-999999.0, -999999.0, -999999.0};
    float lastFeed = 0.0f;
    bool feedModeSet = false;
    for (std::size_t i = 0; i < count; ++i) {
        const Segment& segment = segments.Elements[i];
        if (Distance(last, segment.Start) > kJoinTolerance) {
            AppendWord(out, "G00Z", params.ZRetract);
            out += kLineEnd;
            AppendWord(out, "X", segment.Start.X);
            AppendWord(out, "Y", segment.Start.Y);
            out += kLineEnd;
            if (params.ZApproach < params.ZRetract && params.ZApproach > params.ZDepth) {
                AppendWord(out, "Z", params.ZApproach);
                out += kLineEnd;
            }
            AppendWord(out, "G01Z", params.ZDepth);
            const float plungeRate = ToRate(params.PlungeRate);
            out += 'F';
            AppendNumber(out, plungeRate);
            out += kLineEnd;
            lastFeed = plungeRate;
            feedModeSet = true;
        }
        if (!feedModeSet)
            out += "G01";
        AppendWord(out, "X", segment.End.X);
        AppendWord(out, "Y", segment.End.Y);
        const float feedrate = ToRate(params.Feedrate);
        if (feedrate != lastFeed) {
            out += 'F';
            AppendNumber(out, feedrate);
            lastFeed = feedrate;
        }
        feedModeSet = true;
        last = segment.End;
        out += kLineEnd;
    }
    AppendWord(out, "G00Z", params.ZRetract);
    out += kLineEnd;
    return out;
}

namespace {

[[noreturn]] void ThrowFileError(const std::string& what, const std::string& path) {
    throw std::system_error(errno, std::generic_category(), what + " " + path);
}

void WriteAll(int fd, std::string_view bytes, const std::string& path) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            ThrowFileError("cannot write the temporary file", path);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

std::string ReadAll(const std::string& path) {
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    std::string contents;
    if (!file.IsOpen())
        ThrowFileError("cannot open the temporary file", path);
    if (!ReadToEnd(file.fd, contents))
        ThrowFileError("cannot read the temporary file", path);
    return contents;
}

}  // namespace

std::string TempFileName() {
    const char* folder = std::getenv("TMPDIR");
    std::string pattern = folder != nullptr && *folder != '\0' ? folder : "/tmp";
    if (pattern.back() != '/')
        pattern += '/';
    pattern += "ncpXXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // mkstemp creates the file exclusively with mode 0600: nobody can plant it.
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        ThrowFileError("cannot create a temporary file in", pattern);
    ::close(fd);
    return std::string(name.data());
}

std::optional<Failure> GeometryToGCode(const GCodeParams& params, const SegmentList& segments,
                                       std::string& body) {
    body.clear();
    try {
        const std::string moves = BuildGCodeBody(params, segments);
        const std::string path = TempFileName();
        {
            FileDescriptor file{::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC)};
            if (file.fd < 0)
                ThrowFileError("cannot open the temporary file", path);
            WriteAll(file.fd, moves, path);
            if (!file.Close())
                ThrowFileError("cannot write the temporary file", path);
        }
        body = ReadAll(path);
        return std::nullopt;
    } catch (const std::bad_alloc&) {
        body.clear();
        return Failure{"Out of memory: the program is too large"};
    } catch (const std::exception& error) {
        body.clear();
        return Failure{error.what()};
    }
}
