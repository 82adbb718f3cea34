#pragma once

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "app/BackgroundJob.h"
#include "app/Prompts.h"

class QMainWindow;
class QWidget;

// The long jobs of the window's commands, one at a time on a worker. While
// one runs the window's fields and menus are disabled, and messages raised
// meanwhile are held and shown after it: a box opened under the job's
// progress dialog could never be closed.
class WindowJobs {
  public:
    // `subject` is the window's: what its messages are about.
    WindowJobs(QMainWindow& window, Prompts& prompts, QString& subject,
               const std::function<void(const QString&)>& warn);

    JobRunner& Runner() { return *runner_; }
    // Runs `job`; its Then speaks with the subject of the command that
    // started it.
    void Start(BackgroundJob job);
    // A message box, or while a job runs the same held for its end.
    void Show(MessageIcon icon, const QString& text);
    // Whether the window may close now. While a job runs it is cancelled,
    // and the window closes once it has ended.
    bool MayClose();

  private:
    void RunningChanged(bool running);
    void Ended();

    struct HeldMessage {
        MessageIcon Icon;
        QString Subject;
        QString Text;
    };

    QMainWindow& window_;
    Prompts& prompts_;
    QString& subject_;
    std::unique_ptr<JobRunner> runner_;
    bool running_ = false;
    QPointer<QWidget> focusBefore_;
    bool closeAfter_ = false;
    std::vector<HeldMessage> held_;
};
