#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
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

// /dev/stdout leads through /proc to whatever standard output is: a pipe is
// written as it is, a file is replaced.
TEST_F(OutputFileTest, DevStdoutReachesWhatStandardOutputIs) {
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

    Put(folder_.Path() / "out.nc", kOld, static_cast<fs::perms>(0754));
    const Inodes before = InodesIn(folder_.Path());
    const std::string intoFile = InChild([&] {
        const int fd = ::open((folder_.Path() / "out.nc").c_str(), O_WRONLY);
        if (fd < 0 || ::dup2(fd, STDOUT_FILENO) < 0)
            return std::string("cannot set up the file");
        const Status status = WriteFileAtomically("/dev/stdout", kNew);
        return status ? std::string("written") : status.Error().Description;
    });
    EXPECT_EQ(intoFile, "written");
    EXPECT_EQ(Listing(folder_.Path(), before), std::vector<std::string>{"out.nc 754 new replaced"});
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

}  // namespace
