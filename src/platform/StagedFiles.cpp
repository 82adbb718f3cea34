#include "platform/StagedFiles.h"

#include <limits.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace {

// Few are ever staged at once: one per output being written.
constexpr int kNotes = 8;

enum NoteState : int { kFree, kFilling, kNoted };

// Read by the signal handler: a note counts only once its name is whole.
struct Note {
    std::atomic<int> state{kFree};
    char name[PATH_MAX];
};
static_assert(std::atomic<int>::is_always_lock_free, "the handler reads the notes");

Note notes[kNotes];

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

sigset_t TerminationSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : kSignals)
        sigaddset(&set, signal);
    return set;
}

// Only async-signal-safe calls: unlink, sigaction, sigprocmask, raise.
extern "C" void RemoveAndDie(int signal) {
    for (Note& note : notes) {
        if (note.state.load(std::memory_order_acquire) == kNoted)
            ::unlink(note.name);
    }
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    ::sigaction(signal, &standard, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal);
}

}  // namespace

void RemoveStagedFilesOnSignals() {
    for (const int signal : kSignals) {
        struct sigaction current {};
        ::sigaction(signal, nullptr, &current);
        // A signal ignored by whoever started us (nohup) stays ignored.
        if (current.sa_handler == SIG_IGN)
            continue;
        struct sigaction handler {};
        handler.sa_handler = RemoveAndDie;
        // The other signals wait while one removes the files.
        handler.sa_mask = TerminationSignals();
        ::sigaction(signal, &handler, nullptr);
    }
}

TerminationSignalsHeld::TerminationSignalsHeld() {
    const sigset_t held = TerminationSignals();
    ::pthread_sigmask(SIG_BLOCK, &held, &saved_);
}

TerminationSignalsHeld::~TerminationSignalsHeld() {
    ::pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
}

int NoteStagedFile(const std::string& name) {
    if (name.size() >= PATH_MAX)
        return -1;
    for (int i = 0; i < kNotes; ++i) {
        int expected = kFree;
        if (notes[i].state.compare_exchange_strong(expected, kFilling, std::memory_order_acquire)) {
            std::memcpy(notes[i].name, name.c_str(), name.size() + 1);
            notes[i].state.store(kNoted, std::memory_order_release);
            return i;
        }
    }
    return -1;
}

void ForgetStagedFile(int note) {
    if (note >= 0 && note < kNotes)
        notes[note].state.store(kFree, std::memory_order_release);
}
