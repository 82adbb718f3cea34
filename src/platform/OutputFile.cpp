#include "platform/OutputFile.h"

#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/FileDescriptor.h"

namespace {

// The kernel gives up on a path after as many links.
constexpr int kMostLinks = 40;

// `what` stays a plain string so that nothing allocates, and perhaps sets
// errno, before a caller's errno is read.
Failure Reason(const char* what, const std::string& name, int error) {
    return {std::string(what) + " " + name + ": " + std::generic_category().message(error)};
}

// Writes all of `bytes`; false, with errno set, when a write fails.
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

// A write to a pipe whose reader has gone raises SIGPIPE, which ends the
// program unless someone handles it; the front ends want a failure to
// report instead. The signal is held back for this thread while it writes,
// and the one its write raised is taken away before it is let through again.
class SigpipeHeldBack {
  public:
    SigpipeHeldBack() {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe_, &saved_);
        sigset_t pending;
        sigpending(&pending);
        // One that was already waiting is not ours to take.
        ours_ = sigismember(&pending, SIGPIPE) == 0;
    }
    ~SigpipeHeldBack() {
        const int error = errno;
        if (ours_ && raised_) {
            const timespec now{};
            while (sigtimedwait(&pipe_, nullptr, &now) < 0 && errno == EINTR) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
        errno = error;
    }
    SigpipeHeldBack(const SigpipeHeldBack&) = delete;
    SigpipeHeldBack& operator=(const SigpipeHeldBack&) = delete;

    void Raised() { raised_ = true; }

  private:
    sigset_t pipe_{};
    sigset_t saved_{};
    bool ours_ = false;
    bool raised_ = false;
};

bool WriteToPipeOrDevice(int fd, std::string_view bytes) {
    SigpipeHeldBack held;
    const bool written = WriteAll(fd, bytes);
    if (!written && errno == EPIPE)
        held.Raised();
    return written;
}

Result<std::string> ReadLink(const std::string& link) {
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t length = ::readlink(link.c_str(), buffer.data(), buffer.size());
        if (length < 0)
            return Reason("cannot follow the link", link, errno);
        if (static_cast<std::size_t>(length) < buffer.size())
            return std::string(buffer.data(), static_cast<std::size_t>(length));
        buffer.resize(buffer.size() * 2);
    }
}

// Follows the chain of symbolic links at the last name of `path`, a dangling
// last link included, and returns the name it ends at. Relative links count
// from the folder of the link; the names are joined, not simplified, so that
// ".." after a folder that is itself a link means what the kernel makes of it.
Result<std::string> FollowLinks(const std::string& path) {
    std::string current = path;
    for (int links = 0; links <= kMostLinks; ++links) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return current;
        Result<std::string> leadsTo = ReadLink(current);
        if (!leadsTo)
            return leadsTo.Error();
        const std::string& next = leadsTo.Value();
        const std::size_t slash = current.rfind('/');
        if (next.starts_with('/') || slash == std::string::npos) {
            current = next;
        } else {
            current = current.substr(0, slash + 1) + next;
        }
    }
    return Reason("cannot follow the links of", path, ELOOP);
}

// The temporary file beside `target`: its name and a unique suffix, the
// name cut short where the whole would be longer than a name may be.
std::string StagingPattern(const std::string& target) {
    constexpr std::string_view kSuffix = ".XXXXXX";
    const std::size_t slash = target.rfind('/');
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t longest = std::size_t{NAME_MAX} - kSuffix.size();
    return target.substr(0, start) + target.substr(start, longest) + std::string(kSuffix);
}

mode_t NewFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// A replaced file keeps its owner and group where the writer may give them:
// the superuser always, an owner only a group it belongs to. Otherwise the
// new file is the writer's, as after any editor's save.
void KeepOwner(int fd, const struct stat& old) {
    if (old.st_uid == ::geteuid() && old.st_gid == ::getegid())
        return;
    if (::fchown(fd, old.st_uid, old.st_gid) == 0)
        return;
    if (::fchown(fd, static_cast<uid_t>(-1), old.st_gid) == 0)
        return;
    // Neither allowed: the new file stays the writer's.
}

}  // namespace

OutputFile::OutputFile(Way way, int fd, std::string name, std::string target, std::string staging)
    : way_(way),
      fd_(fd),
      name_(std::move(name)),
      target_(std::move(target)),
      staging_(std::move(staging)) {}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : way_(other.way_),
      fd_(std::exchange(other.fd_, -1)),
      name_(std::move(other.name_)),
      target_(std::move(other.target_)),
      staging_(std::exchange(other.staging_, {})),
      held_(std::move(other.held_)),
      failure_(std::move(other.failure_)) {}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
    if (this != &other) {
        Abandon();
        way_ = other.way_;
        fd_ = std::exchange(other.fd_, -1);
        name_ = std::move(other.name_);
        target_ = std::move(other.target_);
        staging_ = std::exchange(other.staging_, {});
        held_ = std::move(other.held_);
        failure_ = std::move(other.failure_);
    }
    return *this;
}

OutputFile::~OutputFile() {
    Abandon();
}

Result<OutputFile> OutputFile::Open(const std::string& path) {
    struct stat found {};
    const bool exists = ::stat(path.c_str(), &found) == 0;
    if (!exists && errno != ENOENT)
        return Reason("cannot open", path, errno);
    if (exists && S_ISDIR(found.st_mode))
        return Failure{path + " is a folder"};
    if (exists && (S_ISFIFO(found.st_mode) || S_ISCHR(found.st_mode))) {
        // Written as it is: no truncation, no new file. A FIFO's open waits
        // here for a reader.
        int fd = -1;
        do {
            fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        } while (fd < 0 && errno == EINTR);
        if (fd < 0)
            return Reason("cannot open", path, errno);
        return OutputFile(Way::Direct, fd, path, path, {});
    }
    if (exists && !S_ISREG(found.st_mode))
        return Failure{path + " is neither a file, a FIFO nor a character device"};

    auto inPlace = [](const std::string& file, const std::string& name) -> Result<OutputFile> {
        const int fd = ::open(file.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            return Reason("cannot write", name, errno);
        return OutputFile(Way::InPlace, fd, name, file, {});
    };

    Result<std::string> followed = FollowLinks(path);
    if (!followed)
        return followed.Error();
    const std::string& target = followed.Value();
    const std::string name = target == path ? path : target + " (where " + path + " leads)";
    struct stat atTarget {};
    const bool targetExists = ::lstat(target.c_str(), &atTarget) == 0;
    if (!targetExists && errno != ENOENT)
        return Reason("cannot open", name, errno);
    if (targetExists != exists ||
        (exists && (atTarget.st_dev != found.st_dev || atTarget.st_ino != found.st_ino))) {
        // A link that the kernel follows but its name does not (/dev/stdout
        // reaching a file through /proc): write the file it reaches.
        if (!exists)
            return Reason("cannot open", path, ENOENT);
        return inPlace(path, path);
    }

    std::string staging = StagingPattern(target);
    const int fd = ::mkostemp(staging.data(), O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        // A writable file in a folder that takes no new file.
        if (exists && (error == EACCES || error == EPERM || error == EROFS))
            return inPlace(target, name);
        return Reason("cannot create a file beside", name, error);
    }
    OutputFile file(Way::Staged, fd, name, target, std::move(staging));
    // Owner first: a change of owner clears the set-user-ID bits.
    if (exists)
        KeepOwner(fd, found);
    if (::fchmod(fd, exists ? found.st_mode & 07777 : NewFileMode()) != 0)
        return file.Fail("cannot set the permissions of");
    return file;
}

Status OutputFile::Write(std::string_view bytes) {
    if (failure_)
        return *failure_;
    if (fd_ < 0)
        return Failure{"cannot write " + name_ + ": it is closed"};
    if (way_ == Way::InPlace) {
        try {
            held_.append(bytes);
        } catch (const std::bad_alloc&) {
            errno = ENOMEM;
            return Fail("cannot write");
        }
        return {};
    }
    const bool written =
        way_ == Way::Direct ? WriteToPipeOrDevice(fd_, bytes) : WriteAll(fd_, bytes);
    if (!written)
        return Fail("cannot write");
    return {};
}

Status OutputFile::Commit() {
    if (failure_)
        return *failure_;
    if (fd_ < 0)
        return Failure{"cannot write " + name_ + ": it is closed"};
    if (way_ == Way::InPlace && (::ftruncate(fd_, 0) != 0 || !WriteAll(fd_, held_)))
        return Fail("cannot write");
    // Pipes and devices have nothing to flush to a disk.
    if (way_ != Way::Direct && ::fsync(fd_) != 0)
        return Fail("cannot write");
    if (::close(std::exchange(fd_, -1)) != 0)
        return Fail("cannot write");
    if (way_ == Way::Staged && ::rename(staging_.c_str(), target_.c_str()) != 0)
        return Fail("cannot replace");
    staging_.clear();
    held_.clear();
    return {};
}

void OutputFile::Abandon() {
    if (fd_ >= 0)
        ::close(std::exchange(fd_, -1));
    if (!staging_.empty()) {
        ::unlink(staging_.c_str());
        staging_.clear();
    }
    held_.clear();
}

Failure OutputFile::Fail(const char* what) {
    const int error = errno;
    Abandon();
    failure_ = Reason(what, name_, error);
    return *failure_;
}

Status WriteFileAtomically(const std::string& path, std::string_view bytes) {
    Result<OutputFile> file = OutputFile::Open(path);
    if (!file)
        return file.Error();
    if (Status written = file.Value().Write(bytes); !written)
        return written;
    return file.Value().Commit();
}

Result<std::string> ReadWholeFile(const std::string& path) {
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    std::string contents;
    if (!file.IsOpen())
        return Reason("cannot open", path, errno);
    if (!ReadToEnd(file.fd, contents))
        return Reason("cannot read", path, errno);
    return contents;
}
