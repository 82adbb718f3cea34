#pragma once

#include <QStringList>

#include "job/Job.h"
#include "job/Plan.h"

class SettingsStore;

// How the G-Code menu has the drawing cut (ToolpathOptions) is kept under
// their own keys of the group "General": "ShortestTravel" 0 or 1,
// "PassDepth" and "RapidRate" in their shortest round-trip form. A value
// that cannot be read keeps the default, like an absent key.
// A negative depth per pass keeps the default too, and its reason is added
// to `refused` when given.
ToolpathOptions RestoreToolpathOptions(const SettingsStore& settings,
                                       QStringList* refused = nullptr);
void SaveToolpathOptions(const ToolpathOptions& options, SettingsStore& settings);
