// tracelyne-cli run as a process of its own: what its standard output is
// and the signals that interrupt it are the shell's, not the test's.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "ScratchFolder.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

const std::string kCli = TRACELYNE_CLI;
const std::string kFont = std::string(TRACELYNE_FONTS_DIR) + "/default.chr";

// Starts the command line with `arguments`, its standard output going to
// `out` (or the test's own when it is -1), the signals at their defaults
// and none blocked, as from an interactive shell.
pid_t Start(const std::vector<std::string>& arguments, int out = -1) {
    std::vector<std::string> all{kCli};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : all)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    if (out >= 0)
        ::posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
    ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    sigset_t all_signals;
    sigfillset(&all_signals);
    sigset_t none;
    sigemptyset(&none);
    ::posix_spawnattr_setsigdefault(&attributes, &all_signals);
    ::posix_spawnattr_setsigmask(&attributes, &none);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    pid_t child = -1;
    if (::posix_spawn(&child, argv[0], &actions, &attributes, argv.data(), environ) != 0)
        child = -1;
    ::posix_spawn_file_actions_destroy(&actions);
    ::posix_spawnattr_destroy(&attributes);
    return child;
}

int Wait(pid_t child) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

std::vector<std::string> NamesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// `>> run.log` keeps the log's lines and adds the program after them, and
// `> run.log` holds the program alone, as with the program on standard
// output itself.
TEST(CommandLineProcess, DevStdoutIsWrittenWhereTheShellPointsIt) {
    const ScratchFolder folder;
    const fs::path log = folder.Path() / "run.log";
    const pid_t plain = Start({"--font", kFont, "T"},
                              ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    ASSERT_GT(plain, 0);
    ASSERT_EQ(Wait(plain), 0);
    const std::string program = ReadFile(log);
    ASSERT_TRUE(program.starts_with("G00Z")) << program;

    for (const char* path : {"/dev/stdout", "/dev/fd/1", "/proc/self/fd/1"}) {
        folder.Write("run.log", "earlier line\n");
        const int appending = ::open(log.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        const pid_t child = Start({"--font", kFont, "-o", path, "T"}, appending);
        ::close(appending);
        ASSERT_GT(child, 0);
        EXPECT_EQ(Wait(child), 0) << path;
        EXPECT_EQ(ReadFile(log), "earlier line\n" + program) << path;

        const int truncating = ::open(log.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        const pid_t again = Start({"--font", kFont, "-o", path, "T"}, truncating);
        ::close(truncating);
        ASSERT_GT(again, 0);
        EXPECT_EQ(Wait(again), 0) << path;
        EXPECT_EQ(ReadFile(log), program) << path;
        EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::string>{"run.log"});
    }
}

struct SignalCase {
    const char* name;
    int signal;
    bool series;  // a file per plate, interrupted at the second
};
void PrintTo(const SignalCase& c, std::ostream* os) {
    *os << c.name;
}

class InterruptedRunTest : public ::testing::TestWithParam<SignalCase> {};

// A long run into a file, interrupted while the program is being staged:
// the staged file goes, the old program stays (and, for a series, the
// plates before it), and the run ends by the signal itself, so that its
// caller sees how it ended.
TEST_P(InterruptedRunTest, LeavesNoStagedFile) {
    const SignalCase& row = GetParam();
    const ScratchFolder text;
    // Ten passes over some twenty thousand characters: about forty megabytes
    // of program, most of a second to write (half as much for each plate of
    // a series).
    std::string words;
    while (words.size() < (row.series ? 10'000 : 20'000))
        words += "The quick brown fox jumps over the lazy dog 0123456789 ";
    const fs::path textFile = text.Write("words.txt", words);
    const ScratchFolder folder;
    folder.Write("big.nc", "previous program\r\n");
    std::vector<std::string> arguments{"--font",    kFont,  "--text-file",  textFile.string(),
                                       "--z-depth", "-0.5", "--pass-depth", "0.05"};
    std::string staged = "big.nc.";
    std::vector<std::string> after{"big.nc"};
    if (row.series) {
        // Plate 1 is written whole; plate 2 is interrupted.
        const fs::path plates = text.Write("plates.txt", words + "{n}");
        arguments = {"--font",       kFont,  "--text-file", plates.string(),
                     "--series",     "1:3",  "--z-depth",   "-0.5",
                     "--pass-depth", "0.05", "-o",          (folder.Path() / "p{n}.nc").string()};
        staged = "p2.nc.";
        after = {"big.nc", "p1.nc"};
    } else {
        arguments.insert(arguments.end(), {"-o", (folder.Path() / "big.nc").string()});
    }
    const pid_t child = Start(arguments);
    ASSERT_GT(child, 0);
    bool seen = false;
    for (int tries = 0; tries < 30000 && !seen; ++tries) {
        for (const std::string& name : NamesIn(folder.Path()))
            seen = seen || name.starts_with(staged);
        if (!seen)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ::kill(child, row.signal);
    const int status = Wait(child);
    ASSERT_TRUE(seen) << "no staged file appeared";
    ASSERT_TRUE(WIFSIGNALED(status))
        << "the run ended with status " << WEXITSTATUS(status) << " before the signal";
    EXPECT_EQ(WTERMSIG(status), row.signal);
    EXPECT_EQ(NamesIn(folder.Path()), after);
    EXPECT_EQ(ReadFile(folder.Path() / "big.nc"), "previous program\r\n");
}

INSTANTIATE_TEST_SUITE_P(Table, InterruptedRunTest,
                         ::testing::Values(SignalCase{"Terminate", SIGTERM, false},
                                           SignalCase{"Interrupt", SIGINT, false},
                                           SignalCase{"HangUp", SIGHUP, false},
                                           SignalCase{"TerminateASeries", SIGTERM, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
