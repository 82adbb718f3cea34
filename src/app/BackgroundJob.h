#pragma once

#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>

class QProgressDialog;
class QWidget;

// What a long job on a worker and the window share: how far it has come,
// and whether the user cancelled it.
struct JobProgress {
    std::atomic<std::int64_t> Done{0};
    std::atomic<bool> Cancelled{false};
};

// Runs `work` on a worker thread while the window's event loop goes on: a
// progress dialog with `label` and Cancel appears once the job has taken
// about half a second, and shows Done out of `total`. Cancel sets
// Cancelled, which `work` reads between its steps. `watch`, when set, is
// given the dialog as soon as it exists (tests cancel through it).
// Returns when `work` has returned; an exception that leaves `work` is
// caught there and its text returned.
std::optional<QString> RunInBackground(QWidget* parent, const QString& label, std::int64_t total,
                                       const std::function<void(JobProgress&)>& work,
                                       const std::function<void(QProgressDialog&)>& watch);
