#pragma once

#include <QString>
#include <optional>

#include "geometry/SegmentList.h"
#include "job/Job.h"

// Lays a job's text out for a command of the window, on its worker: the
// warning text of a failure, worded as the preview words it, if any.
std::optional<QString> LayOutForWindow(const Job& job, SegmentList& segments);
