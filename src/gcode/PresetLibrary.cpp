/*
 * Finds, loads and saves preset files across a shipped folder and a user folder. ListPresets reads
 * every STEM.preset file of both, keeping good presets and the failures of bad ones, and drops
 * user files whose stem a shipped file has. LoadPreset resolves a stem shipped first. SavePreset
 * derives the stem with StemFromName and refuses stems a shipped file has at the time of saving.
 */
#include "gcode/PresetLibrary.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "platform/OutputFile.h"
#include "platform/PresetFolders.h"

namespace fs = std::filesystem;

namespace {

// Joins with '/' on every platform; an empty folder would give "/STEM.preset", so callers skip
// empty folders.
std::string PathOf(const std::string& folder, std::string_view stem) {
    return folder + "/" + std::string(stem) + std::string(kPresetExtension);
}

Result<Preset> LoadFile(const std::string& path) {
    const Result<std::string> text = ReadPresetFile(path);
    if (!text)
        return text.Error();
    // The path serves as the file name, so parse failures name the full path and the stem comes
    // from its last part.
    return ParsePreset(text.Value(), path);
}

// The STEM.preset files of a folder, sorted by stem; a missing folder has
// none, one that cannot be listed is a problem.
std::vector<std::string> PresetFiles(const std::string& folder, PresetListing& listing) {
    std::vector<std::string> files;
    if (folder.empty())
        return files;
    std::error_code error;
    fs::directory_iterator entry(folder, error);
    // Only a missing folder is silent; any other error opening or advancing the iterator ends the
    // loop and is reported below.
    if (error == std::errc::no_such_file_or_directory)
        return files;
    for (const fs::directory_iterator end; !error && entry != end; entry.increment(error)) {
        const fs::path& path = entry->path();
        std::error_code ignored;
        // An is_directory error is ignored and reads as not a directory, so such an entry is still
        // listed.
        if (path.extension() == kPresetExtension && !entry->is_directory(ignored))
            files.push_back(path.string());
    }
    if (error)
        listing.Problems.push_back({"cannot list " + folder + ": " + error.message()});
    // By stem, not by path: "a.preset" comes before "a-b.preset".
    std::sort(files.begin(), files.end(), [](const std::string& a, const std::string& b) {
        return fs::path(a).stem().string() < fs::path(b).stem().string();
    });
    return files;
}

bool ShippedHas(const std::string& shippedFolder, std::string_view stem) {
    std::error_code ignored;
    // A failed existence check counts as absent.
    return !shippedFolder.empty() && fs::exists(PathOf(shippedFolder, stem), ignored);
}

bool IsStemCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

}  // namespace

PresetListing ListPresets(const std::string& shippedFolder, const std::string& userFolder) {
    PresetListing listing;
    // Shipped presets are listed first, and problems keep the order of their files, shipped before
    // user.
    for (const std::string& path : PresetFiles(shippedFolder, listing)) {
        Result<Preset> preset = LoadFile(path);
        if (preset) {
            listing.Presets.push_back(std::move(preset).Value());
        } else {
            listing.Problems.push_back(preset.Error());
        }
    }
    for (const std::string& path : PresetFiles(userFolder, listing)) {
        Result<Preset> preset = LoadFile(path);
        if (!preset) {
            listing.Problems.push_back(preset.Error());
        } else if (ShippedHas(shippedFolder, preset.Value().Stem)) {
            // LoadPreset would give the shipped one: never offer this one.
            listing.Problems.push_back({path + ": a shipped preset has the stem " +
                                        preset.Value().Stem +
                                        "; choose another name for this file"});
        } else {
            listing.Presets.push_back(std::move(preset).Value());
        }
    }
    return listing;
}

Result<Preset> LoadPreset(std::string_view stemOrPath, const std::string& shippedFolder,
                          const std::string& userFolder) {
    // A '/' anywhere makes the argument a path, loaded as it stands without looking in either
    // folder.
    if (stemOrPath.find('/') != std::string_view::npos)
        return LoadFile(std::string(stemOrPath));
    if (stemOrPath.empty())
        return Failure{"no preset: the stem is empty"};
    // Shipped first: with a.preset in both folders the shipped file is loaded and the user's is
    // never reached; an empty folder is skipped.
    for (const std::string* folder : {&shippedFolder, &userFolder}) {
        const std::string path = PathOf(*folder, stemOrPath);
        std::error_code ignored;
        if (!folder->empty() && fs::exists(path, ignored))
            return LoadFile(path);
    }
    // Names the folders searched: shipped "/s" and user "/u" give "no preset x (no file x.preset
    // in /s or /u)".
    std::string folders = shippedFolder;
    if (!userFolder.empty())
        folders += (folders.empty() ? "" : " or ") + userFolder;
    return Failure{"no preset " + std::string(stemOrPath) + " (no file " + std::string(stemOrPath) +
                   std::string(kPresetExtension) + " in " + folders + ")"};
}

// "Grbl 1.1 (mm)" gives grbl-1-1-mm: a gap only sets a flag, and one dash is written before the
// next kept character once the stem has one, so none leads or trails. Bytes of non-ASCII letters
// are gaps too, so "Café" gives caf.
std::string StemFromName(std::string_view name) {
    std::string stem;
    bool gap = false;
    for (char c : name) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (!IsStemCharacter(c)) {
            gap = true;
            continue;
        }
        if (gap && !stem.empty())
            stem += '-';
        gap = false;
        stem += c;
    }
    return stem;
}

Result<std::string> SavePreset(const Preset& preset, const std::string& userFolder,
                               const std::string& shippedFolder) {
    // Works on a copy, so the caller's Stem is left alone; the order of the checks decides which
    // failure is reported when several apply.
    Preset saved = preset;
    saved.Stem = StemFromName(preset.Name);
    if (saved.Stem.empty()) {
        return Failure{"the name \"" + preset.Name +
                       "\" has no letter or digit to name its file: choose another name"};
    }
    if (ShippedHas(shippedFolder, saved.Stem)) {
        return Failure{"the name \"" + preset.Name + "\" gives the file name " + saved.Stem +
                       std::string(kPresetExtension) +
                       ", which a shipped preset has: choose another name"};
    }
    const GCodeParams& v = preset.Values;
    for (const double value : {v.ZRetract, v.ZApproach, v.ZDepth, v.PlungeRate, v.Feedrate}) {
        if (!std::isfinite(value))
            return Failure{"cannot save the preset \"" + preset.Name + "\": a value is not finite"};
    }
    if (userFolder.empty())
        return Failure{"cannot save the preset \"" + preset.Name + "\": there is no folder for it"};
    std::error_code error;
    // create_directories reports no error for a folder that already exists.
    fs::create_directories(userFolder, error);
    if (error)
        return Failure{"cannot create the folder " + userFolder + ": " + error.message()};
    const std::string path = PathOf(userFolder, saved.Stem);
    if (Status written = WriteFileAtomically(path, FormatPreset(saved)); !written)
        return written.Error();
    return path;
}
