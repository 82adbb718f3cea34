#pragma once

#include <QString>
#include <QStringList>

#include "base/LengthUnit.h"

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

// How the drawing is cut (CutOptions), under "Cut" ("strokes" or "vcarve")
// and the bit's "BitAngle", "BitDiameter", "TipDiameter" and "Ridge", the
// lengths in the unit shown. Without them the cut is along the strokes and
// the bit a pointed 60 degree one, its highest ridge 0.05 mm in `unit`. A
// bit out of range keeps the default, and its reason is added to `refused`.
CutOptions RestoreCutOptions(const SettingsStore& settings, LengthUnit unit,
                             QStringList* refused = nullptr);
void SaveCutOptions(const CutOptions& cut, SettingsStore& settings);

// Why a bit cannot carve, in the words of the V-carve dialog, or empty.
QString VCarveBitProblem(const VCarveOptions& bit);
