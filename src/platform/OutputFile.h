#pragma once

// POSIX: writing a program to wherever the user points, and reading files whole.

#include <optional>
#include <string>
#include <string_view>

#include "base/Result.h"

// A file being written, opened by what its path names:
// - one of the process's own descriptors, the path passing through
//   /proc/self/fd or /dev/fd (so /dev/stdout and /dev/stderr too): written
//   straight to that descriptor, so that a file opened for appending
//   (`>> run.log`) is appended to and nothing is replaced.
// - a regular file, or none yet: the bytes go to a temporary file beside it,
//   which is flushed to disk and renamed over it at Commit, so that it is
//   replaced whole or not at all. A file the user may not write (judged by
//   the effective user and groups) is refused with "permission denied",
//   whatever the folder allows. A replaced file keeps its permissions (and
//   its owner where that may be kept); a new one gets 0666 less the umask.
//   When the folder takes no new file (no permission, read-only) but the file
//   itself is writable, the bytes are held until Commit, which first
//   reserves room for all of them in the file (where the file system can),
//   so that a disk too full leaves the old file untouched; only then is the
//   file cut and written, and a failure after that says the file has been
//   damaged.
// - a symbolic link: the chain of links is followed and its end written as
//   above; a dangling link creates the file it points to. A link in a
//   sticky folder that everyone may write to (/tmp) is followed only when it
//   belongs to the user or to the folder's owner, as the kernel would.
// - a FIFO or a character device: written directly, as it is written.
//   Opening a FIFO waits for a reader, as any writer would.
// - a folder, or anything else: refused.
// Destroying it before Commit abandons the write: the temporary file is
// removed and the old file left as it was (bytes already sent to a FIFO or a
// device are gone). Every temporary file is noted for removal by a signal
// (platform/StagedFiles.h). Every failure names the file and the reason;
// after a failure the temporary file is gone and every later call repeats
// it.
class OutputFile {
  public:
    static Result<OutputFile> Open(const std::string& path);

    OutputFile(OutputFile&& other) noexcept;
    OutputFile& operator=(OutputFile&& other) noexcept;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();

    // Appends `bytes` to what is written so far.
    Status Write(std::string_view bytes);
    // Makes the written bytes the file's contents and closes it.
    Status Commit();

  private:
    enum class Way {
        Staged,   // through a temporary file renamed over the target
        InPlace,  // held, then written into the existing file at Commit
        Direct,   // straight to a FIFO, a device or an own descriptor
    };

    OutputFile(Way way, int fd, std::string name, std::string target, std::string staging,
               int note);

    // Commit's part for a file written in place.
    Status WriteHeldInPlace();
    // Closes the descriptor and removes the temporary file, if any.
    void Abandon();
    // Abandons the write and remembers `what` this file with errno's reason,
    // and the `consequence` for the file, if any.
    Failure Fail(const char* what, const char* consequence = "");

    Way way_;
    int fd_;
    std::string name_;     // the file as messages name it
    std::string target_;   // the file written: the path with its links followed
    std::string staging_;  // the temporary file, while there is one
    int note_ = -1;        // its note for the signal handler
    std::string held_;     // what Commit writes in place
    std::optional<Failure> failure_;
};

// The name an OutputFile opened on `path` writes: the chain of links at its
// last name followed, a dangling last link included; `path` itself when it
// is one of the process's own descriptors. A chain that cannot be followed
// fails as Open would.
Result<std::string> FileWrittenFor(const std::string& path);

// Writes `bytes` to `path` through an OutputFile: a regular file is replaced
// whole or not at all.
Status WriteFileAtomically(const std::string& path, std::string_view bytes);

// Reads a file whole, byte for byte; a failure names the file and the reason.
Result<std::string> ReadWholeFile(const std::string& path);
