#pragma once

#include <string>
#include <vector>

#include "base/Result.h"
#include "geometry/SegmentList.h"
#include "job/Job.h"
#include "toolpath/Statistics.h"
#include "toolpath/Toolpath.h"

// What the program's moves add up to: plunges, lengths and time.
Result<ToolpathStatistics> JobStatistics(const Job& job, const SegmentList& segments,
                                         const Toolpath& toolpath);

// The same as lines ("plunges ...", "passes ..."), lengths in the program's
// unit, which its header names.
Result<std::vector<std::string>> JobStatisticsLines(const Job& job, const SegmentList& segments,
                                                    const Toolpath& toolpath);

enum class DrawingKind { Svg, Dxf };

// The drawing as SVG or DXF, in the toolpath's chains, with the job's export
// options. `chainCount`, when given, takes the number of chains drawn.
Result<std::string> ExportText(const Job& job, const SegmentList& segments,
                               const Toolpath& toolpath, DrawingKind kind,
                               std::size_t* chainCount = nullptr);
