#pragma once

// POSIX: fresh temporary files.

#include <string>

#include "base/Result.h"

// Creates a new, empty file whose name starts with "ncp" in the user's
// temporary folder ($TMPDIR, else /tmp), exclusively and readable by its
// owner alone, and returns its full path.
Result<std::string> TempFileName();
