#pragma once

// POSIX: where machine presets are kept.

#include <cstddef>
#include <string>

#include "base/Result.h"

// The user's presets: $XDG_CONFIG_HOME/Tracelyne/presets, or
// $HOME/.config/Tracelyne/presets when XDG_CONFIG_HOME is unset or empty;
// beside the window's settings file, found without Qt so that the command
// line sees the same presets. Fails when HOME is needed and unset or empty.
// The folder may not exist yet.
Result<std::string> UserPresetFolder();

// The presets shipped with the tool: "presets" in the tool's folder.
std::string ShippedPresetFolder();

// The most a preset file may hold: far more than any preset needs.
inline constexpr std::size_t kLargestPresetFile = std::size_t{1} << 20;

// The text of a preset file, read like a character file: opened without
// waiting, so that a FIFO cannot hang the listing, and read only when it is
// a regular file of at most kLargestPresetFile bytes. A failure names the
// file and the reason.
Result<std::string> ReadPresetFile(const std::string& path);
