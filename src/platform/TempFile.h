#pragma once

// POSIX: the body writer's temporary files.

#include <string>
#include <string_view>

#include "base/Result.h"

// Creates a new, empty file whose name starts with "ncp" in the user's
// temporary folder ($TMPDIR, else /tmp), exclusively and readable by its
// owner alone, and returns its full path.
Result<std::string> TempFileName();

// Writes `bytes` to a fresh "ncp" temporary file and reads them back; the
// file is removed afterwards, whether that succeeded or not.
Result<std::string> PassThroughTempFile(std::string_view bytes);
