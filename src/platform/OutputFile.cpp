#include "platform/OutputFile.h"

#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <new>
#include <string_view>
#include <utility>
#include <vector>

#include "base/Digits.h"
#include "platform/FileDescriptor.h"
#include "platform/FileFailure.h"
#include "platform/StagedFiles.h"

namespace {

// The kernel gives up on a path after as many links.
constexpr int kMostLinks = 40;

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
            return FileFailure("cannot follow the link", link, errno);
        if (static_cast<std::size_t>(length) < buffer.size())
            return std::string(buffer.data(), static_cast<std::size_t>(length));
        buffer.resize(buffer.size() * 2);
    }
}

// The folder a name stands in, as a path that may be looked up.
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The descriptor a name stands for when it is a number in this process's
// own descriptor folder, however that folder was reached (/proc/self/fd,
// /dev/fd, /proc/PID/fd, a thread's); -1 for any other name.
int OwnDescriptor(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::string_view last = slash == std::string::npos
                                      ? std::string_view(path)
                                      : std::string_view(path).substr(slash + 1);
    if (!IsAllDigits(last) || last.size() > 9)
        return -1;
    char resolved[PATH_MAX];
    if (::realpath(FolderOf(path).c_str(), resolved) == nullptr)
        return -1;
    std::string_view folder = resolved;
    const std::string own = "/proc/" + std::to_string(::getpid());
    if (!folder.starts_with(own))
        return -1;
    folder.remove_prefix(own.size());
    if (folder.starts_with("/task/")) {
        folder.remove_prefix(6);
        const std::size_t end = folder.find('/');
        if (end == std::string_view::npos || !IsAllDigits(folder.substr(0, end)))
            return -1;
        folder.remove_prefix(end);
    }
    if (folder != "/fd")
        return -1;
    return std::atoi(std::string(last).c_str());
}

// The kernel follows a link that stands in a sticky folder every user may
// write to (/tmp) only for the link's owner, or when the link belongs to the
// folder's owner: another user could have planted it there to have the
// program written over a file of theirs choosing. The writer follows links
// itself, so it applies that rule itself.
Status MayFollow(const std::string& link, const struct stat& linkInfo) {
    struct stat folder {};
    if (::stat(FolderOf(link).c_str(), &folder) != 0)
        return {};
    const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
    if (!shared || linkInfo.st_uid == ::geteuid() || linkInfo.st_uid == folder.st_uid)
        return {};
    return Failure{"will not follow the link " + link +
                   ": it stands in a shared folder (sticky and writable by everyone) and "
                   "belongs neither to you nor to the folder's owner"};
}

// Where the last name of a path leads: a descriptor of this process, or the
// file at the end of its chain of links.
struct LinksFollowed {
    std::string target;
    int descriptor = -1;
};

// Follows the chain of symbolic links at the last name of `path`, a dangling
// last link included, and returns the name it ends at, or the descriptor it
// reaches on the way. Relative links count from the folder of the link; the
// names are joined, not simplified, so that ".." after a folder that is
// itself a link means what the kernel makes of it.
Result<LinksFollowed> FollowLinks(const std::string& path) {
    std::string current = path;
    for (int links = 0; links <= kMostLinks; ++links) {
        if (const int descriptor = OwnDescriptor(current); descriptor >= 0)
            return LinksFollowed{current, descriptor};
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return LinksFollowed{current};
        if (Status allowed = MayFollow(current, info); !allowed)
            return allowed.Error();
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
    return FileFailure("cannot follow the links of", path, ELOOP);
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

// The umask can only be read by setting it, which for a moment leaves
// every thread of the process creating files under the value set: the
// kernel shows it in /proc/self/status instead, and the value from before
// any thread started stands in where it does not.
mode_t MaskAtStart() {
    static const mode_t mask = [] {
        const mode_t found = ::umask(0);
        ::umask(found);
        return found;
    }();
    return mask;
}
// Taken while the process has a single thread.
[[maybe_unused]] const mode_t kMaskAtStart = MaskAtStart();

mode_t CurrentMask() {
    const FileDescriptor status(::open("/proc/self/status", O_RDONLY | O_CLOEXEC));
    std::string text;
    if (!status.IsOpen() || !ReadToEnd(status.fd, text))
        return MaskAtStart();
    constexpr std::string_view kField = "\nUmask:";
    const std::size_t at = text.find(kField);
    if (at == std::string::npos)
        return MaskAtStart();
    std::size_t digit = at + kField.size();
    while (digit < text.size() && (text[digit] == ' ' || text[digit] == '\t'))
        ++digit;
    mode_t mask = 0;
    const std::size_t first = digit;
    for (; digit < text.size() && text[digit] >= '0' && text[digit] <= '7'; ++digit)
        mask = static_cast<mode_t>(mask * 8 + static_cast<mode_t>(text[digit] - '0'));
    return digit == first ? MaskAtStart() : mask & 0777;
}

mode_t NewFileMode() {
    return 0666 & ~CurrentMask();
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

OutputFile::OutputFile(Way way, int fd, std::string name, std::string target, std::string staging,
                       int note)
    : way_(way),
      fd_(fd),
      name_(std::move(name)),
      target_(std::move(target)),
      staging_(std::move(staging)),
      note_(note) {}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : way_(other.way_),
      fd_(std::exchange(other.fd_, -1)),
      name_(std::move(other.name_)),
      target_(std::move(other.target_)),
      staging_(std::exchange(other.staging_, {})),
      note_(std::exchange(other.note_, -1)),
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
        note_ = std::exchange(other.note_, -1);
        held_ = std::move(other.held_);
        failure_ = std::move(other.failure_);
    }
    return *this;
}

OutputFile::~OutputFile() {
    Abandon();
}

namespace {

// One of the process's own descriptors, written where it stands: a file
// opened for appending is appended to, and nothing is replaced.
Result<int> CopyOfDescriptor(int descriptor, const std::string& path) {
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags < 0)
        return FileFailure("cannot write", path, errno);
    if ((flags & O_ACCMODE) == O_RDONLY)
        return FileFailure("cannot write", path, EBADF);
    // Above the standard three, so that a closed one is not taken.
    const int copy = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 3);
    if (copy < 0)
        return FileFailure("cannot write", path, errno);
    return copy;
}

// A FIFO or a character device, written as it is: no truncation, no new
// file. A FIFO's open waits here for a reader.
Result<int> OpenAsItIs(const std::string& path) {
    int fd = -1;
    do {
        fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return FileFailure("cannot open", path, errno);
    return fd;
}

// A file the user may not write is not replaced behind its back, even where
// the folder would allow it: the shell refuses it too.
Status UserMayWrite(const std::string& target, const std::string& name) {
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) == 0)
        return {};
    if (errno == EACCES)
        return Failure{"cannot write " + name + ": permission denied"};
    return FileFailure("cannot write", name, errno);
}

// The temporary file beside a target: its name, descriptor and note for
// the signal handler, or the errno of its failed creation.
struct StagingFile {
    std::string Name;
    int Fd = -1;
    int Note = -1;
    int Error = 0;
};

StagingFile CreateStagingFile(const std::string& target) {
    StagingFile staging;
    staging.Name = StagingPattern(target);
    // Created and noted together, so that an interrupting signal finds
    // every staged file it has to remove.
    const TerminationSignalsHeld held;
    staging.Fd = ::mkostemp(staging.Name.data(), O_CLOEXEC);
    staging.Error = errno;
    if (staging.Fd >= 0)
        staging.Note = NoteStagedFile(staging.Name);
    return staging;
}

}  // namespace

Result<OutputFile> OutputFile::Open(const std::string& path) {
    Result<LinksFollowed> followed = FollowLinks(path);
    if (!followed)
        return followed.Error();
    if (followed.Value().descriptor >= 0) {
        const Result<int> copy = CopyOfDescriptor(followed.Value().descriptor, path);
        if (!copy)
            return copy.Error();
        return OutputFile(Way::Direct, copy.Value(), path, path, {}, -1);
    }

    struct stat found {};
    const bool exists = ::stat(path.c_str(), &found) == 0;
    if (!exists && errno != ENOENT)
        return FileFailure("cannot open", path, errno);
    if (exists && S_ISDIR(found.st_mode))
        return Failure{path + " is a folder"};
    if (exists && (S_ISFIFO(found.st_mode) || S_ISCHR(found.st_mode))) {
        const Result<int> fd = OpenAsItIs(path);
        if (!fd)
            return fd.Error();
        return OutputFile(Way::Direct, fd.Value(), path, path, {}, -1);
    }
    if (exists && !S_ISREG(found.st_mode))
        return Failure{path + " is neither a file, a FIFO nor a character device"};

    auto inPlace = [](const std::string& file, const std::string& name) -> Result<OutputFile> {
        const int fd = ::open(file.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            return FileFailure("cannot write", name, errno);
        return OutputFile(Way::InPlace, fd, name, file, {}, -1);
    };

    const std::string& target = followed.Value().target;
    const std::string name = target == path ? path : target + " (where " + path + " leads)";
    struct stat atTarget {};
    const bool targetExists = ::lstat(target.c_str(), &atTarget) == 0;
    if (!targetExists && errno != ENOENT)
        return FileFailure("cannot open", name, errno);
    if (targetExists != exists ||
        (exists && (atTarget.st_dev != found.st_dev || atTarget.st_ino != found.st_ino))) {
        // A link that the kernel follows but its name does not (another
        // process's descriptor in /proc reaching a file): write the file it
        // reaches.
        if (!exists)
            return FileFailure("cannot open", path, ENOENT);
        return inPlace(path, path);
    }
    if (exists) {
        if (Status writable = UserMayWrite(target, name); !writable)
            return writable.Error();
    }

    StagingFile staging = CreateStagingFile(target);
    if (staging.Fd < 0) {
        // A writable file in a folder that takes no new file.
        const int error = staging.Error;
        if (exists && (error == EACCES || error == EPERM || error == EROFS))
            return inPlace(target, name);
        return FileFailure("cannot create a file beside", name, error);
    }
    const int fd = staging.Fd;
    OutputFile file(Way::Staged, fd, name, target, std::move(staging.Name), staging.Note);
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

Status OutputFile::WriteHeldInPlace() {
    // From the reservation to the last byte the file is neither the old
    // program nor the new one: an interruption waits until it is whole.
    const InPlaceWrite underWay;
    const auto length = static_cast<off_t>(held_.size());
    // Room for the whole program is claimed before the old one goes, so
    // that a full disk leaves the file as it was. Where the file system
    // cannot reserve, the file is written as any editor would.
    bool reserved = false;
    if (length > 0) {
        int claimed = -1;
        do {
            claimed = ::fallocate(fd_, FALLOC_FL_KEEP_SIZE, 0, length);
        } while (claimed != 0 && errno == EINTR);
        if (claimed == 0) {
            reserved = true;
        } else if (errno != EOPNOTSUPP && errno != ENOSYS) {
            return Fail("cannot write", "; the file is left as it was");
        }
    }
    // Cut to the new length, not to nothing, which would give the reserved
    // room back.
    if (::ftruncate(fd_, reserved ? length : 0) != 0)
        return Fail("cannot write", "; the file is left as it was");
    if (!WriteAll(fd_, held_))
        return Fail("cannot write", "; the file has been damaged");
    return {};
}

Status OutputFile::Commit() {
    if (failure_)
        return *failure_;
    if (fd_ < 0)
        return Failure{"cannot write " + name_ + ": it is closed"};
    if (way_ == Way::InPlace) {
        if (Status written = WriteHeldInPlace(); !written)
            return written;
    }
    // Pipes and devices have nothing to flush to a disk.
    if (way_ != Way::Direct && ::fsync(fd_) != 0)
        return Fail("cannot write");
    if (::close(std::exchange(fd_, -1)) != 0)
        return Fail("cannot write");
    if (way_ == Way::Staged) {
        const TerminationSignalsHeld held;
        if (::rename(staging_.c_str(), target_.c_str()) != 0)
            return Fail("cannot replace");
        ForgetStagedFile(std::exchange(note_, -1));
    }
    staging_.clear();
    held_.clear();
    return {};
}

void OutputFile::Abandon() {
    if (fd_ >= 0)
        ::close(std::exchange(fd_, -1));
    if (!staging_.empty()) {
        const TerminationSignalsHeld held;
        ::unlink(staging_.c_str());
        ForgetStagedFile(std::exchange(note_, -1));
        staging_.clear();
    }
    held_.clear();
}

Failure OutputFile::Fail(const char* what, const char* consequence) {
    const int error = errno;
    Abandon();
    failure_ = FileFailure(what, name_, error);
    failure_->Description += consequence;
    return *failure_;
}

Result<std::string> FileWrittenFor(const std::string& path) {
    Result<LinksFollowed> followed = FollowLinks(path);
    if (!followed)
        return followed.Error();
    return std::move(followed).Value().target;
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
        return FileFailure("cannot open", path, errno);
    if (!ReadToEnd(file.fd, contents))
        return FileFailure("cannot read", path, errno);
    return contents;
}
