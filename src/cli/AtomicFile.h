#pragma once

#include <optional>
#include <string>
#include <string_view>

// Writes `bytes` to `path` through a temporary file in the same folder that
// replaces the target only when it is complete, so a failure leaves an
// existing file untouched and no partial file behind. Returns the reason of
// a failure, naming the file.
std::optional<std::string> WriteFileAtomically(const std::string& path, std::string_view bytes);

// Reads a file whole, byte for byte; nullopt with `error` set on failure.
std::optional<std::string> ReadWholeFile(const std::string& path, std::string& error);
