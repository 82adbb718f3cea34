/*
 * Builds a name pattern in $TMPDIR, or in /tmp when that is unset or empty, lets mkostemp create
 * the file under a fresh name, closes the descriptor at once and returns the name.
 */
#include "platform/TempFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/FileFailure.h"

Result<std::string> TempFileName() {
    const char* folder = std::getenv("TMPDIR");
    std::string pattern = folder != nullptr && *folder != '\0' ? folder : "/tmp";
    if (pattern.back() != '/')
        pattern += '/';
    pattern += "ncpXXXXXX";
    // mkostemp overwrites the six X's in place, so it gets a writable, null-terminated copy of the
    // pattern, and the name is read back from that copy.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // mkstemp creates the file exclusively with mode 0600: nobody can plant it.
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        return FileFailure("cannot create a temporary file in", pattern, errno);
    ::close(fd);
    return std::string(name.data());
}
