#include "platform/ToolFolder.h"

#include <filesystem>
#include <system_error>

std::string ToolFolder() {
    std::error_code error;
    // /proc/self/exe resolves links, so a command linked into bin/ still
    // finds the folder it was installed in.
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return std::filesystem::current_path(error).string();
    return executable.parent_path().string();
}
