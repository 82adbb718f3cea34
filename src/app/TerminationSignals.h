#pragma once

// POSIX: SIGINT, SIGTERM and SIGHUP (a logout) end the window as the
// command line ends: the staged file of a program being written removed,
// then dead of the signal. The handler only writes the signal's number into
// a pipe; the event loop reads it and does the rest, where anything may be
// called.

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <functional>
#include <memory>
#include <utility>

#include "platform/StagedFiles.h"

namespace termination_detail {

// The pipe's writing end, for the handler.
inline int writeEnd = -1;

extern "C" inline void NoteSignal(int signal) {
    const int saved = errno;
    const auto byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(writeEnd, &byte, 1);
    errno = saved;
}

inline constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

}  // namespace termination_detail

// Ends the process as the command line does on `signal`: its handlers
// remove the staged files, and the process dies of the signal.
[[noreturn]] inline void DieOfSignal(int signal) {
    RemoveStagedFilesOnSignals();
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal);
    // A program being written in place on a worker holds the signal until
    // it is whole, then sends it again: wait for that.
    while (InPlaceWriteUnderWay())
        ::usleep(10000);
    // Ignored by whoever started us: end all the same.
    ::_exit(128 + signal);
}

// While it lives, the termination signals reach `arrived` through the event
// loop (one watch at a time). A signal ignored by whoever started the
// process (nohup) stays ignored.
class TerminationWatch {
  public:
    explicit TerminationWatch(std::function<void(int signal)> arrived)
        : arrived_(std::move(arrived)) {
        if (::pipe2(ends_, O_CLOEXEC | O_NONBLOCK) != 0)
            return;
        termination_detail::writeEnd = ends_[1];
        notifier_ = std::make_unique<QSocketNotifier>(ends_[0], QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(),
                         [this] { Read(); });
        for (const int signal : termination_detail::kSignals) {
            struct sigaction current {};
            ::sigaction(signal, nullptr, &current);
            if (current.sa_handler == SIG_IGN)
                continue;
            struct sigaction handler {};
            handler.sa_handler = termination_detail::NoteSignal;
            sigemptyset(&handler.sa_mask);
            handler.sa_flags = SA_RESTART;
            ::sigaction(signal, &handler, &saved_[Index(signal)]);
            installed_[Index(signal)] = true;
        }
    }
    ~TerminationWatch() {
        for (const int signal : termination_detail::kSignals) {
            if (installed_[Index(signal)])
                ::sigaction(signal, &saved_[Index(signal)], nullptr);
        }
        notifier_.reset();
        termination_detail::writeEnd = -1;
        for (const int end : ends_) {
            if (end >= 0)
                ::close(end);
        }
    }
    TerminationWatch(const TerminationWatch&) = delete;
    TerminationWatch& operator=(const TerminationWatch&) = delete;

  private:
    static int Index(int signal) { return signal == SIGINT ? 0 : signal == SIGTERM ? 1 : 2; }
    void Read() {
        unsigned char byte = 0;
        while (::read(ends_[0], &byte, 1) == 1) {
            // Run from the event loop: nothing may leave it.
            try {
                if (arrived_)
                    arrived_(byte);
            } catch (...) {
            }
        }
    }

    std::function<void(int signal)> arrived_;
    int ends_[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> notifier_;
    struct sigaction saved_[3]{};
    bool installed_[3] = {false, false, false};
};
