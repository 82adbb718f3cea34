#include "app/BackgroundJob.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>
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
