#include "platform/PlateFiles.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>
#include <unordered_map>

#include "platform/OutputFile.h"

namespace {

// The folder with its links resolved; as written (made absolute and
// normal) when even that fails.
std::string ResolvedFolder(const std::filesystem::path& folder) {
    std::error_code error;
    const std::filesystem::path base = folder.empty() ? std::filesystem::path(".") : folder;
    std::filesystem::path resolved = std::filesystem::weakly_canonical(base, error);
    if (error) {
        error.clear();
        resolved = std::filesystem::absolute(base, error).lexically_normal();
    }
    std::string text = resolved.string();
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

}  // namespace

std::optional<std::pair<std::size_t, std::size_t>> FirstSharedFile(
    std::size_t count, const std::function<std::string(std::size_t)>& pathOf) {
    // Most patterns number only the file name: each folder is resolved once.
    std::unordered_map<std::string, std::string> folders;
    std::unordered_map<std::string, std::size_t> places;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string given = pathOf(i);
        // A chain that cannot be followed fails when it is written; until
        // then it stands for itself.
        const Result<std::string> written = FileWrittenFor(given);
        const std::string& name = written ? written.Value() : given;
        std::string place;
        if (struct stat info{}; ::stat(name.c_str(), &info) == 0) {
            place = "file " + std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
        } else {
            const std::filesystem::path path(name);
            const std::string folder = path.parent_path().string();
            auto known = folders.find(folder);
            if (known == folders.end())
                known = folders.emplace(folder, ResolvedFolder(path.parent_path())).first;
            place = "name " + known->second;
            place += '/';
            place += path.filename().string();
        }
        const auto [at, added] = places.emplace(std::move(place), i);
        if (!added)
            return std::pair{at->second, i};
    }
    return std::nullopt;
}
