/*
 * Runs a BackgroundJob's Work on a QThread while a window-modal QProgressDialog shows how far it
 * has got. Start builds the dialog, the thread and a 50 ms timer. On each tick, ShowProgress
 * copies the atomic Done count into the dialog and turns a pressed Cancel into
 * JobProgress::Cancelled. The thread's finished signal arrives queued, so WorkerFinished runs on
 * the window's thread: it joins the thread, closes the dialog, clears the job and calls Then. The
 * worker shares progress_ throughout; it writes escaped_, which is read only after the thread has
 * finished.
 */
#include "app/BackgroundJob.h"

#include "app/Guarded.h"

#include <QApplication>
#include <QLocale>
#include <QProgressDialog>
#include <QThread>
#include <algorithm>
#include <exception>
#include <memory>
#include <utility>

namespace {

constexpr int kShowAfterMs = 500;
constexpr int kUpdateEveryMs = 50;
// The dialog counts in int.
constexpr std::int64_t kSteps = 1000;

// Maps done onto the dialog's 0 to 1000 range, clamping done into 0..total first: 3 of 40 gives 3
// * 1000 / 40 = 75. A total of zero or less gives 0.
int StepOf(std::int64_t done, std::int64_t total) {
    if (total <= 0)
        return 0;
    return static_cast<int>(std::clamp<std::int64_t>(done, 0, total) * kSteps / total);
}

// The clamp keeps the text from counting below zero or past the total, and the system locale
// groups the digits.
QString CountText(std::int64_t done, std::int64_t total, const QString& counted) {
    const QLocale locale = QLocale::system();
    return QStringLiteral("%1 of %2 %3")
        .arg(locale.toString(static_cast<qlonglong>(std::clamp<std::int64_t>(done, 0, total))),
             locale.toString(static_cast<qlonglong>(total)), counted);
}

}  // namespace

JobRunner::JobRunner(QWidget* window, std::function<void(QProgressDialog&)> watch,
                     std::function<void(const QString&)> warn)
    : window_(window), watch_(std::move(watch)), warn_(std::move(warn)) {
    ticks_.setInterval(kUpdateEveryMs);
    connect(&ticks_, &QTimer::timeout, this, [this] { ShowProgress(); });
}

// Cancelled stops the work at its next check; waiting before the delete keeps progress_ and
// escaped_ alive for as long as the worker uses them.
JobRunner::~JobRunner() {
    if (worker_ == nullptr)
        return;
    progress_->Cancelled = true;
    worker_->wait();
    delete worker_;
}

void JobRunner::Start(BackgroundJob job) {
    job_ = std::move(job);
    progress_ = std::make_unique<JobProgress>();
    escaped_.reset();
    // Parented to the window and deleted on close, so dialog_, a QPointer, becomes null once it
    // has gone.
    auto* dialog = new QProgressDialog(job_.Label, QStringLiteral("Cancel"), 0,
                                       static_cast<int>(kSteps), window_);
    dialog->setObjectName(QStringLiteral("JobProgress"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(job_.Title);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setMinimumDuration(kShowAfterMs);
    // With auto reset and auto close off, reaching the maximum does not hide the dialog; only
    // WorkerFinished closes it.
    dialog->setAutoReset(false);
    dialog->setAutoClose(false);
    // The Cancel button and cancel() alike.
    connect(dialog, &QProgressDialog::canceled, this, [this] { Cancel(); });
    dialog_ = dialog;

    // The worker gets raw pointers and a copy of Work. This holds because Start needs the last job
    // to have ended, and the destructor waits for the thread.
    JobProgress* progress = progress_.get();
    std::function<void(JobProgress&)> work = job_.Work;
    std::optional<QString>* escaped = &escaped_;
    // An exception is caught on the worker and kept as text, so that it does not leave the thread.
    worker_ = QThread::create([work, progress, escaped] {
        try {
            work(*progress);
        } catch (const std::exception& error) {
            *escaped = QString::fromLocal8Bit(error.what());
        } catch (...) {
            *escaped = QStringLiteral("an unexpected error");
        }
    });
    // Queued: the worker's end reaches this thread as an event.
    connect(
        worker_, &QThread::finished, this, [this] { WorkerFinished(); }, Qt::QueuedConnection);
    // Emitted before the thread starts, so the window is disabled before any work runs.
    emit RunningChanged(true);
    worker_->start();
    ticks_.start();
    // Shows "0 of N" at once, without waiting for the first tick.
    ShowProgress();
    if (watch_)
        watch_(*dialog);
}

void JobRunner::Cancel() {
    if (progress_)
        progress_->Cancelled = true;
}

void JobRunner::ShowProgress() {
    if (!dialog_ || !progress_)
        return;
    if (dialog_->wasCanceled()) {
        Cancel();
        return;
    }
    const std::int64_t done = progress_->Done.load();
    if (!job_.Counted.isEmpty())
        dialog_->setLabelText(job_.Label + QLatin1Char('\n') +
                              CountText(done, job_.Total, job_.Counted));
    dialog_->setValue(StepOf(done, job_.Total));
}

void JobRunner::WorkerFinished() {
    ticks_.stop();
    // Finished already: this only joins the thread.
    worker_->wait();
    delete worker_;
    worker_ = nullptr;
    // The dialog is asked as well, which catches a Cancel pressed after the last tick.
    const bool cancelled = progress_->Cancelled.load() || (dialog_ && dialog_->wasCanceled());
    if (dialog_)
        dialog_->close();
    // job_ and escaped_ are emptied and worker_ is already null before Then runs, so a Then that
    // calls Start begins from a clear runner.
    BackgroundJob ended = std::exchange(job_, {});
    const std::optional<QString> escaped = std::exchange(escaped_, std::nullopt);
    emit RunningChanged(false);
    // Guarded turns an exception that leaves Then into a warning through warn_.
    if (ended.Then)
        Guarded(warn_, [&] { ended.Then(escaped, cancelled); })();
    emit Ended();
}
