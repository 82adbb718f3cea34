#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "InChild.h"
#include "ScratchFolder.h"
#include "platform/FileDescriptor.h"
#include "platform/OutputFile.h"
#include "platform/StagedFiles.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

const std::string kOld = "previous program\r\n";

// Long enough that a FIFO's reader has to drain it while it is written.
std::string Program() {
    std::string text;
    for (int line = 0; text.size() < 200000; ++line)
        text += "G01X" + std::to_string(line) + ".5Y" + std::to_string(line % 97) + ".25\r\n";
    return text;
}
const std::string kNew = Program();

// Writes `bytes` in pieces of growing, uneven sizes, an empty one first, as
// the command line's buffer hands them over.
Status WritePieces(OutputFile& file, std::string_view bytes) {
    std::size_t piece = 0;
    do {
        const std::size_t size = std::min(piece, bytes.size());
        if (Status written = file.Write(bytes.substr(0, size)); !written)
            return written;
        bytes.remove_prefix(size);
        piece = piece * 3 + 1;
    } while (!bytes.empty());
    return {};
}

void Put(const fs::path& file, const std::string& contents, fs::perms mode) {
    std::ofstream(file, std::ios::binary) << contents;
    fs::permissions(file, mode);
}

using Inodes = std::map<fs::path, ino_t>;

Inodes InodesIn(const fs::path& folder) {
    Inodes inodes;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        struct stat info {};
        ::lstat(entry.path().c_str(), &info);
        inodes[entry.path()] = info.st_ino;
    }
    return inodes;
}

// The folder's entries as a test compares them, sorted by name: a file's
// mode, whether it holds kOld or kNew and whether it is the file that was
// there `before`; a link's text; a folder with "/"; other kinds by kind.
std::vector<std::string> Listing(const fs::path& folder, const Inodes& before) {
    std::vector<std::string> lines;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().lexically_relative(folder).string();
        struct stat info {};
        ::lstat(entry.path().c_str(), &info);
        std::ostringstream line;
        if (S_ISLNK(info.st_mode)) {
            line << name << " -> " << fs::read_symlink(entry.path()).string();
        } else if (S_ISDIR(info.st_mode)) {
            line << name << "/";
        } else if (S_ISFIFO(info.st_mode)) {
            line << name << " fifo";
        } else if (S_ISCHR(info.st_mode)) {
            line << name << " device " << major(info.st_rdev) << "," << minor(info.st_rdev);
        } else {
            const std::string contents = ReadFile(entry.path());
            const auto was = before.find(entry.path());
            line << name << " " << std::oct << (info.st_mode & 07777) << std::dec << " "
                 << (contents == kNew   ? "new"
                     : contents == kOld ? "old"
                                        : "other")
                 << " "
                 << (was == before.end()          ? "created"
                     : was->second == info.st_ino ? "kept"
                                                  : "replaced");
        }
        lines.push_back(line.str());
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

std::string ReadFifo(const std::string& path) {
    const FileDescriptor fifo(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    std::string received;
    if (fifo.IsOpen())
        ReadToEnd(fifo.fd, received);
    return received;
}

// What a test writes to, and what its folder must hold afterwards.
struct Target {
    std::string path;
    std::vector<std::string> after;
    // A FIFO's reader, and a descriptor that keeps the FIFO open for writing
    // so that the reader ends however the test goes.
    std::future<std::string> received = {};
    std::unique_ptr<FileDescriptor> holder = {};
};

Target RegularFile(const fs::path& folder) {
    Put(folder / "out.nc", kOld, static_cast<fs::perms>(0754));
    return {folder / "out.nc", {"out.nc 754 new replaced"}};
}

Target MissingFile(const fs::path& folder) {
    return {folder / "out.nc", {"out.nc 640 new created"}};
}

Target ChainOfRelativeLinks(const fs::path& folder) {
    Put(folder / "out.nc", kOld, static_cast<fs::perms>(0754));
    fs::create_directory(folder / "sub");
    fs::create_symlink("../out.nc", folder / "sub" / "inner");
    fs::create_symlink("sub/inner", folder / "link");
    return {folder / "link",
            {"link -> sub/inner", "out.nc 754 new replaced", "sub/", "sub/inner -> ../out.nc"}};
}

Target DanglingLink(const fs::path& folder) {
    fs::create_directory(folder / "sub");
    fs::create_symlink("sub/new.nc", folder / "link");
    return {folder / "link", {"link -> sub/new.nc", "sub/", "sub/new.nc 640 new created"}};
}

Target FifoWithAReader(const fs::path& folder) {
    const fs::path fifo = folder / "pipe";
    ::mkfifo(fifo.c_str(), 0600);
    auto holder = std::make_unique<FileDescriptor>(::open(fifo.c_str(), O_RDWR | O_CLOEXEC));
    return {fifo,
            {"pipe fifo"},
            std::async(std::launch::async, ReadFifo, fifo.string()),
            std::move(holder)};
}

// /dev/null's numbers made anew where the test may make devices, else
// /dev/null itself: a writer that replaced it would fail (or worse, as root).
Target CharacterDevice(const fs::path& folder) {
    const fs::path device = folder / "null";
    struct statvfs mount {};
    const bool devicesWork =
        ::statvfs(folder.c_str(), &mount) == 0 && (mount.f_flag & ST_NODEV) == 0;
    if (devicesWork && ::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0)
        return {device, {"null device 1,3"}};
    return {"/dev/null", {}};
}

Target Folder(const fs::path& folder) {
    fs::create_directory(folder / "sub");
    return {folder / "sub", {"sub/"}};
}

Target LinkToAFolder(const fs::path& folder) {
    fs::create_directory(folder / "sub");
    fs::create_symlink("sub", folder / "link");
    return {folder / "link", {"link -> sub", "sub/"}};
}

Target LinkLoop(const fs::path& folder) {
    fs::create_symlink("b", folder / "a");
    fs::create_symlink("a", folder / "b");
    return {folder / "a", {"a -> b", "b -> a"}};
}

Target MissingFolder(const fs::path& folder) {
    return {folder / "none" / "out.nc", {}};
}

Target LinkIntoAMissingFolder(const fs::path& folder) {
    fs::create_symlink("none/out.nc", folder / "link");
    return {folder / "link", {"link -> none/out.nc"}};
}

struct KindCase {
    const char* name;
    Target (*prepare)(const fs::path& folder);
    const char* failure;  // words of the failure, or nullptr when the write succeeds
};
void PrintTo(const KindCase& c, std::ostream* os) {
    *os << c.name;
}

class OutputFileTest : public ::testing::Test {
  protected:
    // A known umask, so that a new file's mode shows it was applied.
    void SetUp() override { savedMask_ = ::umask(027); }
    void TearDown() override { ::umask(savedMask_); }

    ScratchFolder folder_;
    mode_t savedMask_ = 0;
};

class OutputKindTest : public OutputFileTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(OutputKindTest, WritesWhatThePathNamesAndNothingElse) {
    Target target = GetParam().prepare(folder_.Path());
    const Inodes before = InodesIn(folder_.Path());

    Result<OutputFile> file = OutputFile::Open(target.path);
    Status status = file ? WritePieces(file.Value(), kNew) : Status{file.Error()};
    if (status)
        status = file.Value().Commit();
    if (target.received.valid()) {
        target.holder.reset();
        const std::string received = target.received.get();
        if (status) {
            EXPECT_TRUE(received == kNew) << received.size() << " of " << kNew.size() << " bytes";
        }
    }

    if (GetParam().failure == nullptr) {
        EXPECT_TRUE(status) << status.Error().Description;
    } else {
        ASSERT_FALSE(status);
        EXPECT_THAT(status.Error().Description, HasSubstr(GetParam().failure));
        EXPECT_THAT(status.Error().Description, HasSubstr(target.path));
    }
    EXPECT_EQ(Listing(folder_.Path(), before), target.after);
}

INSTANTIATE_TEST_SUITE_P(
    Table, OutputKindTest,
    ::testing::Values(KindCase{"RegularFileReplacedKeepingItsMode", RegularFile, nullptr},
                      KindCase{"MissingFileCreatedUnderTheUmask", MissingFile, nullptr},
                      KindCase{"ChainOfRelativeLinksWrittenThrough", ChainOfRelativeLinks, nullptr},
                      KindCase{"DanglingLinkCreatesItsTarget", DanglingLink, nullptr},
                      KindCase{"FifoFeedsItsReader", FifoWithAReader, nullptr},
                      KindCase{"CharacterDeviceStaysADevice", CharacterDevice, nullptr},
                      KindCase{"FolderRefused", Folder, "is a folder"},
                      KindCase{"LinkToAFolderRefused", LinkToAFolder, "is a folder"},
                      KindCase{"LinkLoopRefused", LinkLoop, "Too many levels of symbolic links"},
                      KindCase{"MissingFolder", MissingFolder, "No such file or directory"},
                      KindCase{"LinkIntoAMissingFolder", LinkIntoAMissingFolder,
                               "No such file or directory"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OutputFileTest, AbandonedWriteLeavesEverythingAsItWas) {
    for (auto prepare : {RegularFile, MissingFile, ChainOfRelativeLinks, DanglingLink}) {
        const ScratchFolder scratch;
        const Target target = prepare(scratch.Path());
        const Inodes before = InodesIn(scratch.Path());
        const std::vector<std::string> untouched = Listing(scratch.Path(), before);
        {
            Result<OutputFile> file = OutputFile::Open(target.path);
            ASSERT_TRUE(file) << file.Error().Description;
            ASSERT_TRUE(file.Value().Write(kNew));
            // Meanwhile the bytes wait in one more file and the target is as it was.
            std::vector<std::string> writing = Listing(scratch.Path(), before);
            EXPECT_EQ(writing.size(), untouched.size() + 1) << target.path;
            for (const std::string& line : untouched)
                EXPECT_NE(std::find(writing.begin(), writing.end(), line), writing.end()) << line;
        }
        EXPECT_EQ(Listing(scratch.Path(), before), untouched) << target.path;
    }
}

TEST_F(OutputFileTest, WritesAfterCommitAreRefused) {
    Result<OutputFile> file = OutputFile::Open(folder_.Name() + "/out.nc");
    ASSERT_TRUE(file);
    ASSERT_TRUE(file.Value().Write(kOld));
    ASSERT_TRUE(file.Value().Commit());
    EXPECT_FALSE(file.Value().Write("more"));
    EXPECT_FALSE(file.Value().Commit());
    EXPECT_EQ(ReadFile(folder_.Path() / "out.nc"), kOld);
}

// A write that fails part way through (the file size limit reached) removes
// the partial temporary file at once, leaves the old file, and every later
// call repeats the failure.
TEST_F(OutputFileTest, FailedWriteRemovesItsPartialFile) {
    const fs::path out = RegularFile(folder_.Path()).path;
    const Inodes before = InodesIn(folder_.Path());
    const std::string report = InChild([&] {
        const rlimit limit{65536, 65536};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, SIG_IGN);
        Result<OutputFile> file = OutputFile::Open(out);
        if (!file)
            return "open: " + file.Error().Description;
        const Status written = WritePieces(file.Value(), kNew);
        if (written)
            return std::string("the write succeeded");
        std::string lines = written.Error().Description + "\n";
        for (const std::string& line : Listing(folder_.Path(), before))
            lines += line + "\n";
        const Status committed = file.Value().Commit();
        return lines + (committed ? "committed" : committed.Error().Description);
    });
    const std::string failure = "cannot write " + out.string() + ": File too large";
    EXPECT_EQ(report, failure + "\nout.nc 754 old kept\n" + failure);
    EXPECT_EQ(Listing(folder_.Path(), before), std::vector<std::string>{"out.nc 754 old kept"});
}

TEST_F(OutputFileTest, DeviceThatRefusesWritesIsReported) {
    if (!fs::is_character_file("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";
    Result<OutputFile> file = OutputFile::Open("/dev/full");
    ASSERT_TRUE(file) << file.Error().Description;
    const Status written = file.Value().Write(kNew);
    ASSERT_FALSE(written);
    EXPECT_EQ(written.Error().Description, "cannot write /dev/full: No space left on device");
    EXPECT_FALSE(file.Value().Commit());
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

// A reader that goes away part way must give a failure, not SIGPIPE: the
// child would end by the signal if it were raised and left pending.
TEST_F(OutputFileTest, FifoWhoseReaderLeavesIsAFailureNotASignal) {
    const fs::path fifo = folder_.Path() / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string report = InChild([&] {
        std::thread reader([&] {
            const FileDescriptor end(::open(fifo.c_str(), O_RDONLY | O_CLOEXEC));
            char first = 0;
            [[maybe_unused]] const ssize_t got = ::read(end.fd, &first, 1);
        });
        Result<OutputFile> file = OutputFile::Open(fifo);
        const Status written = file ? WritePieces(file.Value(), kNew) : Status{file.Error()};
        reader.join();
        return written ? std::string("the write succeeded") : written.Error().Description;
    });
    EXPECT_EQ(report, "cannot write " + fifo.string() + ": Broken pipe");
}

// /dev/stdout leads through /proc to whatever standard output is: a pipe
// gets the program as it is written.
TEST_F(OutputFileTest, DevStdoutFeedsAPipe) {
    const std::string throughPipe = InChild([] {
        int ends[2];
        if (::pipe(ends) != 0 || ::dup2(ends[1], STDOUT_FILENO) < 0)
            return std::string("cannot set up the pipe");
        ::close(ends[1]);
        auto received = std::async(std::launch::async, [&] {
            std::string bytes;
            ReadToEnd(ends[0], bytes);
            return bytes;
        });
        Status status = WriteFileAtomically("/dev/stdout", kNew);
        ::close(STDOUT_FILENO);
        if (!status)
            return status.Error().Description;
        return received.get() == kNew ? std::string("received") : std::string("wrong bytes");
    });
    EXPECT_EQ(throughPipe, "received");
}

// Every name of one of the process's own descriptors reaches the descriptor
// itself, not the file behind it: a file opened for appending keeps what it
// held and gets the program after it; one opened for writing from its start
// is written from there; neither is replaced.
struct DescriptorCase {
    const char* name;
    const char* path;  // "{pid}" stands for the process's number
    int descriptor;
    int flags;
    const char* after;  // what the folder holds afterwards
};
void PrintTo(const DescriptorCase& c, std::ostream* os) {
    *os << c.name;
}

class OwnDescriptorTest : public OutputFileTest,
                          public ::testing::WithParamInterface<DescriptorCase> {};

TEST_P(OwnDescriptorTest, IsWrittenWhereItStands) {
    const DescriptorCase& row = GetParam();
    Put(folder_.Path() / "run.log", kOld, static_cast<fs::perms>(0640));
    const Inodes before = InodesIn(folder_.Path());
    const std::string report = InChild([&] {
        const int fd = ::open((folder_.Path() / "run.log").c_str(), row.flags | O_CLOEXEC);
        if (fd < 0 || ::dup2(fd, row.descriptor) < 0)
            return std::string("cannot set up the descriptor");
        std::string path = row.path;
        if (const std::size_t pid = path.find("{pid}"); pid != std::string::npos)
            path.replace(pid, 5, std::to_string(::getpid()));
        Result<OutputFile> file = OutputFile::Open(path);
        Status status = file ? WritePieces(file.Value(), kNew) : Status{file.Error()};
        if (status)
            status = file.Value().Commit();
        return status ? std::string("written") : status.Error().Description;
    });
    EXPECT_EQ(report, "written");
    const std::string contents = ReadFile(folder_.Path() / "run.log");
    if (row.flags & O_APPEND) {
        EXPECT_TRUE(contents == kOld + kNew) << contents.size() << " bytes";
    }
    EXPECT_EQ(Listing(folder_.Path(), before), std::vector<std::string>{row.after});
}

INSTANTIATE_TEST_SUITE_P(
    Table, OwnDescriptorTest,
    ::testing::Values(
        DescriptorCase{"DevStdoutAppended", "/dev/stdout", 1, O_WRONLY | O_APPEND,
                       "run.log 640 other kept"},
        DescriptorCase{"DevStderrAppended", "/dev/stderr", 2, O_WRONLY | O_APPEND,
                       "run.log 640 other kept"},
        DescriptorCase{"DevFdAppended", "/dev/fd/7", 7, O_WRONLY | O_APPEND,
                       "run.log 640 other kept"},
        DescriptorCase{"ProcSelfFdAppended", "/proc/self/fd/7", 7, O_RDWR | O_APPEND,
                       "run.log 640 other kept"},
        DescriptorCase{"ProcPidFdAppended", "/proc/{pid}/fd/7", 7, O_WRONLY | O_APPEND,
                       "run.log 640 other kept"},
        DescriptorCase{"ThreadSelfFdAppended", "/proc/thread-self/fd/7", 7, O_WRONLY | O_APPEND,
                       "run.log 640 other kept"},
        // The shell's ">" has already emptied the file; the program covers the old text.
        DescriptorCase{"DevStdoutFromTheStart", "/dev/stdout", 1, O_WRONLY,
                       "run.log 640 new kept"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OutputFileTest, DescriptorNotOpenForWritingIsRefused) {
    Put(folder_.Path() / "run.log", kOld, static_cast<fs::perms>(0640));
    const std::string report = InChild([&] {
        const int fd = ::open((folder_.Path() / "run.log").c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 || ::dup2(fd, 7) < 0)
            return std::string("cannot set up the descriptor");
        ::close(9);
        const Status readOnly = WriteFileAtomically("/dev/fd/7", kNew);
        const Status closed = WriteFileAtomically("/proc/self/fd/9", kNew);
        return (readOnly ? "written" : readOnly.Error().Description) + "\n" +
               (closed ? "written" : closed.Error().Description);
    });
    EXPECT_EQ(report,
              "cannot write /dev/fd/7: Bad file descriptor\n"
              "cannot write /proc/self/fd/9: Bad file descriptor");
    EXPECT_EQ(ReadFile(folder_.Path() / "run.log"), kOld);
}

// A scratch folder in memory where there is one (/dev/shm), else in the
// test's folder: for tests whose writes must not wait on a disk's flushes.
class MemoryFolder {
  public:
    explicit MemoryFolder(const fs::path& fallback) {
        std::string base = "/dev/shm";
        if (::access(base.c_str(), W_OK | X_OK) != 0)
            base = fallback.string();
        std::string pattern = base + "/tracelyne-test-XXXXXX";
        if (::mkdtemp(pattern.data()) != nullptr)
            path_ = pattern;
    }
    ~MemoryFolder() {
        std::error_code ignored;
        for (const auto& entry : fs::recursive_directory_iterator(path_, ignored)) {
            if (entry.is_directory(ignored))
                fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        }
        fs::remove_all(path_, ignored);
    }
    MemoryFolder(const MemoryFolder&) = delete;
    MemoryFolder& operator=(const MemoryFolder&) = delete;

    const fs::path& Path() const { return path_; }

  private:
    fs::path path_;
};

// New files are given their mode from the umask without the umask ever
// being changed: set, even for a moment, it would apply to every other
// thread's files too. Threads create files at once while another watches
// the process's umask; every file must come out 0640 under the umask 027
// and the umask must never have been seen otherwise.
TEST_F(OutputFileTest, NewFilesFromManyThreadsLeaveTheUmaskAlone) {
    constexpr int kThreads = 4;
    constexpr int kFilesEach = 1500;
    const MemoryFolder memory(folder_.Path());
    ASSERT_FALSE(memory.Path().empty());
    std::atomic<bool> writing{true};
    std::atomic<int> otherMasks{0};
    std::thread watcher([&] {
        while (writing.load()) {
            const std::string status = ReadFile("/proc/self/status");
            const std::size_t at = status.find("\nUmask:\t");
            if (at == std::string::npos)
                return;
            if (status.compare(at + 8, 4, "0027") != 0)
                ++otherMasks;
        }
    });
    std::vector<std::future<std::string>> writers;
    for (int t = 0; t < kThreads; ++t) {
        writers.push_back(std::async(std::launch::async, [&, t] {
            for (int i = 0; i < kFilesEach; ++i) {
                // Put together piece by piece: gcc 12 warns falsely of
                // overlapping copies in the concatenation.
                std::string name = "t";
                name += std::to_string(t);
                name += '-';
                name += std::to_string(i);
                const fs::path file = memory.Path() / name;
                if (const Status written = WriteFileAtomically(file, kOld); !written)
                    return written.Error().Description;
            }
            return std::string();
        }));
    }
    for (auto& writer : writers)
        EXPECT_EQ(writer.get(), "");
    writing = false;
    watcher.join();
    EXPECT_EQ(otherMasks.load(), 0);
    std::map<std::string, int> modes;
    for (const auto& entry : fs::directory_iterator(memory.Path())) {
        struct stat info {};
        ASSERT_EQ(::stat(entry.path().c_str(), &info), 0);
        std::ostringstream mode;
        mode << std::oct << (info.st_mode & 07777);
        ++modes[mode.str()];
    }
    EXPECT_EQ(modes, (std::map<std::string, int>{{"640", kThreads * kFilesEach}}));
    const mode_t now = ::umask(027);
    EXPECT_EQ(now, 027);
}

// A folder that takes no new file: the writable file in it is written in
// place, its inode kept, and an abandoned write still leaves it alone. Only
// meaningful for a user the folder's permissions hold back, so the superuser
// runs it as nobody.
TEST_F(OutputFileTest, WritableFileInAReadOnlyFolderIsWrittenInPlace) {
    const fs::path locked = folder_.Path() / "locked";
    fs::create_directory(locked);
    // Longer than the new program, which must not keep the old one's tail.
    const std::string old = kOld + std::string(kNew.size(), ';');
    Put(locked / "out.nc", old, static_cast<fs::perms>(0666));
    fs::permissions(locked, static_cast<fs::perms>(0555));
    fs::permissions(folder_.Path(), static_cast<fs::perms>(0755));
    const Inodes before = InodesIn(locked);

    const std::string report = InChild([&] {
        if (::geteuid() == 0) {
            const uid_t nobody = 65534;
            if (::setgroups(0, nullptr) != 0 || ::setresgid(nobody, nobody, nobody) != 0 ||
                ::setresuid(nobody, nobody, nobody) != 0)
                return std::string("skip: cannot switch to an unprivileged user");
        }
        if (::access((locked / "out.nc").c_str(), W_OK) != 0)
            return "skip: the test's folder " + folder_.Name() +
                   " cannot be reached by an unprivileged user";
        std::string lines;
        {
            Result<OutputFile> abandoned = OutputFile::Open(locked / "out.nc");
            if (!abandoned)
                return abandoned.Error().Description;
            lines += abandoned.Value().Write(kNew) ? "" : "abandoned write failed\n";
        }
        lines += ReadFile(locked / "out.nc") == old ? "untouched\n" : "changed\n";
        const Status written = WriteFileAtomically(locked / "out.nc", kNew);
        lines += written ? "written\n" : written.Error().Description + "\n";
        const Status created = WriteFileAtomically(locked / "new.nc", kNew);
        lines += created ? "created" : created.Error().Description;
        return lines;
    });
    fs::permissions(locked, fs::perms::owner_all);
    if (report.starts_with("skip: "))
        GTEST_SKIP() << report.substr(6);
    EXPECT_EQ(report, "untouched\nwritten\ncannot create a file beside " +
                          (locked / "new.nc").string() + ": Permission denied");
    EXPECT_EQ(Listing(locked, before), std::vector<std::string>{"out.nc 666 new kept"});
}

// ---- Guards: what the writer refuses, or leaves as it was, for the user's
// sake. Each row runs in a child, which may change its user or its mounts,
// and reports what the write gave and what the folder holds afterwards; a
// row that needs the superuser skips itself with the reason.

constexpr uid_t kNobody = 65534;

bool BecomeNobody() {
    return ::setgroups(0, nullptr) == 0 && ::setresgid(kNobody, kNobody, kNobody) == 0 &&
           ::setresuid(kNobody, kNobody, kNobody) == 0;
}

std::string Outcome(const Status& status) {
    return status ? std::string("written") : status.Error().Description;
}

std::string Report(const Status& status, const fs::path& folder, const Inodes& before) {
    std::string lines = Outcome(status);
    for (const std::string& line : Listing(folder, before))
        lines += "\n" + line;
    return lines;
}

// A termination signal that comes while a file is written in place waits
// until the file is whole. A child installs the command line's handlers and
// writes two programs in turn, in place, into a file of a folder that takes
// no new file, until it is sent SIGTERM at a moment of chance; the file must
// then hold one of the two programs whole, never one cut to the other's
// length. The folder is in memory where it can be, so that the cut and the
// writes, not the flush to a disk, take the child's time.
TEST_F(OutputFileTest, SignalDuringAnInPlaceWriteWaitsForTheWholeFile) {
    const MemoryFolder memory(folder_.Path());
    ASSERT_FALSE(memory.Path().empty());
    const fs::path& scratch = memory.Path();
    const fs::path locked = scratch / "locked";
    const fs::path file = locked / "out.nc";
    const std::string longer = kNew + std::string(kNew.size(), ';') + "\r\n";
    fs::create_directory(locked);
    Put(file, longer, static_cast<fs::perms>(0666));
    fs::permissions(locked, static_cast<fs::perms>(0555));
    fs::permissions(scratch, static_cast<fs::perms>(0755));

    std::string problem;
    int wholeOld = 0;
    int wholeNew = 0;
    for (int round = 0; round < 150 && problem.empty(); ++round) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::alarm(30);
            ::close(ready[0]);
            if (::geteuid() == 0 && !BecomeNobody())
                ::_exit(3);
            if (::access(file.c_str(), W_OK) != 0 || ::access(locked.c_str(), W_OK) == 0)
                ::_exit(4);
            RemoveStagedFilesOnSignals();
            (void)::write(ready[1], "r", 1);
            for (bool shorter = true;; shorter = !shorter) {
                if (!WriteFileAtomically(file, shorter ? kNew : longer))
                    ::_exit(5);
            }
        }
        ::close(ready[1]);
        char byte = 0;
        const bool started = ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
        if (started) {
            ::usleep(static_cast<useconds_t>(200 + (round * 7919) % 3000));
            ::kill(child, SIGTERM);
        }
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        if (!started && WIFEXITED(status) && WEXITSTATUS(status) == 4)
            GTEST_SKIP() << "the test's folder cannot be reached by an unprivileged user";
        if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGTERM) {
            problem = "the child ended with status " + std::to_string(status);
            break;
        }
        const std::string now = ReadFile(file);
        if (now == kNew) {
            ++wholeNew;
        } else if (now == longer) {
            ++wholeOld;
        } else {
            problem = "round " + std::to_string(round) + ": the file holds " +
                      std::to_string(now.size()) + " bytes, neither program whole";
        }
    }
    EXPECT_EQ(problem, "");
    // How the rounds ended, for the test's report.
    RecordProperty("whole_new", wholeNew);
    RecordProperty("whole_old", wholeOld);
}

// Where the handler runs on another thread than the write (the window's
// worker), it hands its signal over and the write sends it again when it
// ends: the process lives while the write is under way and dies of the
// signal after it.
TEST(InPlaceWriteTest, SignalHandedOverIsSentAgainWhenTheWriteEnds) {
    int channel[2];
    ASSERT_EQ(::pipe(channel), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::alarm(30);
        ::close(channel[0]);
        RemoveStagedFilesOnSignals();
        std::atomic<bool> started{false};
        std::atomic<bool> release{false};
        std::thread writer([&] {
            const InPlaceWrite underWay;
            started = true;
            while (!release)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
        while (!started)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Only this thread takes the signal, and before kill returns.
        ::kill(::getpid(), SIGTERM);
        const std::string report = std::string("alive, ") +
                                   (InPlaceWriteUnderWay() ? "under way" : "not under way") +
                                   (HoldUntilInPlaceWritesEnd(SIGINT) ? ", held" : ", not held");
        (void)!::write(channel[1], report.data(), report.size());
        release = true;
        writer.join();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        (void)!::write(channel[1], "; survived", 10);
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string report;
    char buffer[256];
    for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, static_cast<std::size_t>(got));
    ::close(channel[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    EXPECT_EQ(report, "alive, under way, held");
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    // The signal handed over first, not the later one.
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
}

// The folder belongs to the superuser and takes no new file from nobody,
// whose program is written in place; a tmpfs of 64 KiB has no room for it.
std::string FullFileSystem(const fs::path& folder) {
    if (::geteuid() != 0)
        return "skip: mounting a small tmpfs needs the superuser";
    const fs::path small = folder / "small";
    fs::create_directory(small);
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=64k,mode=0755") != 0)
        return "skip: cannot mount a tmpfs here";
    fs::permissions(folder, static_cast<fs::perms>(0755));
    Put(small / "out.nc", kOld, static_cast<fs::perms>(0644));
    if (::chown((small / "out.nc").c_str(), kNobody, kNobody) != 0)
        return "skip: cannot give the file to nobody";
    const Inodes before = InodesIn(small);
    if (!BecomeNobody())
        return "skip: cannot switch to an unprivileged user";
    return Report(WriteFileAtomically(small / "out.nc", kNew), small, before);
}

// The same in-place write, with the file size limit of 64 KiB that the
// new program passes: when the old file is shorter, the cut to the new
// length already fails and the old program stays; when it is longer, the cut
// is allowed, the write stops at the limit and the file is damaged.
std::string FileSizeLimitInPlace(const fs::path& folder, const std::string& old) {
    const fs::path locked = folder / "locked";
    fs::create_directory(locked);
    Put(locked / "out.nc", old, static_cast<fs::perms>(0666));
    fs::permissions(locked, static_cast<fs::perms>(0555));
    fs::permissions(folder, static_cast<fs::perms>(0755));
    {
        const FileDescriptor probe(::open((locked / "out.nc").c_str(), O_WRONLY | O_CLOEXEC));
        if (::fallocate(probe.fd, FALLOC_FL_KEEP_SIZE, 0, 1) != 0)
            return "skip: the test's file system cannot reserve room in a file";
    }
    const Inodes before = InodesIn(locked);
    if (::geteuid() == 0 && !BecomeNobody())
        return "skip: cannot switch to an unprivileged user";
    if (::access((locked / "out.nc").c_str(), W_OK) != 0)
        return "skip: the test's folder cannot be reached by an unprivileged user";
    const rlimit limit{65536, 65536};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, SIG_IGN);
    return Report(WriteFileAtomically(locked / "out.nc", kNew), locked, before);
}

std::string FileSizeLimitShorterOldFile(const fs::path& folder) {
    return FileSizeLimitInPlace(folder, kOld);
}

std::string FileSizeLimitLongerOldFile(const fs::path& folder) {
    return FileSizeLimitInPlace(folder, kOld + std::string(kNew.size(), ';'));
}

// A file its user may not write, in a folder that would take a new one.
// The superuser may write anything, so the row runs as nobody.
std::string ReadOnlyFile(const fs::path& folder) {
    const fs::path open = folder / "open";
    fs::create_directory(open);
    fs::permissions(open, static_cast<fs::perms>(0777));
    fs::permissions(folder, static_cast<fs::perms>(0755));
    Put(open / "ro.nc", kOld, static_cast<fs::perms>(0444));
    if (::geteuid() == 0 && ::chown((open / "ro.nc").c_str(), kNobody, kNobody) != 0)
        return "skip: cannot give the file to nobody";
    const Inodes before = InodesIn(open);
    if (::geteuid() == 0 && !BecomeNobody())
        return "skip: cannot switch to an unprivileged user";
    if (::access(open.c_str(), W_OK) != 0)
        return "skip: the test's folder cannot be reached by an unprivileged user";
    return Report(WriteFileAtomically(open / "ro.nc", kNew), open, before);
}

// The superuser, whom permissions do not hold back, replaces it.
std::string ReadOnlyFileAsSuperuser(const fs::path& folder) {
    if (::geteuid() != 0)
        return "skip: only the superuser may write a file of mode 0444";
    Put(folder / "ro.nc", kOld, static_cast<fs::perms>(0444));
    const Inodes before = InodesIn(folder);
    return Report(WriteFileAtomically(folder / "ro.nc", kNew), folder, before);
}

// A link planted in a sticky folder everyone may write to, by a user who
// is neither the writer nor the folder's owner.
std::string LinkOfAnotherUserInAStickyFolder(const fs::path& folder) {
    if (::geteuid() != 0)
        return "skip: giving a link to another user needs the superuser";
    fs::create_directory(folder / "shared");
    fs::permissions(folder / "shared", static_cast<fs::perms>(01777));
    Put(folder / "victim.nc", kOld, static_cast<fs::perms>(0644));
    fs::create_symlink("../victim.nc", folder / "shared" / "link.nc");
    if (::lchown((folder / "shared" / "link.nc").c_str(), kNobody, kNobody) != 0)
        return "skip: cannot give the link to nobody";
    const Inodes before = InodesIn(folder);
    return Report(WriteFileAtomically(folder / "shared" / "link.nc", kNew), folder, before);
}

// The folder's owner's own link there is followed.
std::string OwnLinkInAStickyFolder(const fs::path& folder) {
    fs::create_directory(folder / "shared");
    fs::permissions(folder / "shared", static_cast<fs::perms>(01777));
    Put(folder / "mine.nc", kOld, static_cast<fs::perms>(0644));
    fs::create_symlink("../mine.nc", folder / "shared" / "link.nc");
    const Inodes before = InodesIn(folder);
    return Report(WriteFileAtomically(folder / "shared" / "link.nc", kNew), folder, before);
}

struct GuardCase {
    const char* name;
    std::string (*run)(const fs::path& folder);
    const char* expected;  // "{folder}" stands for the test's folder
};
void PrintTo(const GuardCase& c, std::ostream* os) {
    *os << c.name;
}

class OutputGuardTest : public OutputFileTest, public ::testing::WithParamInterface<GuardCase> {};

TEST_P(OutputGuardTest, LeavesTheUsersFilesAlone) {
    const fs::path folder = folder_.Path();
    const std::string report = InChild([&] { return GetParam().run(folder); });
    if (report.starts_with("skip: "))
        GTEST_SKIP() << report.substr(6);
    std::string expected = GetParam().expected;
    for (std::size_t at; (at = expected.find("{folder}")) != std::string::npos;)
        expected.replace(at, 8, folder.string());
    EXPECT_EQ(report, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, OutputGuardTest,
    ::testing::Values(
        GuardCase{"FullFileSystemLeavesTheOldFile", FullFileSystem,
                  "cannot write {folder}/small/out.nc: No space left on device; the file is left "
                  "as it was\nout.nc 644 old kept"},
        GuardCase{"FileSizeLimitBeforeTheCutLeavesTheOldFile", FileSizeLimitShorterOldFile,
                  "cannot write {folder}/locked/out.nc: File too large; the file is left as it "
                  "was\nout.nc 666 old kept"},
        GuardCase{"FailureAfterTheCutSaysTheFileIsDamaged", FileSizeLimitLongerOldFile,
                  "cannot write {folder}/locked/out.nc: File too large; the file has been "
                  "damaged\nout.nc 666 other kept"},
        GuardCase{"ReadOnlyFileRefused", ReadOnlyFile,
                  "cannot write {folder}/open/ro.nc: permission denied\nro.nc 444 old kept"},
        GuardCase{"ReadOnlyFileReplacedByTheSuperuser", ReadOnlyFileAsSuperuser,
                  "written\nro.nc 444 new replaced"},
        GuardCase{"LinkOfAnotherUserInAStickyFolderRefused", LinkOfAnotherUserInAStickyFolder,
                  "will not follow the link {folder}/shared/link.nc: it stands in a shared folder "
                  "(sticky and writable by everyone) and belongs neither to you nor to the "
                  "folder's owner\nshared/\nshared/link.nc -> ../victim.nc\nvictim.nc 644 old "
                  "kept"},
        GuardCase{"OwnLinkInAStickyFolderFollowed", OwnLinkInAStickyFolder,
                  "written\nmine.nc 644 new replaced\nshared/\nshared/link.nc -> ../mine.nc"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
