#pragma once

#include <atomic>
#include <cstdint>

// What a step on a worker and its front end share: how far it has come,
// and whether the user cancelled it. Steps read Cancelled between pieces of
// work small enough that a cancel takes effect at once.
struct JobProgress {
    std::atomic<std::int64_t> Done{0};
    std::atomic<bool> Cancelled{false};
};

// Whether the step that may be given `progress` should stop.
inline bool CancelRequested(const JobProgress* progress) {
    return progress != nullptr && progress->Cancelled.load(std::memory_order_relaxed);
}
