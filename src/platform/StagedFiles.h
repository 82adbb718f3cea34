#pragma once

// POSIX: temporary files that an interrupting signal removes.

#include <csignal>
#include <string>

// The output writer notes each temporary file it stages here, its name
// copied in advance, and forgets it once the file is renamed or removed.
// A process that calls RemoveStagedFilesOnSignals removes the noted files
// when SIGINT, SIGTERM or SIGHUP arrives, and then dies of that signal as
// it would have without the handler; the window does not install it.

// Installs the handlers. For the command line, once at the start.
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

// Notes `name` (a staged file just created); returns the note to forget,
// or -1 when there is no room or the name is too long, in which case the
// file is not removed by a signal.
int NoteStagedFile(const std::string& name);
// Forgets a note of NoteStagedFile; -1 does nothing.
void ForgetStagedFile(int note);
