#include "job/Carve.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "font/Layout.h"
#include "font/Rotation.h"
#include "gcode/CarveBody.h"
#include "gcode/ProgramUnit.h"
#include "job/Check.h"
#include "toolpath/PassDepths.h"

std::optional<StepFailure> LayOutCarvePlate(const Job& job, const Plate& plate,
                                            std::vector<CarveShape>& shapes) {
    Result<std::vector<CarveShape>> laid = LayOutClosedOutlines(
        plate.Text, job.Placement.Height, plate.Anchor.X, plate.Anchor.Y, job.Layout, job.TextFont);
    if (!laid)
        return StepFailure{JobStage::Layout, laid.Error().Description};
    try {
        for (CarveShape& shape : laid.Value()) {
            for (CarveContour& contour : shape) {
                for (CarveVertex& v : contour) {
                    const Result<Point3D> turned =
                        RotatePoint(plate.Anchor, {v.X, v.Y, 0.0}, job.Placement.Angle);
                    if (!turned)
                        return StepFailure{JobStage::Turn, turned.Error().Description};
                    v.X = turned.Value().X;
                    v.Y = turned.Value().Y;
                }
            }
            shapes.push_back(std::move(shape));
        }
    } catch (const std::bad_alloc&) {
        return StepFailure{JobStage::Layout, "Out of memory: the text is too long to lay out"};
    }
    return std::nullopt;
}

VCarveOptions CarveOptionsAt(const Job& job, double zDepth) {
    VCarveOptions options = job.Cut.Bit;
    options.MaxDepth = zDepth < 0.0 ? -zDepth : 0.0;
    options.Tolerance = job.Layout.ChordTolerance;
    return options;
}

Result<std::vector<double>> CarveDepths(const Job& job) {
    return PassDepths(job.Params.ZDepth, job.Toolpath.PassDepth);
}

std::optional<StepFailure> CarvePlates(const Job& job, const std::vector<Plate>& plates,
                                       const Carver& carve, std::vector<CarvePath>& paths) {
    const Result<std::vector<double>> depths = CarveDepths(job);
    if (!depths)
        return StepFailure{JobStage::Body, depths.Error().Description};
    std::vector<CarveShape> letters;
    for (const Plate& plate : plates) {
        if (std::optional<StepFailure> failure = LayOutCarvePlate(job, plate, letters))
            return failure;
    }
    paths.clear();
    for (const double depth : depths.Value()) {
        Result<VCarveResult> carved = carve(letters, CarveOptionsAt(job, depth));
        if (!carved)
            return StepFailure{JobStage::Body, carved.Error().Description};
        for (CarvePath& path : carved.Value().Paths)
            paths.push_back(std::move(path));
    }
    return std::nullopt;
}

std::optional<StepFailure> WriteCarveProgram(const Job& job, const std::vector<CarvePath>& paths,
                                             ProgramOutput& out) {
    const Result<std::string> body = BuildCarveBody(job.Params, paths);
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
    DrawingReach reach;
    std::size_t moves = 0;
    double deepest = 0.0;
    bool any = false;
    for (const CarvePath& path : paths) {
        for (std::size_t k = 0; k < path.Points.size(); ++k) {
            const Point3D& p = path.Points[k];
            const Point3D& from = k == 0 ? p : path.Points[k - 1];
            Widen(reach, Segment{{from.X, from.Y, 0.0}, {p.X, p.Y, 0.0}});
            deepest = any ? std::min(deepest, p.Z) : p.Z;
            any = true;
        }
        moves += path.Points.size() > 1 ? path.Points.size() - 1 : 0;
    }
    PreflightInput input = JobPreflight(job, job.Utf8Text, moves, reach, reach);
    if (any)
        input.Params.ZDepth = deepest;
    return input;
}
