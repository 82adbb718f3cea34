#include "app/BackgroundJob.h"

#include "app/Guarded.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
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

int StepOf(std::int64_t done, std::int64_t total) {
    if (total <= 0)
        return 0;
    return static_cast<int>(std::clamp<std::int64_t>(done, 0, total) * kSteps / total);
}

QString CountText(std::int64_t done, std::int64_t total, const QString& counted) {
    const QLocale locale = QLocale::system();
    return QStringLiteral("%1 of %2 %3")
        .arg(locale.toString(static_cast<qlonglong>(std::clamp<std::int64_t>(done, 0, total))),
             locale.toString(static_cast<qlonglong>(total)), counted);
}

// While a job runs, the user's input reaches only its progress dialog: the
// dialog shows itself only after a while, and until then a second command
// (or a change of the options the job reads, or closing the window) must
// not start under it.
class OnlyTheDialog : public QObject {
  public:
    explicit OnlyTheDialog(QWidget& dialog) : dialog_(dialog) { qApp->installEventFilter(this); }
    ~OnlyTheDialog() override { qApp->removeEventFilter(this); }
    OnlyTheDialog(const OnlyTheDialog&) = delete;
    OnlyTheDialog& operator=(const OnlyTheDialog&) = delete;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::ShortcutOverride:
            case QEvent::Shortcut:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseMove:
            case QEvent::Wheel:
            case QEvent::Close:
                break;
            default:
                return false;
        }
        const auto* widget = qobject_cast<const QWidget*>(watched);
        if (widget == nullptr || widget == &dialog_ || dialog_.isAncestorOf(widget))
            return false;
        if (event->type() == QEvent::Close)
            event->ignore();
        return true;
    }

  private:
    QWidget& dialog_;
};

}  // namespace

JobRunner::JobRunner(QWidget* window, std::function<void(QProgressDialog&)> watch,
                     std::function<void(const QString&)> warn)
    : window_(window), watch_(std::move(watch)), warn_(std::move(warn)) {
    ticks_.setInterval(kUpdateEveryMs);
    connect(&ticks_, &QTimer::timeout, this, [this] { ShowProgress(); });
}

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
    auto* dialog = new QProgressDialog(job_.Label, QStringLiteral("Cancel"), 0,
                                       static_cast<int>(kSteps), window_);
    dialog->setObjectName(QStringLiteral("JobProgress"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(job_.Title);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setMinimumDuration(kShowAfterMs);
    dialog->setAutoReset(false);
    dialog->setAutoClose(false);
    // The Cancel button and cancel() alike.
    connect(dialog, &QProgressDialog::canceled, this, [this] { Cancel(); });
    dialog_ = dialog;

    JobProgress* progress = progress_.get();
    std::function<void(JobProgress&)> work = job_.Work;
    std::optional<QString>* escaped = &escaped_;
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
    emit RunningChanged(true);
    worker_->start();
    ticks_.start();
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
    const bool cancelled = progress_->Cancelled.load() || (dialog_ && dialog_->wasCanceled());
    if (dialog_)
        dialog_->close();
    BackgroundJob ended = std::exchange(job_, {});
    const std::optional<QString> escaped = std::exchange(escaped_, std::nullopt);
    emit RunningChanged(false);
    if (ended.Then)
        Guarded(warn_, [&] { ended.Then(escaped, cancelled); })();
    emit Ended();
}

std::optional<QString> RunInBackground(QWidget* parent, const QString& label, std::int64_t total,
                                       const std::function<void(JobProgress&)>& work,
                                       const std::function<void(QProgressDialog&)>& watch) {
    JobProgress progress;
    std::optional<QString> failure;
    QProgressDialog dialog(label, QStringLiteral("Cancel"), 0, static_cast<int>(kSteps), parent);
    dialog.setObjectName(QStringLiteral("JobProgress"));
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setMinimumDuration(kShowAfterMs);
    dialog.setAutoReset(false);
    dialog.setAutoClose(false);
    QObject::connect(&dialog, &QProgressDialog::canceled,
                     [&progress] { progress.Cancelled = true; });

    std::unique_ptr<QThread> worker(QThread::create([&] {
        try {
            work(progress);
        } catch (const std::exception& error) {
            failure = QString::fromLocal8Bit(error.what());
        } catch (...) {
            failure = QStringLiteral("an unexpected error");
        }
    }));
    QEventLoop loop;
    const OnlyTheDialog blocker(dialog);
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    QTimer ticks;
    // The Cancel button and cancel() alike leave wasCanceled() set.
    QObject::connect(&ticks, &QTimer::timeout, &dialog, [&] {
        if (dialog.wasCanceled())
            progress.Cancelled = true;
        else
            dialog.setValue(StepOf(progress.Done.load(), total));
    });
    worker->start();
    ticks.start(kUpdateEveryMs);
    if (watch)
        watch(dialog);
    if (dialog.wasCanceled())
        progress.Cancelled = true;
    if (!worker->isFinished())
        loop.exec();
    ticks.stop();
    // Finished already: this only joins the thread.
    worker->wait();
    dialog.close();
    return failure;
}
