#pragma once

// POSIX: writing and reading whole files.

#include <string>
#include <string_view>

#include "base/Result.h"

// Writes `bytes` to `path` through a temporary file in the same folder that
// replaces the target only when it is complete, so a failure leaves an
// existing file untouched and no partial file behind. Returns the reason of
// a failure, naming the file.
Status WriteFileAtomically(const std::string& path, std::string_view bytes);

// Reads a file whole, byte for byte; a failure names the file and the reason.
Result<std::string> ReadWholeFile(const std::string& path);
