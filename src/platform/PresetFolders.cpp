/*
 * Finds the folders presets come from and reads a preset file's text. The user's folder comes from
 * the environment alone, so it needs no earlier setup. The reader checks the file type by path
 * before opening and again on the opened descriptor, then reads in 64 KiB pieces.
 */
#include "platform/PresetFolders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/FileDescriptor.h"
#include "platform/FileFailure.h"
#include "platform/ToolFolder.h"

namespace {

// An unset variable and an empty one both give an empty string, and callers treat them alike.
std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

}  // namespace

Result<std::string> UserPresetFolder() {
    std::string config = Environment("XDG_CONFIG_HOME");
    if (config.empty()) {
        const std::string home = Environment("HOME");
        if (home.empty())
            return Failure{
                "cannot find the user's presets: neither XDG_CONFIG_HOME nor HOME is set"};
        config = home + "/.config";
    }
    // A trailing slash is not doubled: XDG_CONFIG_HOME set to /cfg/ or to /cfg both give
    // /cfg/Tracelyne/presets.
    if (config.back() != '/')
        config += '/';
    return config + "Tracelyne/presets";
}

std::string ShippedPresetFolder() {
    return ToolFolder() + "/presets";
}

Result<std::string> ReadPresetFile(const std::string& path) {
    const Failure notRegular{path + " is not a regular file, so it is not read as a preset"};
    // A device or FIFO is not even opened where it can be told beforehand.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return FileFailure("cannot open", path, errno);
    if (!S_ISREG(info.st_mode))
        return notRegular;
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.IsOpen())
        return FileFailure("cannot open", path, errno);
    // What was opened may not be what was looked at.
    if (::fstat(file.fd, &info) != 0)
        return FileFailure("cannot read", path, errno);
    if (!S_ISREG(info.st_mode))
        return notRegular;
    std::string contents;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(file.fd, buffer, sizeof buffer);
        // A read interrupted by a signal is retried, not reported.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return FileFailure("cannot read", path, errno);
        if (got == 0)
            return contents;
        contents.append(buffer, static_cast<std::size_t>(got));
        // The check comes after appending, so a file of exactly kLargestPresetFile bytes is
        // accepted. A larger one is refused once a read carries the text past the limit, at most
        // one buffer beyond it.
        if (contents.size() > kLargestPresetFile)
            return Failure{path + " is larger than 1 MiB, so it is not read as a preset"};
    }
}
