#include "gcode/GCodeBody.h"

#include <cmath>
#include <new>

#include "base/Numbers.h"
#include "font/Geometry.h"
#include "platform/TempFile.h"

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr double kJoinTolerance = 0.003;

// A number that cannot be written ends the body; the exception carries the
// failure to the writer's boundary and never leaves this file.
struct Unwritable {
    Failure failure;
};

// Rounds a rate to the 32-bit float the machine words are written from.
float ToRate(double rate) {
    const Result<float> single = RoundToSingle(rate);
    if (!single)
        throw Unwritable{{"Overflow: a feed rate is beyond the range of 32-bit numbers"}};
    return single.Value();
}

template <class Real>
void AppendValue(std::string& out, Real value) {
    if (Status appended = AppendNumber(out, value); !appended)
        throw Unwritable{appended.Error()};
}

void AppendWord(std::string& out, std::string_view word, double value) {
    out += word;
    AppendValue(out, value);
}

std::string BuildBody(const GCodeParams& params, const SegmentList& segments) {
    const std::size_t count = RealSegmentCount(segments);

    std::string out;
    out.reserve(32 * count + 16);
    Point3D last{-999999.0, -999999.0, -999999.0};
    float lastFeed = 0.0f;
    bool feedModeSet = false;
    for (std::size_t i = 0; i < count; ++i) {
        const Segment& segment = segments.Elements[i];
        const double gap = Distance(last, segment.Start);
        if (!std::isfinite(gap))
            throw Unwritable{{"Overflow: a distance is beyond the range of numbers"}};
        if (gap > kJoinTolerance) {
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
            AppendValue(out, plungeRate);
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
            AppendValue(out, feedrate);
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

}  // namespace

Result<std::string> BuildGCodeBody(const GCodeParams& params, const SegmentList& segments) {
    if (segments.Elements.empty())
        return Failure{"Subscript out of range: the drawing has not been laid out"};
    try {
        return BuildBody(params, segments);
    } catch (const Unwritable& unwritable) {
        return unwritable.failure;
    } catch (const std::bad_alloc&) {
        return Failure{"Out of memory: the program is too large"};
    }
}

Result<std::string> GeometryToGCode(const GCodeParams& params, const SegmentList& segments) {
    Result<std::string> moves = BuildGCodeBody(params, segments);
    if (!moves)
        return moves;
    try {
        return PassThroughTempFile(moves.Value());
    } catch (const std::bad_alloc&) {
        return Failure{"Out of memory: the program is too large"};
    }
}
