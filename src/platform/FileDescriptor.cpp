/*
 * Wraps a POSIX descriptor so it closes itself, and gives loops that read to the end and write
 * every byte, retrying after EINTR.
 */
#include "platform/FileDescriptor.h"

#include <unistd.h>

#include <cerrno>

FileDescriptor::~FileDescriptor() {
    if (fd >= 0)
        ::close(fd);
}

bool FileDescriptor::Close() {
    const int closing = fd;
    // The descriptor is marked closed before closing, so the destructor never closes it a second
    // time, even when close fails.
    fd = -1;
    return ::close(closing) == 0;
}

bool ReadToEnd(int fd, std::string& out) {
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got > 0) {
            out.append(buffer, static_cast<std::size_t>(got));
        } else if (got == 0) {
            return true;
        } else if (errno != EINTR) {
            return false;
        }
    }
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}
