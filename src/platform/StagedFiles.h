#pragma once

// POSIX: temporary files that an interrupting signal removes.

#include <csignal>
#include <string>

// The output writer notes each temporary file it stages here, its name
// copied in advance, and forgets it once the file is renamed or removed.
// A process that calls RemoveStagedFilesOnSignals removes the noted files
// when SIGINT, SIGTERM or SIGHUP arrives, and then dies of that signal as
// it would have without the handler. The command line installs the
// handlers at its start; the window hands the signals it watches in its
// event loop on to them.

// Installs the handlers.
void RemoveStagedFilesOnSignals();

// The signals above held back for this thread while it lives, so that a
// file is never created or renamed without being noted or forgotten with
// it; a signal that came meanwhile arrives when it ends.
class TerminationSignalsHeld {
  public:
    TerminationSignalsHeld();
    ~TerminationSignalsHeld();
    TerminationSignalsHeld(const TerminationSignalsHeld&) = delete;
    TerminationSignalsHeld& operator=(const TerminationSignalsHeld&) = delete;

  private:
    sigset_t saved_{};
};

// A file written in place (its folder takes no new file) is cut to its new
// length before the new program goes in: a termination signal then would
// leave a cut-off program behind. While an InPlaceWrite lives, the
// termination signals are held back for its thread, and a handler running on
// another thread may hand its signal over with HoldUntilInPlaceWritesEnd;
// when the last in-place write ends, the signal is sent to the process again
// (kill), so that its handler then finds no write under way and acts.
class InPlaceWrite {
  public:
    InPlaceWrite();
    ~InPlaceWrite();
    InPlaceWrite(const InPlaceWrite&) = delete;
    InPlaceWrite& operator=(const InPlaceWrite&) = delete;

  private:
    TerminationSignalsHeld held_;
};

// Whether an in-place write is under way in any thread. Async-signal-safe.
bool InPlaceWriteUnderWay();

// For a signal handler: when an in-place write is under way, keeps
// `signal` to be sent again once the last such write ends and returns true;
// the handler should then return and leave the signal to that. Returns false
// when no write is under way: the handler acts on the signal itself. Only
// the first signal held is kept. Async-signal-safe.
bool HoldUntilInPlaceWritesEnd(int signal);

// Notes `name` (a staged file just created); returns the note to forget,
// or -1 when there is no room or the name is too long, in which case the
// file is not removed by a signal.
int NoteStagedFile(const std::string& name);
// Forgets a note of NoteStagedFile; -1 does nothing.
void ForgetStagedFile(int note);
