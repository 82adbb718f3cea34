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

// The in-place writes under way (the low 16 bits) and the signal held for
// when they end (above them), in one word so that a handler's hold and the
// last write's end cannot miss each other.
std::atomic<unsigned> inPlace{0};
constexpr unsigned kWritesMask = 0xFFFFu;
constexpr unsigned kSignalShift = 16;
static_assert(std::atomic<unsigned>::is_always_lock_free, "handlers read the in-place state");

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
    // Another thread's in-place write finishes first; it sends the signal
    // again when it ends.
    if (HoldUntilInPlaceWritesEnd(signal))
        return;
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

InPlaceWrite::InPlaceWrite() {
    inPlace.fetch_add(1, std::memory_order_acq_rel);
}

InPlaceWrite::~InPlaceWrite() {
    unsigned state = inPlace.load(std::memory_order_acquire);
    unsigned next = 0;
    do {
        const unsigned writes = (state & kWritesMask) - 1;
        // The last write to end takes the held signal with it.
        next = writes == 0 ? 0 : (state & ~kWritesMask) | writes;
    } while (!inPlace.compare_exchange_weak(state, next, std::memory_order_acq_rel));
    const unsigned held = (state & kWritesMask) == 1 ? state >> kSignalShift : 0;
    // held_ ends after this body: a signal held back for this thread arrives
    // then; one a handler handed over is sent to the process now.
    if (held != 0)
        ::kill(::getpid(), static_cast<int>(held));
}

bool InPlaceWriteUnderWay() {
    return (inPlace.load(std::memory_order_acquire) & kWritesMask) != 0;
}

bool HoldUntilInPlaceWritesEnd(int signal) {
    unsigned state = inPlace.load(std::memory_order_acquire);
    for (;;) {
        if ((state & kWritesMask) == 0)
            return false;
        if ((state >> kSignalShift) != 0)
            return true;
        const unsigned next = state | (static_cast<unsigned>(signal) << kSignalShift);
        if (inPlace.compare_exchange_weak(state, next, std::memory_order_acq_rel))
            return true;
    }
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
