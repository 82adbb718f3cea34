#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/Failure.h"
#include "base/Result.h"
#include "gcode/Preset.h"

// The presets of two folders: the ones shipped with the tool and the
// user's own (see platform/PresetFolders.h). A stem names a file of either
// folder; the shipped folder wins, and a user preset may not take a shipped
// preset's stem. An empty folder name stands for no folder (for a user
// whose folder cannot be found).

// What the folders hold: every good preset, the shipped ones first, each
// folder's sorted by stem; and, never applied, every STEM.preset file that
// could not be read or is malformed, with the reason naming the file (and
// the line). A folder that does not exist holds nothing.
struct PresetListing {
    std::vector<Preset> Presets;
    std::vector<Failure> Problems;
};

PresetListing ListPresets(const std::string& shippedFolder, const std::string& userFolder);

// The preset a stem names (shipped first, then the user's), or, when
// `stemOrPath` holds a "/", the preset file at that path. Fails for an
// unknown stem, a file that cannot be read or a malformed one.
Result<Preset> LoadPreset(std::string_view stemOrPath, const std::string& shippedFolder,
                          const std::string& userFolder);

// The stem a display name gets: lower case, every run of characters other
// than a-z and 0-9 one "-", none at either end. Empty when the name has no
// letter or digit of a-z, A-Z, 0-9.
std::string StemFromName(std::string_view name);

// Saves the preset in the user's folder (created when missing) as
// StemFromName(name).preset, replacing a user preset of that stem; its own
// Stem is not used. Refuses a name without a stem, a stem a shipped preset
// has ("choose another name") and values that are not finite. Returns the
// path of the file written.
Result<std::string> SavePreset(const Preset& preset, const std::string& userFolder,
                               const std::string& shippedFolder);
