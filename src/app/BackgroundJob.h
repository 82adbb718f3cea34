#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "job/JobProgress.h"

class QProgressDialog;
class QThread;
class QWidget;

// One long job of a command: what runs on the worker and what follows on
// the window's thread once it has ended.
struct BackgroundJob {
    // The progress dialog's title, the command's name ("Convert To G-Code"),
    // and its line ("Writing the G-code program...").
    QString Title;
    QString Label;
    // What Done counts up to; with `Counted` ("files written") the dialog
    // says "3 of 40 files written" under its line.
    std::int64_t Total = 1;
    QString Counted;
    // On the worker: reads JobProgress::Cancelled between its steps and
    // counts in Done. It never touches a widget.
    std::function<void(JobProgress&)> Work;
    // On the window's thread once Work has returned: the text of an
    // exception that left Work, if one did, and whether the user cancelled.
    std::function<void(const std::optional<QString>& escaped, bool cancelled)> Then;
};

// Runs the window's long jobs on a worker, one at a time, while the event
// loop goes on: nothing waits for a job, and a job ends by a signal. A
// progress dialog with Cancel appears once a job has taken about half a
// second. `watch`, when set, is given each dialog as soon as it exists
// (tests cancel through it). An exception that leaves a Then is told
// through `warn`.
class JobRunner : public QObject {
    Q_OBJECT
  public:
    JobRunner(QWidget* window, std::function<void(QProgressDialog&)> watch,
              std::function<void(const QString&)> warn);
    // Cancels a job still running and waits for its worker.
    ~JobRunner() override;
    JobRunner(const JobRunner&) = delete;
    JobRunner& operator=(const JobRunner&) = delete;

    // Starts `job`; a job already running must have ended first (the window
    // is disabled while one runs, so no command can start another).
    void Start(BackgroundJob job);
    bool Running() const { return worker_ != nullptr; }
    // Asks the running job to stop, as its Cancel button does.
    void Cancel();

  signals:
    // A job started, or ended: emitted before its Then runs, so the window
    // is itself again when Then speaks.
    void RunningChanged(bool running);
    // After a job's Then has returned (it may have started the next job).
    void Ended();

  private:
    void ShowProgress();
    void WorkerFinished();

    QWidget* window_;
    std::function<void(QProgressDialog&)> watch_;
    std::function<void(const QString&)> warn_;
    BackgroundJob job_;
    std::unique_ptr<JobProgress> progress_;
    std::optional<QString> escaped_;
    QThread* worker_ = nullptr;
    QPointer<QProgressDialog> dialog_;
    QTimer ticks_;
};
