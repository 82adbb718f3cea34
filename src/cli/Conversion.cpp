#include "cli/Conversion.h"

#include <charconv>
#include <functional>
#include <optional>

#include "export/Dxf.h"
#include "export/Svg.h"
#include "font/Layout.h"
#include "font/RotatingSink.h"
#include "font/Rotation.h"
#include "gcode/BodyWriter.h"
#include "gcode/GCodeBody.h"
#include "gcode/Preflight.h"
#include "gcode/StreamingBody.h"
#include "platform/OutputFile.h"
#include "toolpath/Chain.h"
#include "toolpath/ShortestTravel.h"
#include "toolpath/Statistics.h"
#include "toolpath/ToolpathDrawing.h"

namespace {

template <class T>
void Check(const Result<T>& result, const std::string& heading = {}) {
    if (!result)
        throw CommandFailure(heading + result.Error().Description);
}

const std::string kLayoutHeading(kStringToGeometryFailureHeading);
const std::string kBodyHeading = std::string(kGeometryToGCodeFailureHeading) + " ";
const std::string kTurnHeading = "cannot turn the text: ";

// Lays one plate out into `sink` through the rotation. A failure is named
// by the stage it came from: the turn, the sink (whose heading
// `sinkHeading` gives, or nothing when the sink did not fail) or the layout.
void LayOutPlate(const Job& job, const Plate& plate, SegmentSink& sink,
                 const std::function<std::optional<std::string>()>& sinkHeading) {
    RotatingSink turning(plate.anchor, job.angle, sink);
    const Status laid = LayOutText(plate.text, job.height, plate.anchor.X, plate.anchor.Y,
                                   job.layout, job.font, turning);
    if (laid)
        return;
    if (turning.Failed())
        Check(laid, kTurnHeading);
    if (const std::optional<std::string> heading = sinkHeading())
        Check(laid, *heading);
    Check(laid, kLayoutHeading);
}

void AppendShortest(std::string& out, double value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

// Writes each segment as a line; a failure of the output is the output's.
class SegmentLines : public SegmentSink {
  public:
    explicit SegmentLines(ProgramOutput& out) : out_(out) {}
    Status Add(const Segment& s) override {
        line_.clear();
        AppendShortest(line_, s.Start.X);
        line_ += ' ';
        AppendShortest(line_, s.Start.Y);
        line_ += ' ';
        AppendShortest(line_, s.End.X);
        line_ += ' ';
        AppendShortest(line_, s.End.Y);
        line_ += '\n';
        const Status written = out_.Write(line_);
        failed_ = !written;
        return written;
    }
    bool Failed() const { return failed_; }

  private:
    ProgramOutput& out_;
    std::string line_;
    bool failed_ = false;
};

}  // namespace

std::size_t StreamProgram(const Job& job, const std::vector<Plate>& plates, ProgramOutput& out) {
    Check(out.Write(job.header));
    bool outputFailed = false;
    StreamingBody body(job.params, job.depths, [&out, &outputFailed](std::string_view text) {
        const Status written = out.Write(text);
        outputFailed = !written;
        return written;
    });
    // The writer's failures under its heading; the output's as they are.
    auto heading = [&body, &outputFailed]() -> std::optional<std::string> {
        if (outputFailed)
            return std::string();
        if (body.Failed())
            return kBodyHeading;
        return std::nullopt;
    };
    for (const Plate& plate : plates) {
        if (!plate.comment.empty())
            Check(body.Interject(plate.comment), heading().value_or(kBodyHeading));
        LayOutPlate(job, plate, body, heading);
    }
    const Status finished = body.Finish();
    Check(finished, heading().value_or(kBodyHeading));
    Check(out.Write(job.footer));
    Check(out.Write("\r\n"));
    return body.Segments();
}

SegmentList LayOutPlates(const Job& job, const std::vector<Plate>& plates) {
    SegmentList segments;
    ResetToSpare(segments);
    SegmentListSink collect(segments);
    for (const Plate& plate : plates)
        LayOutPlate(job, plate, collect, [] { return std::optional<std::string>(); });
    return segments;
}

Toolpath MakeToolpath(const Job& job, const SegmentList& segments) {
    Result<Toolpath> toolpath = job.shortest ? ShortestToolpath(segments) : DrawnToolpath(segments);
    Check(toolpath, kBodyHeading);
    toolpath.Value().Depths = job.depths;
    return std::move(toolpath).Value();
}

void WriteProgram(const Job& job, const SegmentList& segments, const Toolpath& toolpath,
                  ProgramOutput& out) {
    Check(out.Write(job.header));
    std::string text;
    BodyWriter writer(job.params, segments, toolpath.Depths, text);
    for (const Chain& chain : toolpath.Chains) {
        Check(writer.WriteChain(chain), kBodyHeading);
        Check(out.Write(text));
        text.clear();
    }
    Check(writer.Finish(), kBodyHeading);
    Check(out.Write(text));
    Check(out.Write(job.footer));
    Check(out.Write("\r\n"));
}

void StreamSegmentLines(const Job& job, const std::vector<Plate>& plates, ProgramOutput& out) {
    SegmentLines lines(out);
    for (const Plate& plate : plates)
        LayOutPlate(job, plate, lines, [&lines] {
            return lines.Failed() ? std::optional<std::string>("") : std::nullopt;
        });
}

void WriteExport(const Job& job, const SegmentList& segments, const Toolpath& toolpath,
                 const std::string& path, bool svg) {
    const std::vector<std::vector<Point3D>> chains = ChainPointLists(segments, toolpath);
    const Result<std::string> drawing =
        svg ? DrawingToSvg(chains, job.exportOptions) : DrawingToDxf(chains, job.exportOptions);
    Check(drawing, path + ": ");
    Check(WriteFileAtomically(path, drawing.Value()));
}

void PrintStatistics(const Job& job, const SegmentList& segments, const Toolpath& toolpath,
                     std::ostream& err) {
    const Result<ToolpathStatistics> statistics =
        ComputeStatistics(job.params, segments, toolpath, job.rapidRate);
    Check(statistics, kBodyHeading);
    const Result<std::vector<std::string>> lines = StatisticsLines(statistics.Value());
    Check(lines, kBodyHeading);
    for (const std::string& line : lines.Value())
        err << line << '\n';
}

void PrintPreflight(const Job& job, std::size_t strokes, std::ostream& err) {
    PreflightInput input;
    input.FontLoaded = true;
    input.Strokes = strokes;
    input.Params = job.params;
    input.Height = job.height;
    input.Text = job.utf8Text;
    input.Source = &job.font;
    for (const PreflightFinding& finding : PreflightFindings(input))
        err << "warning: " << finding.Text << '\n';
}
