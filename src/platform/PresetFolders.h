#pragma once

// POSIX: where machine presets are kept.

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
