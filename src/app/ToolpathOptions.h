#pragma once

#include <QStringList>

#include "base/Result.h"
#include "geometry/SegmentList.h"
#include "toolpath/GCodeParams.h"
#include "toolpath/Statistics.h"
#include "toolpath/Toolpath.h"

class SettingsStore;

// How the G-Code menu has the drawing cut. The defaults write the program
// as it has always been written: the drawing's order, one pass.
struct ToolpathOptions {
    bool ShortestTravel = false;
    double PassDepth = 0.0;                // depth per pass; 0 or less cuts in one pass
    double RapidRate = kDefaultRapidRate;  // what the statistics time rapid moves at
};

// Under their own keys of the group "General": "ShortestTravel" 0 or 1,
// "PassDepth" and "RapidRate" in their shortest round-trip form. A value
// that cannot be read keeps the default, like an absent key.
// A negative depth per pass keeps the default too, and its reason is added
// to `refused` when given.
ToolpathOptions RestoreToolpathOptions(const SettingsStore& settings,
                                       QStringList* refused = nullptr);
void SaveToolpathOptions(const ToolpathOptions& options, SettingsStore& settings);

// The chains in the order the program cuts them for a Z depth of `zDepth`
// (shortest travel plans for where the passes leave the tool): what the
// preview's travel moves and the exported drawings follow.
Result<Toolpath> CuttingOrder(const SegmentList& segments, const ToolpathOptions& options,
                              double zDepth);

// The whole toolpath of a program: the cutting order and the depth of each
// pass for the parameters' Z depth.
Result<Toolpath> PlanToolpath(const SegmentList& segments, const GCodeParams& params,
                              const ToolpathOptions& options);
