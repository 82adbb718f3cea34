#pragma once

#include <QString>
#include <vector>

#include "gcode/Preflight.h"

// The question asked before a program is written despite `findings`: each
// finding on a line of its own, and a word on the machine presets when a
// finding is about the machine's heights or rates. Empty without findings.
QString FindingsQuestion(const std::vector<PreflightFinding>& findings);
