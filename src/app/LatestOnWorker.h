#pragma once

#include <QObject>
#include <QThread>
#include <functional>
#include <memory>
#include <optional>

#include "job/JobProgress.h"

// Work asked for again and again while the user types (the series dialog's
// preview): each request runs on a worker, the newest wins. A request made
// while an older one runs cancels the older (its JobProgress) and waits its
// turn; a result that a newer request superseded is dropped. The window's
// thread never waits, except for the worker's last step on destruction.
class LatestOnWorker : public QObject {
    Q_OBJECT
  public:
    // On the worker: reads Cancelled between its steps and gives what to do
    // with its result on the window's thread.
    using Work = std::function<std::function<void()>(JobProgress&)>;

    LatestOnWorker() = default;
    ~LatestOnWorker() override;
    LatestOnWorker(const LatestOnWorker&) = delete;
    LatestOnWorker& operator=(const LatestOnWorker&) = delete;

    void Run(Work work);
    // Drops the request running and any waiting: nothing more is shown.
    void Drop();
    // Whether a request is running or waiting.
    bool Busy() const { return thread_ != nullptr || pending_.has_value(); }

  private:
    void Start(Work work);
    void Finished();

    QThread* thread_ = nullptr;
    std::unique_ptr<JobProgress> progress_;
    std::function<void()> result_;
    std::optional<Work> pending_;
    bool dropped_ = false;
};
