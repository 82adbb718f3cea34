#include "platform/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>
#include <vector>

#include "platform/FileDescriptor.h"

namespace {

Failure Reason(const std::string& what, const std::string& path) {
    return {what + " " + path + ": " + std::generic_category().message(errno)};
}

}  // namespace

Status WriteFileAtomically(const std::string& path, std::string_view bytes) {
    std::string pattern = path + ".XXXXXX";
    std::vector<char> staging(pattern.begin(), pattern.end());
    staging.push_back('\0');
    const int fd = ::mkostemp(staging.data(), O_CLOEXEC);
    if (fd < 0)
        return Reason("cannot create a file beside", path);
    const std::string stagingPath(staging.data());

    auto abandon = [&](Failure reason) -> Status {
        ::close(fd);
        ::unlink(stagingPath.c_str());
        return reason;
    };

    // A replaced file keeps its permissions; a new one gets the usual ones.
    struct stat existing {};
    mode_t mode = 0;
    if (::stat(path.c_str(), &existing) == 0) {
        mode = existing.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (::fchmod(fd, mode) != 0)
        return abandon(Reason("cannot set the permissions of", path));

    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return abandon(Reason("cannot write", path));
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    if (::fsync(fd) != 0)
        return abandon(Reason("cannot write", path));
    if (::close(fd) != 0) {
        Failure reason = Reason("cannot write", path);
        ::unlink(stagingPath.c_str());
        return reason;
    }
    if (::rename(stagingPath.c_str(), path.c_str()) != 0) {
        Failure reason = Reason("cannot replace", path);
        ::unlink(stagingPath.c_str());
        return reason;
    }
    return {};
}

Result<std::string> ReadWholeFile(const std::string& path) {
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    std::string contents;
    if (!file.IsOpen())
        return Reason("cannot open", path);
    if (!ReadToEnd(file.fd, contents))
        return Reason("cannot read", path);
    return contents;
}
