/*
 * Runs the window's long jobs through a single JobRunner and reacts to its two signals.
 * RunningChanged disables the central widget and the menu bar and remembers the focus. Ended shows
 * the messages held meanwhile and closes the window when MayClose asked for that. Show either
 * opens a message box at once or queues the message with the current subject.
 */
#include "app/WindowJobs.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <utility>

#include "app/Guarded.h"
#include "app/MessageSubject.h"

WindowJobs::WindowJobs(QMainWindow& window, Prompts& prompts, QString& subject,
                       const std::function<void(const QString&)>& warn)
    : window_(window),
      prompts_(prompts),
      subject_(subject),
      runner_(std::make_unique<JobRunner>(&window, prompts.WatchProgress, warn)) {
    QObject::connect(runner_.get(), &JobRunner::RunningChanged, &window,
                     Guarded(warn, [this](bool running) { RunningChanged(running); }));
    QObject::connect(runner_.get(), &JobRunner::Ended, &window, Guarded(warn, [this] { Ended(); }));
}

void WindowJobs::Start(BackgroundJob job) {
    if (job.Then) {
        // `about` is the subject when Start is called. When Then runs later, it speaks under that
        // subject even if the window's subject has changed since.
        job.Then = [this, then = std::move(job.Then), about = subject_](
                       const std::optional<QString>& escaped, bool cancelled) {
            const MessageSubject subject(subject_, about);
            then(escaped, cancelled);
        };
    }
    runner_->Start(std::move(job));
}

void WindowJobs::Show(MessageIcon icon, const QString& text) {
    if (running_)
        held_.push_back({icon, subject_, text});
    else
        prompts_.ShowMessage(icon, text);
}

bool WindowJobs::MayClose() {
    if (!runner_->Running())
        return true;
    closeAfter_ = true;
    runner_->Cancel();
    return false;
}

void WindowJobs::RunningChanged(bool running) {
    // Disabled widgets take no keys, clicks, drops or input method text,
    // and a disabled menu bar triggers no command: nothing the job reads
    // changes under it.
    if (running) {
        // A second true without a false in between keeps the focus that was saved first.
        if (running_)
            return;
        // QPointer clears itself if the widget is deleted during the job, so restoring the focus
        // skips it.
        focusBefore_ = QApplication::focusWidget();
    }
    running_ = running;
    window_.centralWidget()->setEnabled(!running);
    window_.menuBar()->setEnabled(!running);
    if (!running && focusBefore_)
        focusBefore_->setFocus();
}

void WindowJobs::Ended() {
    // Ended can arrive after a new job has already started. The held messages then wait for that
    // job's end.
    if (runner_->Running())
        return;
    for (HeldMessage& held : std::exchange(held_, {})) {
        const MessageSubject subject(subject_, held.Subject);
        prompts_.ShowMessage(held.Icon, held.Text);
    }
    // closeAfter_ is reset before close, so a later close request starts again from MayClose.
    if (std::exchange(closeAfter_, false))
        window_.close();
}
