#include "platform/TempFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <vector>

#include "platform/FileDescriptor.h"

namespace {

Failure FileError(const std::string& what, const std::string& path) {
    return {what + " " + path + ": " + std::generic_category().message(errno)};
}

Status WriteAll(int fd, std::string_view bytes, const std::string& path) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return FileError("cannot write the temporary file", path);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

// Removes a file when the scope ends, whichever way it ends.
struct RemovedAtEnd {
    const std::string& path;
    ~RemovedAtEnd() { ::unlink(path.c_str()); }
};

}  // namespace

Result<std::string> TempFileName() {
    const char* folder = std::getenv("TMPDIR");
    std::string pattern = folder != nullptr && *folder != '\0' ? folder : "/tmp";
    if (pattern.back() != '/')
        pattern += '/';
    pattern += "ncpXXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // mkstemp creates the file exclusively with mode 0600: nobody can plant it.
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        return FileError("cannot create a temporary file in", pattern);
    ::close(fd);
    return std::string(name.data());
}

Result<std::string> PassThroughTempFile(std::string_view bytes) {
    Result<std::string> path = TempFileName();
    if (!path)
        return path.Error();
    const std::string& name = path.Value();
    // The file holds a whole program: it goes once it is read back, and on
    // every failure too, or each conversion would leave a copy behind.
    const RemovedAtEnd removed{name};
    {
        FileDescriptor file{::open(name.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC)};
        if (!file.IsOpen())
            return FileError("cannot open the temporary file", name);
        if (Status written = WriteAll(file.fd, bytes, name); !written)
            return written.Error();
        if (!file.Close())
            return FileError("cannot write the temporary file", name);
    }
    const FileDescriptor file(::open(name.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.IsOpen())
        return FileError("cannot open the temporary file", name);
    std::string contents;
    if (!ReadToEnd(file.fd, contents))
        return FileError("cannot read the temporary file", name);
    return contents;
}
