#pragma once

#include <QString>
#include <optional>
#include <string_view>

#include "base/Failure.h"

// The lines of a program: its line ends, and a last line without one.
long long LineCount(std::string_view program);

// A count with thousands grouped by commas: 1234 gives "1,234".
QString Grouped(long long count);

// The status line after a program is written: "Wrote job.nc: 1,234 lines,
// about 0:09:35" (without the time when there is no estimate). `name` is
// the file's name without its folder.
QString WroteProgramText(const QString& name, long long lines, std::optional<double> seconds);

// The warning when a file could not be written: "The drawing could not be
// written to", the path as the desktop shows it, and the writer's reason.
QString NotWrittenText(const QString& what, const QString& path, const Failure& failure);
