#include "cli/Conversion.h"

#include <functional>
#include <optional>

#include "base/LengthUnit.h"
#include "base/Numbers.h"
#include "export/Dxf.h"
#include "export/Svg.h"
#include "font/Layout.h"
#include "font/RotatingSink.h"
#include "font/Rotation.h"
#include "gcode/BodyWriter.h"
#include "gcode/GCodeBody.h"
#include "gcode/Preflight.h"
#include "gcode/ProgramUnit.h"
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

// A character file is read for every plate before the first byte goes
// out, so that a broken glyph fails a stream before it starts, not part way
// through. An outline font's outlines need no such check: the SVG reader
// refuses numbers out of range and TrueType outlines hold whole numbers.
void CheckGlyphs(const Job& job, const std::vector<Plate>& plates) {
    const GlyphTable* table = job.font.Table();
    if (table == nullptr)
        return;
    for (const Plate& plate : plates)
        Check(CheckGlyphsOf(plate.text, *table), kLayoutHeading);
}

// Writes each segment as a line; a failure of the output is the output's.
class SegmentLines : public SegmentSink {
  public:
    explicit SegmentLines(ProgramOutput& out) : out_(out) {}
    Status Add(const Segment& s) override {
        line_.clear();
        AppendShortestDecimal(line_, s.Start.X);
        line_ += ' ';
        AppendShortestDecimal(line_, s.Start.Y);
        line_ += ' ';
        AppendShortestDecimal(line_, s.End.X);
        line_ += ' ';
        AppendShortestDecimal(line_, s.End.Y);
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

// Passes segments on and notes how far from the origin they reach.
class ReachingSink : public SegmentSink {
  public:
    ReachingSink(SegmentSink& next, DrawingReach& reach) : next_(next), reach_(reach) {}
    Status Add(const Segment& s) override {
        Widen(reach_, s);
        return next_.Add(s);
    }

  private:
    SegmentSink& next_;
    DrawingReach& reach_;
};

}  // namespace

std::size_t StreamProgram(const Job& job, const std::vector<Plate>& plates, ProgramOutput& out,
                          DrawingReach& reach) {
    CheckGlyphs(job, plates);
    Check(out.Write(job.header));
    bool outputFailed = false;
    StreamingBody streaming(job.params, job.depths, [&out, &outputFailed](std::string_view text) {
        const Status written = out.Write(text);
        outputFailed = !written;
        return written;
    });
    ReachingSink body(streaming, reach);
    // The writer's failures under its heading; the output's as they are.
    auto heading = [&streaming, &outputFailed]() -> std::optional<std::string> {
        if (outputFailed)
            return std::string();
        if (streaming.Failed())
            return kBodyHeading;
        return std::nullopt;
    };
    for (const Plate& plate : plates) {
        if (!plate.comment.empty())
            Check(streaming.Interject(plate.comment), heading().value_or(kBodyHeading));
        LayOutPlate(job, plate, body, heading);
    }
    const Status finished = streaming.Finish();
    Check(finished, heading().value_or(kBodyHeading));
    Check(out.Write(job.footer));
    Check(out.Write("\r\n"));
    return streaming.Segments();
}

SegmentList LayOutPlates(const Job& job, const std::vector<Plate>& plates,
                         std::vector<PlateSpan>* spans) {
    SegmentList segments;
    ResetToSpare(segments);
    SegmentListSink collect(segments);
    for (std::size_t i = 0; i < plates.size(); ++i) {
        const std::size_t first = RealSegmentCount(segments);
        LayOutPlate(job, plates[i], collect, [] { return std::optional<std::string>(); });
        if (spans != nullptr) {
            spans->push_back(
                {static_cast<std::int64_t>(i), first, RealSegmentCount(segments) - first});
        }
    }
    return segments;
}

Toolpath MakeToolpath(const Job& job, const SegmentList& segments) {
    const std::size_t passes = job.depths.empty() ? 1 : job.depths.size();
    Result<Toolpath> toolpath =
        job.shortest ? ShortestToolpath(segments, passes) : DrawnToolpath(segments);
    Check(toolpath, kBodyHeading);
    toolpath.Value().Depths = job.depths;
    return std::move(toolpath).Value();
}

void WriteProgram(const Job& job, const SegmentList& segments, const Toolpath& toolpath,
                  ProgramOutput& out) {
    // One plate without a comment: the chains in the toolpath's order.
    const GridPlan whole{toolpath, {0}, {0, toolpath.Chains.size()}};
    WriteGridProgram(job, segments, {Plate{}}, whole, out);
}

void WriteGridProgram(const Job& job, const SegmentList& segments, const std::vector<Plate>& plates,
                      const GridPlan& plan, ProgramOutput& out) {
    Check(out.Write(job.header));
    std::string text;
    BodyWriter writer(job.params, segments, plan.Path.Depths, text);
    for (std::size_t i = 0; i < plan.Plates.size(); ++i) {
        text += plates[plan.Plates[i]].comment;
        for (std::size_t c = plan.FirstChain[i]; c < plan.FirstChain[i + 1]; ++c) {
            Check(writer.WriteChain(plan.Path.Chains[c]), kBodyHeading);
            Check(out.Write(text));
            text.clear();
        }
    }
    Check(writer.Finish(), kBodyHeading);
    Check(out.Write(text));
    Check(out.Write(job.footer));
    Check(out.Write("\r\n"));
}

void StreamSegmentLines(const Job& job, const std::vector<Plate>& plates, ProgramOutput& out) {
    CheckGlyphs(job, plates);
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
    // The lengths are in the program's unit, which its header names.
    const Result<std::vector<std::string>> lines = StatisticsLines(
        statistics.Value(), ProgramUnitOf(job.header) == LengthUnit::Inches ? "in" : "mm");
    Check(lines, kBodyHeading);
    for (const std::string& line : lines.Value())
        err << line << '\n';
}

PreflightInput JobPreflight(const Job& job, std::string_view utf8Text, std::size_t strokes,
                            DrawingReach reach) {
    return JobPreflight(job, utf8Text, strokes, reach, reach);
}

PreflightInput JobPreflight(const Job& job, std::string_view utf8Text, std::size_t strokes,
                            DrawingReach reach, const DrawingReach& plate) {
    PreflightInput input;
    input.PlateWidth = plate.Width();
    input.PlateHeight = plate.Height();
    input.FontLoaded = true;
    input.Strokes = strokes;
    input.Params = job.params;
    input.Height = job.height;
    input.Text = utf8Text;
    input.Glyphs = job.font.Table();
    input.Source = &job.font;
    input.Header = job.header;
    input.Footer = job.footer;
    input.ReachX = reach.X;
    input.ReachY = reach.Y;
    input.Layout = job.layout;
    return input;
}

void PrintFindings(const std::vector<PreflightFinding>& findings, std::ostream& err) {
    for (const PreflightFinding& finding : findings)
        err << "warning: " << finding.Text << '\n';
}

void RefuseUnderStrict(const Job& job, const std::vector<PreflightFinding>& findings,
                       std::ostream& err) {
    if (!job.strict || findings.empty())
        return;
    PrintFindings(findings, err);
    throw StrictRefusal("--strict: there are warnings, so nothing was written");
}
