/*
 * Runs the V-carve side of a job. The plates are laid out as closed outlines and turned about
 * their anchors, then carved once per pass depth through the given Carver. The resulting paths
 * feed the program writer, the drawing export, the statistics and the pre-flight input.
 * CarvePlates does the core work. CarveEachPlate calls it once per plate and records where each
 * plate's paths begin, and WriteCarveGridProgram and the ranged CarvePreflightInput read those
 * ranges. Failures come back as a StepFailure tagged with the stage that failed, and allocation
 * failure is turned into a message where it is caught.
 */
#include "job/Carve.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <new>
#include <string>

#include "export/Dxf.h"
#include "export/Svg.h"
#include "font/Layout.h"
#include "font/Rotation.h"
#include "gcode/CarveBody.h"
#include "gcode/Preflight.h"
#include "gcode/ProgramUnit.h"
#include "job/Check.h"
#include "toolpath/PassDepths.h"

std::optional<StepFailure> LayOutCarvePlate(const Job& job, const Plate& plate,
                                            std::vector<CarveShape>& shapes,
                                            std::vector<char32_t>* characters) {
    // The layout call sits outside the try below, so only the turning and moving loop is covered
    // by the bad_alloc handler.
    Result<std::vector<CarveShape>> laid =
        LayOutClosedOutlines(plate.Text, job.Placement.Height, plate.Anchor.X, plate.Anchor.Y,
                             job.Layout, job.TextFont, characters);
    if (!laid)
        return StepFailure{JobStage::Layout, laid.Error().Description};
    try {
        for (CarveShape& shape : laid.Value()) {
            for (CarveContour& contour : shape) {
                for (CarveVertex& v : contour) {
                    // Z goes in as 0 and is dropped again: only each vertex's X and Y are turned,
                    // about the plate's anchor by the placement angle.
                    const Result<Point3D> turned =
                        RotatePoint(plate.Anchor, {v.X, v.Y, 0.0}, job.Placement.Angle);
                    if (!turned)
                        return StepFailure{JobStage::Turn, turned.Error().Description};
                    v.X = turned.Value().X;
                    v.Y = turned.Value().Y;
                }
            }
            // A shape is moved into `shapes` only once every one of its vertices is turned, so no
            // shape is appended half turned.
            shapes.push_back(std::move(shape));
        }
    } catch (const std::bad_alloc&) {
        return StepFailure{JobStage::Layout, "Out of memory: the text is too long to lay out"};
    }
    return std::nullopt;
}

VCarveOptions CarveOptionsAt(const Job& job, double zDepth) {
    VCarveOptions options = job.Cut.Bit;
    // MaxDepth is positive downward. A zDepth of -1.5 gives 1.5, while 0 or any positive Z gives
    // 0, which the header reads as no limit but the bit's.
    options.MaxDepth = zDepth < 0.0 ? -zDepth : 0.0;
    options.Tolerance = job.Layout.ChordTolerance;
    return options;
}

Result<std::vector<double>> CarveDepths(const Job& job) {
    // A rejected Z depth or pass depth surfaces in CarvePlates as a Body-stage failure.
    return PassDepths(job.Params.ZDepth, job.Toolpath.PassDepth);
}

std::optional<StepFailure> CarvePlates(const Job& job, const std::vector<Plate>& plates,
                                       const Carver& carve, std::vector<CarvePath>& paths,
                                       CarveFigures* figures) {
    // Depths are worked out before any layout, so a bad pass setting fails before the text is laid
    // out.
    const Result<std::vector<double>> depths = CarveDepths(job);
    if (!depths)
        return StepFailure{JobStage::Body, depths.Error().Description};
    // All plates' letters go into one list and are carved together in each pass. Characters are
    // gathered only when figures are wanted.
    std::vector<CarveShape> letters;
    std::vector<char32_t> characters;
    for (const Plate& plate : plates) {
        if (std::optional<StepFailure> failure =
                LayOutCarvePlate(job, plate, letters, figures != nullptr ? &characters : nullptr))
            return failure;
    }
    // Cleared only after every plate has laid out. A layout or depth failure leaves the caller's
    // paths untouched, but a carve failure leaves them holding the passes carved before it.
    paths.clear();
    for (const double depth : depths.Value()) {
        // Each depth is a complete carve of all the letters, in the order CarveDepths gives the
        // depths.
        Result<VCarveResult> carved = carve(letters, CarveOptionsAt(job, depth));
        if (!carved)
            return StepFailure{JobStage::Body, carved.Error().Description};
        VCarveResult& result = carved.Value();
        for (CarvePath& path : result.Paths)
            paths.push_back(std::move(path));
        // The passes go deeper one after another: the last one's figures
        // are the carve's.
        if (figures != nullptr) {
            *figures = CarveFigures{std::move(result.CarvedArea),
                                    result.RegionArea,
                                    result.FlatArea,
                                    std::move(result.LargestInscribed),
                                    std::move(result.DeepestCut),
                                    characters};
        }
    }
    return std::nullopt;
}

std::optional<StepFailure> CarveEachPlate(const Job& job, const std::vector<Plate>& plates,
                                          const Carver& carve, CarvedPlates& carved) {
    // Reset first, so on failure `carved` holds only the plates finished before the failing one.
    carved = CarvedPlates{};
    std::vector<CarvePath> paths;
    for (const Plate& plate : plates) {
        CarveFigures figures;
        // The `paths` buffer is reused: CarvePlates clears it after layout, so each round it holds
        // only this plate's paths.
        if (std::optional<StepFailure> failure = CarvePlates(job, {plate}, carve, paths, &figures))
            return failure;
        // Taken before the insert, so the current size is the index where this plate's paths
        // begin.
        carved.FirstPath.push_back(carved.Paths.size());
        carved.Paths.insert(carved.Paths.end(), std::make_move_iterator(paths.begin()),
                            std::make_move_iterator(paths.end()));
        carved.Figures.push_back(std::move(figures));
    }
    // Plates of 3 and 2 paths give FirstPath 0, 3, 5; this closing entry ends the last plate's
    // range.
    carved.FirstPath.push_back(carved.Paths.size());
    return std::nullopt;
}

std::vector<PreflightFinding> CarveFindings(const Job& job, const CarveFigures& figures) {
    std::vector<PreflightFinding> findings;
    // 0.05 mm is the shallowest cut that still shows.
    const double shallowest = ProgramUnitOf(job.Header) == LengthUnit::Inches ? 0.05 / 25.4 : 0.05;
    // With a chord tolerance of 0.01, a letter whose widest inscribed circle is under 0.04 counts
    // as too small.
    const double narrowest = 4.0 * job.Layout.ChordTolerance;
    std::size_t tooSmall = 0;
    // Each character once, in the order the text has them.
    std::vector<char32_t> named;
    // A letter without a DeepestCut entry counts as depth 0 and so as too small. Because the test
    // is negated, a NaN in either figure also counts as too small.
    for (std::size_t i = 0; i < figures.LargestInscribed.size(); ++i) {
        const double deepest = i < figures.DeepestCut.size() ? figures.DeepestCut[i] : 0.0;
        if (!(figures.LargestInscribed[i] < narrowest || deepest < shallowest))
            continue;
        ++tooSmall;
        // Letters past the end of Characters are counted but not named, and a repeated character
        // is named once.
        if (i < figures.Characters.size() &&
            std::find(named.begin(), named.end(), figures.Characters[i]) == named.end())
            named.push_back(figures.Characters[i]);
    }
    if (tooSmall > 0) {
        std::string which;
        // The first name is preceded by " (" and each later one by ", ". The closing parenthesis
        // follows only when something was named.
        for (std::size_t i = 0; i < named.size(); ++i)
            which += (i == 0 ? " (" : ", ") + QuotedCharacter(named[i]);
        if (!named.empty())
            which += ")";
        // One letter reads "1 letter is", and three read "3 letters are".
        findings.push_back({(tooSmall == 1 ? std::string("1 letter is")
                                           : std::to_string(tooSmall) + " letters are") +
                            " too small to V-carve" + which +
                            ": the widest circle inside is under four tolerances across "
                            "or the cut is shallower than 0.05 mm; set the text larger"});
    }
    // A positive RegionArea guards the division. A flat area of 60 over 100 reports 60 %, while
    // exactly half is not reported.
    if (figures.RegionArea > 0.0 && figures.FlatArea > 0.5 * figures.RegionArea) {
        findings.push_back(
            {"the flat floor is " +
             std::to_string(
                 static_cast<int>(std::lround(100.0 * figures.FlatArea / figures.RegionArea))) +
             " % of the letters' area: a flat end mill would clear it better than the V-bit"});
    }
    return findings;
}

std::optional<StepFailure> WriteCarveProgram(const Job& job, const std::vector<CarvePath>& paths,
                                             ProgramOutput& out) {
    const Result<std::string> body = BuildCarveBody(job.Params, paths);
    if (!body)
        return StepFailure{JobStage::Body, body.Error().Description};
    // Header, body, footer and a final CR LF are written in that order. The first write that fails
    // stops the rest, leaving the earlier parts already written.
    for (const std::string_view part :
         {std::string_view(job.Header), std::string_view(body.Value()),
          std::string_view(job.Footer), std::string_view("\r\n")}) {
        if (const Status written = out.Write(part); !written)
            return StepFailure{JobStage::Output, written.Error().Description};
    }
    return std::nullopt;
}

std::optional<StepFailure> WriteCarveGridProgram(const Job& job, const std::vector<Plate>& plates,
                                                 const CarvedPlates& carved, ProgramOutput& out) {
    std::vector<CarvePlateStart> starts;
    // Only plate starts are passed. With FirstPath as CarveEachPlate builds it, one entry longer
    // than the plates, its end entry is never used.
    for (std::size_t i = 0; i < plates.size() && i < carved.FirstPath.size(); ++i)
        starts.push_back({carved.FirstPath[i], plates[i].Comment});
    const Result<std::string> body = BuildCarveBody(job.Params, carved.Paths, starts);
    if (!body)
        return StepFailure{JobStage::Body, body.Error().Description};
    for (const std::string_view part :
         {std::string_view(job.Header), std::string_view(body.Value()),
          std::string_view(job.Footer), std::string_view("\r\n")}) {
        if (const Status written = out.Write(part); !written)
            return StepFailure{JobStage::Output, written.Error().Description};
    }
    return std::nullopt;
}

Result<std::string> CarveExportText(const Job& job, const CarvedPlates& carved, bool svg) {
    try {
        std::vector<std::vector<Point3D>> lines;
        // SVG draws the carved-area outlines from each plate's figures and ignores the paths. DXF
        // uses the paths and ignores the figures.
        if (svg) {
            for (const CarveFigures& figures : carved.Figures) {
                for (const CarveContour& contour : figures.CarvedArea) {
                    std::vector<Point3D>& line = lines.emplace_back();
                    line.reserve(contour.size());
                    for (const CarveVertex& v : contour)
                        line.push_back({v.X, v.Y, 0.0});
                }
            }
            return AreaToSvg(lines, job.Export);
        }
        lines.reserve(carved.Paths.size());
        for (const CarvePath& path : carved.Paths)
            lines.push_back(path.Points);
        return DrawingToDxf3D(lines, job.Export);
    } catch (const std::bad_alloc&) {
        return Failure{"Out of memory: the drawing is too large"};
    }
}

Result<std::vector<std::string>> CarveStatisticsLines(const Job& job,
                                                      const std::vector<CarvePath>& paths) {
    const Result<ToolpathStatistics> statistics =
        ComputeCarveStatistics(job.Params, paths, job.Toolpath.RapidRate);
    if (!statistics)
        return statistics.Error();
    return StatisticsLines(statistics.Value(),
                           ProgramUnitOf(job.Header) == LengthUnit::Inches ? "in" : "mm");
}

PreflightInput CarvePreflightInput(const Job& job, const std::vector<CarvePath>& paths) {
    // The whole drawing counted as one plate: every path is its own, so the reach and the plate
    // box come out the same.
    return CarvePreflightInput(job, paths, 0, paths.size(), job.Utf8Text);
}

PreflightInput CarvePreflightInput(const Job& job, const std::vector<CarvePath>& paths,
                                   std::size_t first, std::size_t last, std::string_view utf8Text) {
    DrawingReach reach;
    DrawingReach plate;
    std::size_t moves = 0;
    double deepest = 0.0;
    bool any = false;
    // Every path widens the grid's reach. Only paths in first to last (exclusive) widen the plate
    // box, count moves and set the depth.
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const CarvePath& path = paths[i];
        const bool own = i >= first && i < last;
        for (std::size_t k = 0; k < path.Points.size(); ++k) {
            const Point3D& p = path.Points[k];
            // A path's first point is passed as a zero-length move at that point. Z is flattened
            // to 0 because only the X and Y reach is measured.
            const Point3D& from = k == 0 ? p : path.Points[k - 1];
            const Segment move{{from.X, from.Y, 0.0}, {p.X, p.Y, 0.0}};
            Widen(reach, move);
            if (!own)
                continue;
            Widen(plate, move);
            // Keeps the lowest Z among the plate's points, seeded from the first point instead of
            // from 0.
            deepest = any ? std::min(deepest, p.Z) : p.Z;
            any = true;
        }
        if (own)
            moves += path.Points.size() > 1 ? path.Points.size() - 1 : 0;
    }
    PreflightInput input = JobPreflight(job, utf8Text, moves, reach, plate);
    // With no points of its own, the plate keeps the job's Z depth.
    if (any)
        input.Params.ZDepth = deepest;
    return input;
}
