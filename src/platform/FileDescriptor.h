#pragma once

// POSIX: a file descriptor that closes itself.

#include <string>
#include <string_view>

// An open POSIX file descriptor, closed when the scope ends (failure paths
// included) unless Close() already did.
struct FileDescriptor {
    int fd = -1;

    explicit FileDescriptor(int descriptor) : fd(descriptor) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor();

    bool IsOpen() const { return fd >= 0; }
    // Closes now; false (errno set) when closing reports a failed write.
    bool Close();
};

// Reads from the descriptor to its end, appending to `out`. False, with
// errno set, when a read fails.
bool ReadToEnd(int fd, std::string& out);

// Writes all of `bytes`, again after an interruption or a short write.
// False, with errno set, when a write fails.
bool WriteAll(int fd, std::string_view bytes);
