#pragma once

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/Drawing.h"
#include "app/ToolpathOptions.h"
#include "base/Failure.h"
#include "font/Font.h"
#include "font/TextLayout.h"
#include "geometry/Extents.h"
#include "geometry/Point3D.h"
#include "geometry/SegmentList.h"
#include "job/Job.h"
#include "preview/PreviewView.h"

// A copy of everything a drawing is made from, taken from the window at one
// moment, so that a worker can make the drawing while the user goes on.
struct DrawingInputs {
    // A field that does not read: the warning that names it. Nothing is
    // drawn then.
    std::optional<QString> FieldFailure;
    // The job the fields make, as Convert would take it; its Z depth is
    // the one shown (where the passes leave the tool decides the order).
    // Loaded fonts never change: Open Font File makes a new one, and a
    // worker keeps the one its snapshot holds.
    Job Work;
    bool TextEmpty = true;
    bool ShowTravel = false;
    bool ShowMarks = false;
    QString UnitText;  // after the size: "mm", "in"
};

// The window a picture is drawn at: fitted to the drawing, or the user's.
struct ViewRequest {
    std::uint64_t Viewer = 0;  // the view the picture is for
    bool Fit = true;
    ViewWindow View;
    Point3D Centre;
    QSize BoxSize;  // border included: the aspect a fit keeps
    QSize Drawable;
    int Margin = 0;
};

// One step of what a regeneration made, handed from the worker to the
// window in the order they are made: a picture for each view asking for one
// (or a blank, or a failure, for all of them) first, the pictures with the
// travel moves when they are shown, the exact drawing that the program is
// made from, and Done.
struct DrawingStep {
    enum class Kind { Picture, Blank, Failure, Exact, Done };
    Kind What = Kind::Done;
    std::uint64_t Generation = 0;
    std::uint64_t InputsGeneration = 0;
    QString FailureText;
    std::uint64_t Viewer = 0;  // the view a picture is for
    QImage Picture;
    ViewWindow View;
    Point3D Centre;
    int Margin = 0;
    bool Fitted = false;
    SegmentList Exact;
    Extents Bounds;
    bool HasBounds = false;       // a failed layout's part drawing has none
    std::vector<Segment> Travel;  // the travel moves shown, if any
};

// What a worker keeps from one job to the next: the last text laid out,
// not yet turned, and its travel moves.
struct LaidOutText;

// The warning texts of a drawing that cannot be made.
QString DrawingFailureText(const Failure& failure);
QString LayoutFailureText(const Failure& failure);

// The regeneration pipeline of the window: every change of the inputs takes
// a snapshot and bumps the generation; one worker thread lays the text out,
// fits and renders the picture, then turns the drawing exactly and orders
// the travel moves. The window shows a step only when it belongs to the
// newest generation, and drops the rest; the UI thread never waits for the
// worker. Convert's drawing is made at once on the UI thread by RunNow,
// through the same steps. Further views of the same drawing (the preview
// window) get their pictures from the same worker, each at its own window:
// a new drawing is drawn for all views, a zoom or pan for the view that
// moved (and any still waiting for its picture).
class Regeneration : public QObject {
    Q_OBJECT
  public:
    struct Hooks {
        std::function<DrawingInputs()> Snapshot;
        std::function<void(const QString&)> Warn;
    };
    Regeneration(Drawing& drawing, PreviewView& view, Hooks hooks, QObject* parent = nullptr);
    ~Regeneration() override;

    // Another view of the drawing, from now until RemoveView (which must
    // come before the view goes): its passes are asked of the worker, and
    // every new drawing is drawn for it too. It asks for its first picture
    // itself, once its box has its size.
    void AddView(PreviewView& view);
    void RemoveView(PreviewView& view);
    // The views drawn for, the main one included.
    std::size_t ViewCount() const { return viewers_.size(); }

    // The inputs changed: a new drawing, made on the worker. A field that
    // does not read is warned about at once and clears the preview.
    void InputsChanged();
    // The main view's window changed (a zoom, the end of a pan, a fit): a
    // new picture of the same drawing. Nothing after a failed regeneration.
    void ViewChanged();
    // The whole chain here and now, from a fresh snapshot: the drawing, the
    // picture and the travel moves. The failure's warning text, if any; it
    // is not shown.
    std::optional<QString> RunNow();
    // Something else is shown in the preview: what is on its way is dropped.
    void Supersede();

    // Whether the newest generation has been shown in full.
    bool Idle() const { return settled_ == generation_; }
    // Whether the newest regeneration failed (the preview is blank).
    bool Failed() const { return failed_; }
    // The CPU time the UI thread has spent taking snapshots and taking over
    // the worker's steps: what the pipeline costs the typing.
    std::chrono::nanoseconds UiThreadTime() const { return uiTime_; }

  signals:
    // The newest generation has been shown in full.
    void Settled();

  private:
    // A snapshot of the inputs as a new generation; false (the preview
    // cleared) when a field does not read.
    bool TakeSnapshot();
    void Start();
    void Take(DrawingStep& step, bool warn);
    void TakePicture(DrawingStep& step);
    // Take for a step from the worker, with nothing let out to the event loop.
    void TakeGuarded(DrawingStep& step);

    // A view and whether a picture for it is on its way (or due): a job
    // that supersedes another draws for every view still waiting.
    struct Viewer {
        std::uint64_t Id = 0;
        PreviewView* View = nullptr;
        bool Waiting = false;
    };
    void ViewChanged(std::uint64_t viewer);
    // The windows of the views waiting for a picture, the main view first.
    std::vector<ViewRequest> WaitingViews() const;
    void ClearAllViews();

    Drawing& drawing_;
    PreviewView& view_;  // the main view, also viewers_.front()
    std::vector<Viewer> viewers_;
    std::uint64_t lastViewerId_ = 0;
    Hooks hooks_;
    std::uint64_t generation_ = 0;
    std::uint64_t inputsGeneration_ = 0;
    std::uint64_t settled_ = 0;
    bool failed_ = false;
    std::chrono::nanoseconds uiTime_{0};
    std::shared_ptr<const DrawingInputs> inputs_;
    // The newest generation, read by the worker to give up a stale job.
    std::shared_ptr<std::atomic<std::uint64_t>> newest_;
    // Only the worker touches it (one job at a time).
    std::shared_ptr<LaidOutText> laidOut_;
    // The worker: one thread and one slot. A job waiting in the slot is
    // replaced by a newer one (newest wins); drawings the window let go of
    // are freed there too, off the typing's path.
    void Work();
    std::mutex slotMutex_;
    std::condition_variable slotReady_;
    std::function<void()> slot_;
    std::vector<SegmentList> discarded_;
    bool stopping_ = false;
    std::thread worker_;
};
