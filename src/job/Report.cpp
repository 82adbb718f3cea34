/*
 * Reports on a planned job: statistics from ComputeStatistics with the job's rapid rate, the same
 * statistics as lines in the header's unit, and the toolpath's chains exported as DXF or SVG.
 */
#include "job/Report.h"

#include "export/Dxf.h"
#include "export/Svg.h"
#include "gcode/ProgramUnit.h"
#include "toolpath/ToolpathDrawing.h"

Result<ToolpathStatistics> JobStatistics(const Job& job, const SegmentList& segments,
                                         const Toolpath& toolpath) {
    return ComputeStatistics(job.Params, segments, toolpath, job.Toolpath.RapidRate);
}

Result<std::vector<std::string>> JobStatisticsLines(const Job& job, const SegmentList& segments,
                                                    const Toolpath& toolpath) {
    const Result<ToolpathStatistics> statistics = JobStatistics(job, segments, toolpath);
    if (!statistics)
        return statistics.Error();
    // A header naming any unit other than inches is labelled "mm".
    return StatisticsLines(statistics.Value(),
                           ProgramUnitOf(job.Header) == LengthUnit::Inches ? "in" : "mm");
}

Result<std::string> ExportText(const Job& job, const SegmentList& segments,
                               const Toolpath& toolpath, DrawingKind kind,
                               std::size_t* chainCount) {
    // The count reported is the size of the same chain list that is exported, so it matches the
    // chains drawn.
    const std::vector<std::vector<Point3D>> chains = ChainPointLists(segments, toolpath);
    if (chainCount != nullptr)
        *chainCount = chains.size();
    return kind == DrawingKind::Dxf ? DrawingToDxf(chains, job.Export)
                                    : DrawingToSvg(chains, job.Export);
}
