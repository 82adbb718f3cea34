/*
 * Wraps each engine step for the command line: the step is called on the job's work, and any
 * Result or StepFailure that reports a failure becomes a CommandFailure carrying the line to
 * print, under a heading for its stage. Callers then chain plain calls; laying out, building the
 * toolpath, writing the program or drawing, and printing statistics or findings happen in whatever
 * order the caller makes them.
 */
#include "cli/Conversion.h"

#include <algorithm>
#include <optional>

#include "base/Numbers.h"
#include "font/Layout.h"
#include "gcode/GCodeBody.h"
#include "job/Carve.h"
#include "job/CarveLetters.h"
#include "job/Check.h"
#include "job/LayOut.h"
#include "job/Plan.h"
#include "job/Program.h"
#include "job/Report.h"
#include "platform/OutputFile.h"
#include "toolpath/ShortestTravel.h"

namespace {

// The heading is prefixed as given, so callers supply their own separator, as a path followed by
// ": ".
template <class T>
void Check(const Result<T>& result, const std::string& heading = {}) {
    if (!result)
        throw CommandFailure(heading + result.Error().Description);
}

const std::string kLayoutHeading(kStringToGeometryFailureHeading);
// The body heading gets a space added here; the layout heading is used as it is.
const std::string kBodyHeading = std::string(kGeometryToGCodeFailureHeading) + " ";
const std::string kTurnHeading = "cannot turn the text: ";

// A step's failure as the command line words it: under the heading of the
// stage it came from; the output's as it is.
void Check(const std::optional<StepFailure>& failure) {
    if (!failure)
        return;
    switch (failure->Stage) {
        case JobStage::Layout:
            throw CommandFailure(kLayoutHeading + failure->Description);
        case JobStage::Turn:
            throw CommandFailure(kTurnHeading + failure->Description);
        case JobStage::Body:
            throw CommandFailure(kBodyHeading + failure->Description);
        case JobStage::Output:
            throw CommandFailure(failure->Description);
    }
}

// Writes each segment as a line; a failure of the output is the output's.
class SegmentLines : public SegmentSink {
  public:
    explicit SegmentLines(ProgramOutput& out) : out_(out) {}
    // The line buffer is reused for each segment; the flag is set on every call, so it shows the
    // last write's outcome.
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
    // Returned by reference so a caller can keep its address and see the flag change while
    // segments are added.
    const bool& Failed() const { return failed_; }

  private:
    ProgramOutput& out_;
    std::string line_;
    bool failed_ = false;
};

}  // namespace

std::size_t StreamProgram(const CommandJob& job, const std::vector<Plate>& plates,
                          ProgramOutput& out, DrawingReach& reach) {
    std::size_t strokes = 0;
    // The engine counts the segments cut into `strokes`, which is returned; the reach is filled in
    // place.
    Check(StreamProgram(job.Work, plates, out, reach, strokes));
    return strokes;
}

SegmentList LayOutPlates(const CommandJob& job, const std::vector<Plate>& plates,
                         std::vector<PlateSpan>* spans) {
    SegmentList segments;
    Check(LayOutPlates(job.Work, plates, segments, spans));
    return segments;
}

Toolpath MakeToolpath(const CommandJob& job, const SegmentList& segments) {
    // One pass per depth, at least one: three depths give 3 passes. Only the shortest-travel
    // toolpath takes the count; the depths are set on either kind afterwards.
    const std::size_t passes = job.Depths.empty() ? 1 : job.Depths.size();
    Result<Toolpath> toolpath = job.Work.Toolpath.ShortestTravel
                                    ? ShortestToolpath(segments, passes)
                                    : DrawnToolpath(segments);
    Check(toolpath, kBodyHeading);
    toolpath.Value().Depths = job.Depths;
    return std::move(toolpath).Value();
}

void WriteProgram(const CommandJob& job, const SegmentList& segments, const Toolpath& toolpath,
                  ProgramOutput& out) {
    Check(WriteProgram(job.Work, segments, toolpath, out));
}

void WriteGridProgram(const CommandJob& job, const SegmentList& segments,
                      const std::vector<Plate>& plates, const GridPlan& plan, ProgramOutput& out) {
    Check(WriteGridProgram(job.Work, segments, plates, plan, out));
}

void StreamSegmentLines(const CommandJob& job, const std::vector<Plate>& plates,
                        ProgramOutput& out) {
    // Every plate's glyphs are checked before any line is written, then each plate is laid out
    // straight into the line sink, which is handed the address of its own failure flag.
    Check(CheckGlyphs(job.Work, plates));
    SegmentLines lines(out);
    for (const Plate& plate : plates)
        Check(LayOutPlate(job.Work, plate, lines, &lines.Failed()));
}

void WriteExport(const CommandJob& job, const SegmentList& segments, const Toolpath& toolpath,
                 const std::string& path, bool svg) {
    // A failure to build the drawing is headed by the file's path; the file is written only once
    // the whole drawing is built.
    const Result<std::string> drawing =
        ExportText(job.Work, segments, toolpath, svg ? DrawingKind::Svg : DrawingKind::Dxf);
    Check(drawing, path + ": ");
    Check(WriteFileAtomically(path, drawing.Value()));
}

void PrintStatistics(const CommandJob& job, const SegmentList& segments, const Toolpath& toolpath,
                     std::ostream& err) {
    const Result<std::vector<std::string>> lines = JobStatisticsLines(job.Work, segments, toolpath);
    // A failure to build the statistics comes under the body heading; lines go to err only after
    // all of them are built.
    Check(lines, kBodyHeading);
    for (const std::string& line : lines.Value())
        err << line << '\n';
}

PreflightInput JobPreflight(const CommandJob& job, std::string_view utf8Text, std::size_t strokes,
                            DrawingReach reach) {
    // With one plate, the drawing's reach is also the plate's box.
    return JobPreflight(job.Work, utf8Text, strokes, reach, reach);
}

PreflightInput JobPreflight(const CommandJob& job, std::string_view utf8Text, std::size_t strokes,
                            DrawingReach reach, const DrawingReach& plate) {
    return JobPreflight(job.Work, utf8Text, strokes, reach, plate);
}

void PrintFindings(const std::vector<PreflightFinding>& findings, std::ostream& err) {
    for (const PreflightFinding& finding : findings)
        err << "warning: " << finding.Text << '\n';
}

void RefuseUnderStrict(const CommandJob& job, const std::vector<PreflightFinding>& findings,
                       std::ostream& err) {
    // Without --strict, or with nothing found, this does nothing and the caller prints the
    // findings; here they are printed first because the StrictRefusal handler prints only its own
    // message.
    if (!job.Strict || findings.empty())
        return;
    PrintFindings(findings, err);
    throw StrictRefusal("--strict: there are warnings, so nothing was written");
}

std::vector<CarvePath> CarvePlates(const CommandJob& job, const std::vector<Plate>& plates) {
    std::vector<CarvePath> paths;
    // CarveLetters is handed in as the carver.
    Check(CarvePlates(job.Work, plates, CarveLetters, paths));
    return paths;
}

void WriteCarveProgram(const CommandJob& job, const std::vector<CarvePath>& paths,
                       ProgramOutput& out) {
    Check(WriteCarveProgram(job.Work, paths, out));
}

void PrintCarveStatistics(const CommandJob& job, const std::vector<CarvePath>& paths,
                          std::ostream& err) {
    const Result<std::vector<std::string>> lines = CarveStatisticsLines(job.Work, paths);
    // As for PrintStatistics, a failure comes under the body heading.
    Check(lines, kBodyHeading);
    for (const std::string& line : lines.Value())
        err << line << '\n';
}

CarvedPlates CarveEachPlate(const CommandJob& job, const std::vector<Plate>& plates) {
    CarvedPlates carved;
    // The plate-by-plate carve with the same carver, filled into `carved`.
    Check(CarveEachPlate(job.Work, plates, CarveLetters, carved));
    return carved;
}

void WriteCarveGridProgram(const CommandJob& job, const std::vector<Plate>& plates,
                           const CarvedPlates& carved, ProgramOutput& out) {
    Check(WriteCarveGridProgram(job.Work, plates, carved, out));
}

void WriteCarveExport(const CommandJob& job, const CarvedPlates& carved, const std::string& path,
                      bool svg) {
    const Result<std::string> drawing = CarveExportText(job.Work, carved, svg);
    Check(drawing, path + ": ");
    Check(WriteFileAtomically(path, drawing.Value()));
}

PreflightInput CarvePreflight(const CommandJob& job, const std::vector<CarvePath>& paths) {
    return CarvePreflightInput(job.Work, paths);
}

PreflightInput CarvePreflight(const CommandJob& job, const std::vector<CarvePath>& paths,
                              std::size_t first, std::size_t last, std::string_view utf8Text) {
    return CarvePreflightInput(job.Work, paths, first, last, utf8Text);
}
