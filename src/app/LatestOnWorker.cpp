#include "app/LatestOnWorker.h"

#include <exception>
#include <utility>

LatestOnWorker::~LatestOnWorker() {
    if (thread_ == nullptr)
        return;
    progress_->Cancelled = true;
    thread_->wait();
    delete thread_;
}

void LatestOnWorker::Run(Work work) {
    if (thread_ != nullptr) {
        // The one running is out of date: it stops at its next step.
        progress_->Cancelled = true;
        pending_ = std::move(work);
        return;
    }
    Start(std::move(work));
}

void LatestOnWorker::Drop() {
    pending_.reset();
    if (thread_ != nullptr) {
        progress_->Cancelled = true;
        dropped_ = true;
    }
}

void LatestOnWorker::Start(Work work) {
    progress_ = std::make_unique<JobProgress>();
    dropped_ = false;
    result_ = nullptr;
    JobProgress* progress = progress_.get();
    std::function<void()>* result = &result_;
    thread_ = QThread::create([work = std::move(work), progress, result] {
        try {
            *result = work(*progress);
        } catch (const std::exception&) {
            // A preview that cannot be made is simply not shown.
            *result = nullptr;
        }
    });
    // Queued: the worker's end reaches this thread as an event.
    connect(
        thread_, &QThread::finished, this, [this] { Finished(); }, Qt::QueuedConnection);
    thread_->start();
}

void LatestOnWorker::Finished() {
    // Finished already: this only joins the thread.
    thread_->wait();
    delete thread_;
    thread_ = nullptr;
    const bool superseded = progress_->Cancelled.load() || dropped_;
    std::function<void()> show = std::exchange(result_, nullptr);
    if (pending_) {
        Work next = std::move(*pending_);
        pending_.reset();
        Start(std::move(next));
        return;
    }
    if (!superseded && show)
        show();
}
