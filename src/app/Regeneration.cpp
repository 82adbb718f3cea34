#include "app/Regeneration.h"

#include <QMetaObject>
#include <algorithm>
#include <ctime>
#include <exception>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "font/Layout.h"
#include "font/Rotation.h"
#include "geometry/Geometry.h"
#include "job/Carve.h"
#include "job/CarveLetters.h"
#include "preview/Picture.h"
#include "preview/ViewFit.h"
#include "toolpath/ToolpathDrawing.h"

// The worker's last exact turn, kept so that the next one turns only what
// the new layout does not share with it: typing at the end of a long text
// turns a few segments, not all of them.
struct LastTurn {
    bool Valid = false;
    Point3D Centre;
    double Angle = 0.0;
    // Turned from the text's strokes as they stand; else from Source.
    bool FromStrokes = false;
    SegmentList Source;
    SegmentList Turned;
};

struct LaidOutText {
    bool Valid = false;
    // What it was laid out from.
    std::string Text;
    double Height = 0.0;
    Point3D Anchor;
    TextLayout Layout;
    Font TextFont;
    // The layout, not turned, its extents as the picture turns them, or the
    // failure of the layout.
    SegmentList Strokes;
    Extents Turned;
    std::optional<QString> Failure;
    double Angle = 0.0;
    // A V-carve: its paths are the strokes, over the area it cuts at the
    // surface; both not turned. What the carve was made for.
    std::vector<CarveContour> Area;
    CutOptions Cut;
    double CarveDepth = 0.0;
    // The exact drawing was handed over for this generation of the inputs.
    std::uint64_t ExactFor = 0;
    // The travel moves of the exact drawing, for this order.
    std::optional<std::vector<Segment>> Travel;
    // What the order was planned for.
    bool TravelShortest = false;
    double TravelPassDepth = 0.0;
    double TravelZDepth = 0.0;

    // Kept across layouts: the last turn, and a drawing the window let go
    // of, whose memory the next exact drawing reuses.
    LastTurn Turn;
    SegmentList Spare;

    bool TravelFits(const DrawingInputs& in) const {
        return Travel && TravelShortest == in.Work.Toolpath.ShortestTravel &&
               TravelPassDepth == in.Work.Toolpath.PassDepth &&
               TravelZDepth == in.Work.Params.ZDepth;
    }

    bool Matches(const DrawingInputs& in) const {
        const TextLayout& l = in.Work.Layout;
        return Valid && TextFont.Table() == in.Work.TextFont.Table() &&
               TextFont.Outlines() == in.Work.TextFont.Outlines() && Text == in.Work.Text &&
               Height == in.Work.Placement.Height && Anchor == in.Work.Placement.Anchor &&
               Angle == in.Work.Placement.Angle && Layout.Align == l.Align &&
               Layout.VAlign == l.VAlign && Layout.LineSpacing == l.LineSpacing &&
               Layout.LetterSpacing == l.LetterSpacing && Layout.Mirror == l.Mirror &&
               Layout.ArcRadius == l.ArcRadius && Layout.ChordTolerance == l.ChordTolerance &&
               SameCut(in);
    }

    bool SameCut(const DrawingInputs& in) const {
        const CutOptions& cut = in.Work.Cut;
        if (cut.Kind != Cut.Kind)
            return false;
        if (cut.Kind == CutKind::Strokes)
            return true;
        return cut.Bit.BitAngleDegrees == Cut.Bit.BitAngleDegrees &&
               cut.Bit.BitDiameter == Cut.Bit.BitDiameter &&
               cut.Bit.TipDiameter == Cut.Bit.TipDiameter && cut.Bit.Ridge == Cut.Bit.Ridge &&
               in.Work.Params.ZDepth == CarveDepth;
    }
};

QString DrawingFailureText(const Failure& failure) {
    return QStringLiteral("The drawing cannot be shown: %1")
        .arg(QString::fromStdString(failure.Description));
}

QString LayoutFailureText(const Failure& failure) {
    return QString::fromLatin1(kStringToGeometryFailureHeading.data(),
                               static_cast<qsizetype>(kStringToGeometryFailureHeading.size())) +
           QStringLiteral("\r\n") + QString::fromStdString(failure.Description);
}

namespace {

// Adds the CPU time of the calling thread over its scope to a total: what
// the code costs that thread, apart from the waits of a busy machine.
class Stopwatch {
  public:
    explicit Stopwatch(std::chrono::nanoseconds& total) : total_(total), start_(Now()) {}
    ~Stopwatch() { total_ += Now() - start_; }
    Stopwatch(const Stopwatch&) = delete;
    Stopwatch& operator=(const Stopwatch&) = delete;

  private:
    static std::chrono::nanoseconds Now() {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
    }
    std::chrono::nanoseconds& total_;
    std::chrono::nanoseconds start_;
};

using Hand = std::function<void(DrawingStep&&)>;

std::span<const Segment> RealStrokes(const SegmentList& list) {
    return {list.Elements.data(), RealSegmentCount(list)};
}

// The carve of the letters as laid out before they are turned (the picture
// turns them, as it turns strokes), at the deepest cut: its paths as the
// strokes, its area under them.
void CarveUnturned(const Job& job, LaidOutText& text) {
    Job flat = job;
    flat.Placement.Angle = 0.0;
    std::vector<CarveShape> shapes;
    if (const std::optional<StepFailure> failure =
            LayOutCarvePlate(flat, SinglePlate(flat), shapes)) {
        text.Failure = failure->Stage == JobStage::Layout
                           ? LayoutFailureText(Failure{failure->Description})
                           : DrawingFailureText(Failure{failure->Description});
        return;
    }
    Result<VCarveResult> carved = CarveLetters(shapes, CarveOptionsAt(job, job.Params.ZDepth));
    if (!carved) {
        text.Failure = DrawingFailureText(carved.Error());
        return;
    }
    ResetToSpare(text.Strokes);
    AppendCarvePaths(text.Strokes, carved.Value().Paths);
    text.Area = std::move(carved.Value().CarvedArea);
    // The size shown and the view fitted are the area's, which the cut
    // reaches at the surface.
    const std::vector<Segment> edges = AreaEdges(text.Area);
    text.Turned = TurnedExtents(edges.empty() ? RealStrokes(text.Strokes) : edges,
                                job.Placement.Angle, job.Placement.Anchor);
}

void LayOut(const DrawingInputs& in, LaidOutText& text) {
    LastTurn turn = std::move(text.Turn);
    SegmentList spare = std::move(text.Spare);
    SegmentList strokes = std::move(text.Strokes);
    // The strokes of the last turn stay with it; the new ones take the
    // memory of those before.
    if (turn.Valid && turn.FromStrokes) {
        std::swap(turn.Source, strokes);
        turn.FromStrokes = false;
    }
    text = LaidOutText{};
    text.Turn = std::move(turn);
    text.Spare = std::move(spare);
    text.Strokes = std::move(strokes);
    text.Text = in.Work.Text;
    text.Height = in.Work.Placement.Height;
    text.Anchor = in.Work.Placement.Anchor;
    text.Angle = in.Work.Placement.Angle;
    text.Layout = in.Work.Layout;
    text.TextFont = in.Work.TextFont;
    text.Cut = in.Work.Cut;
    text.CarveDepth = in.Work.Params.ZDepth;
    text.Valid = true;
    if (in.Work.Cut.Kind == CutKind::VCarve) {
        CarveUnturned(in.Work, text);
        return;
    }
    if (const Status laid =
            LayOutText(in.Work.Text, in.Work.Placement.Height, in.Work.Placement.Anchor.X,
                       in.Work.Placement.Anchor.Y, in.Work.Layout, in.Work.TextFont, text.Strokes);
        !laid) {
        text.Failure = LayoutFailureText(laid.Error());
        return;
    }
    text.Turned =
        TurnedExtents(RealStrokes(text.Strokes), in.Work.Placement.Angle, in.Work.Placement.Anchor);
}

DrawingStep PictureOf(const DrawingInputs& in, const LaidOutText& text, const ViewRequest& request,
                      bool withTravel) {
    DrawingStep step;
    step.What = DrawingStep::Kind::Picture;
    step.Viewer = request.Viewer;
    step.View = request.View;
    step.Centre = request.Centre;
    if (request.Fit) {
        if (const std::optional<ViewWindow> fitted = WindowFitting(
                text.Turned, in.Work.Placement.Anchor, request.BoxSize, request.Drawable)) {
            step.View = *fitted;
            step.Centre = CentreOf(*fitted);
            step.Fitted = true;
        }
    }
    step.Margin = request.Margin;
    PictureScene scene;
    scene.Strokes = RealStrokes(text.Strokes);
    scene.Area = text.Area;
    scene.Angle = in.Work.Placement.Angle;
    scene.Centre = in.Work.Placement.Anchor;
    if (withTravel && text.Travel)
        scene.Travel = *text.Travel;
    scene.ShowMarks = in.ShowMarks;
    scene.Anchor = in.Work.Placement.Anchor;
    if (in.ShowMarks && !scene.Strokes.empty())
        scene.SizeText = SizeText(text.Turned, in.UnitText);
    step.Picture =
        RenderPicture(scene, {step.View, 2.0 * step.Centre.Y, request.Drawable, request.Margin});
    return step;
}

DrawingStep FailureStep(const QString& text) {
    DrawingStep step;
    step.What = DrawingStep::Kind::Failure;
    step.FailureText = text;
    return step;
}

// A layout that failed: the failure, then once per generation of the inputs
// the drawing as what was laid out before the failure, as the program's
// chain leaves it.
void HandLayoutFailure(LaidOutText& text, std::uint64_t inputsGeneration, const Hand& hand) {
    hand(FailureStep(*text.Failure));
    if (text.ExactFor != inputsGeneration) {
        DrawingStep part;
        part.What = DrawingStep::Kind::Exact;
        part.Exact = text.Strokes;
        text.ExactFor = inputsGeneration;
        hand(std::move(part));
    }
}

// Hands over a picture for every view (a blank for no text) and returns
// them, which the travel moves are added to when they come. Empty when
// superseded part way.
std::vector<DrawingStep> HandPictures(const DrawingInputs& in, const LaidOutText& text,
                                      std::span<const ViewRequest> requests, bool withTravel,
                                      const std::function<bool()>& superseded, const Hand& hand,
                                      bool& stopped) {
    std::vector<DrawingStep> shown;
    if (in.TextEmpty) {
        DrawingStep blank;
        blank.What = DrawingStep::Kind::Blank;
        hand(std::move(blank));
        return shown;
    }
    for (const ViewRequest& request : requests) {
        if (!shown.empty() && superseded()) {
            stopped = true;
            return shown;
        }
        shown.push_back(PictureOf(in, text, request, withTravel));
        hand(DrawingStep(shown.back()));
    }
    return shown;
}

// The program's arithmetic: every point turned exactly into the last turn,
// those it shares with the turn before taken from it.
Status TurnExactly(const DrawingInputs& in, LaidOutText& text) {
    const TextPlacement& at = in.Work.Placement;
    LastTurn& turn = text.Turn;
    std::size_t kept = 0;
    if (turn.Valid && turn.Centre == at.Anchor && turn.Angle == at.Angle)
        kept = turn.FromStrokes ? RealSegmentCount(text.Strokes)
                                : SameLeadingSegments(turn.Source, text.Strokes);
    turn.Valid = false;
    if (const Status turned =
            RotateGeometryInto(at.Anchor, at.Angle, text.Strokes, kept, turn.Turned);
        !turned)
        return turned;
    turn.FromStrokes = true;
    turn.Centre = at.Anchor;
    turn.Angle = at.Angle;
    turn.Valid = true;
    return {};
}

// Orders the travel moves of the exact drawing, kept with what they were
// ordered for.
Status PlanTravel(const DrawingInputs& in, const SegmentList& exact, LaidOutText& text) {
    const Result<Toolpath> order = CuttingOrder(exact, in.Work.Toolpath, in.Work.Params.ZDepth);
    if (!order)
        return order.Error();
    text.Travel = TravelMoves(exact, order.Value());
    text.TravelShortest = in.Work.Toolpath.ShortestTravel;
    text.TravelPassDepth = in.Work.Toolpath.PassDepth;
    text.TravelZDepth = in.Work.Params.ZDepth;
    return {};
}

// The exact drawing the program is made from, handed once per generation of
// the inputs; it takes the memory of the last one handed.
DrawingStep ExactStep(const DrawingInputs& in, LaidOutText& text, const Extents& bounds,
                      std::uint64_t inputsGeneration) {
    const SegmentList& exact = text.Turn.Turned;
    DrawingStep step;
    step.What = DrawingStep::Kind::Exact;
    step.Exact = std::move(text.Spare);
    step.Exact.Elements.assign(exact.Elements.begin(), exact.Elements.end());
    text.Spare = SegmentList{};
    step.Bounds = bounds;
    step.HasBounds = true;
    if (in.ShowTravel && text.Travel)
        step.Travel = *text.Travel;
    text.ExactFor = inputsGeneration;
    return step;
}

// The regeneration's steps for one snapshot and the windows of the views,
// handed over as they are made; gives up between steps once `superseded`
// says so.
void MakeDrawing(const DrawingInputs& in, std::span<const ViewRequest> requests,
                 std::uint64_t inputsGeneration, LaidOutText& text,
                 const std::function<bool()>& superseded, const Hand& hand) {
    if (!text.Matches(in))
        LayOut(in, text);
    if (text.Failure) {
        HandLayoutFailure(text, inputsGeneration, hand);
        return;
    }
    const bool travelReady = in.ShowTravel && text.TravelFits(in);
    bool stopped = false;
    std::vector<DrawingStep> shown =
        HandPictures(in, text, requests, travelReady, superseded, hand, stopped);
    const bool needExact = text.ExactFor != inputsGeneration;
    const bool needTravel = in.ShowTravel && !travelReady;
    if (stopped || (!needExact && !needTravel) || superseded())
        return;
    if (const Status turned = TurnExactly(in, text); !turned) {
        hand(FailureStep(DrawingFailureText(turned.Error())));
        return;
    }
    Extents bounds;
    if (const Status measured = ComputeExtents(text.Turn.Turned, bounds); !measured) {
        hand(FailureStep(DrawingFailureText(measured.Error())));
        return;
    }
    if (needTravel) {
        if (superseded())
            return;
        if (const Status planned = PlanTravel(in, text.Turn.Turned, text); !planned) {
            hand(FailureStep(DrawingFailureText(planned.Error())));
            return;
        }
        for (std::size_t i = 0; i < shown.size(); ++i) {
            DrawingStep& picture = shown[i];
            picture.Picture = WithTravelMoves(
                picture.Picture, *text.Travel,
                {picture.View, 2.0 * picture.Centre.Y, requests[i].Drawable, requests[i].Margin});
            hand(std::move(picture));
        }
    }
    if (needExact)
        hand(ExactStep(in, text, bounds, inputsGeneration));
}

// MakeDrawing with every exception turned into a failure step: none may
// leave a worker or reach the event loop.
void MakeDrawingGuarded(const DrawingInputs& in, std::span<const ViewRequest> requests,
                        std::uint64_t inputsGeneration, LaidOutText& text,
                        const std::function<bool()>& superseded, const Hand& hand) {
    std::optional<std::string> failure;
    try {
        MakeDrawing(in, requests, inputsGeneration, text, superseded, hand);
    } catch (const std::exception& error) {
        failure = error.what();
    } catch (...) {
        failure = "an unexpected error";
    }
    // The hand-off itself allocates: should it fail, the window never hears
    // of this generation, and the next change starts another.
    try {
        if (failure) {
            text = LaidOutText{};
            hand(FailureStep(DrawingFailureText(Failure{*failure})));
        }
        DrawingStep done;
        done.What = DrawingStep::Kind::Done;
        hand(std::move(done));
    } catch (...) {
    }
}

}  // namespace

Regeneration::Regeneration(Drawing& drawing, PreviewView& view, Hooks hooks, QObject* parent)
    : QObject(parent),
      drawing_(drawing),
      view_(view),
      hooks_(std::move(hooks)),
      newest_(std::make_shared<std::atomic<std::uint64_t>>(0)),
      laidOut_(std::make_shared<LaidOutText>()) {
    AddView(view_);
    worker_ = std::thread([this] { Work(); });
}

Regeneration::~Regeneration() {
    for (const Viewer& viewer : viewers_)
        viewer.View->PassRequested = nullptr;
    newest_->store(~std::uint64_t{0});
    {
        const std::lock_guard<std::mutex> lock(slotMutex_);
        stopping_ = true;
        slot_ = nullptr;
    }
    slotReady_.notify_one();
    worker_.join();
}

void Regeneration::Work() {
    for (;;) {
        std::function<void()> job;
        std::vector<SegmentList> discarded;
        {
            std::unique_lock<std::mutex> lock(slotMutex_);
            slotReady_.wait(lock, [this] { return stopping_ || slot_ || !discarded_.empty(); });
            if (stopping_)
                return;
            job = std::move(slot_);
            slot_ = nullptr;
            discarded.swap(discarded_);
        }
        // The largest drawing let go of is kept for the next exact one.
        for (SegmentList& old : discarded) {
            if (old.Elements.capacity() > laidOut_->Spare.Elements.capacity())
                std::swap(old, laidOut_->Spare);
        }
        discarded.clear();
        if (job)
            job();
    }
}

void Regeneration::AddView(PreviewView& view) {
    const std::uint64_t id = ++lastViewerId_;
    view.PassRequested = [this, id] { ViewChanged(id); };
    viewers_.push_back({id, &view, false});
}

void Regeneration::RemoveView(PreviewView& view) {
    // The main view stays for the pipeline's life.
    if (&view == &view_)
        return;
    view.PassRequested = nullptr;
    // Its steps still on their way find no view and are dropped.
    std::erase_if(viewers_, [&](const Viewer& viewer) { return viewer.View == &view; });
}

std::vector<ViewRequest> Regeneration::WaitingViews() const {
    std::vector<ViewRequest> requests;
    for (const Viewer& viewer : viewers_) {
        if (!viewer.Waiting)
            continue;
        PreviewView& view = *viewer.View;
        const PreviewBox& box = view.Box();
        ViewRequest request;
        request.Viewer = viewer.Id;
        request.Fit = view.AutoFit;
        request.View = box.View();
        request.Centre = view.ViewCentre;
        request.BoxSize = box.size();
        request.Drawable = box.DrawableSize();
        // Half the box beyond each edge: a pan of that much shows strokes.
        request.Margin = std::max(request.Drawable.width(), request.Drawable.height()) / 2;
        requests.push_back(request);
    }
    return requests;
}

void Regeneration::ClearAllViews() {
    for (const Viewer& viewer : viewers_)
        viewer.View->Box().Clear();
}

bool Regeneration::TakeSnapshot() {
    inputs_ = std::make_shared<const DrawingInputs>(hooks_.Snapshot());
    ++inputsGeneration_;
    ++generation_;
    newest_->store(generation_);
    failed_ = static_cast<bool>(inputs_->FieldFailure);
    for (Viewer& viewer : viewers_)
        viewer.Waiting = !failed_;
    if (failed_) {
        settled_ = generation_;
        ClearAllViews();
    }
    return !failed_;
}

void Regeneration::InputsChanged() {
    const Stopwatch watch(uiTime_);
    if (!TakeSnapshot()) {
        if (hooks_.Warn)
            hooks_.Warn(*inputs_->FieldFailure);
        return;
    }
    Start();
}

void Regeneration::ViewChanged() {
    ViewChanged(viewers_.front().Id);
}

void Regeneration::ViewChanged(std::uint64_t viewer) {
    const Stopwatch watch(uiTime_);
    if (failed_ || !inputs_)
        return;
    for (Viewer& each : viewers_) {
        if (each.Id == viewer)
            each.Waiting = true;
    }
    ++generation_;
    newest_->store(generation_);
    Start();
}

void Regeneration::Supersede() {
    ++generation_;
    newest_->store(generation_);
    settled_ = generation_;
}

void Regeneration::Start() {
    const std::uint64_t generation = generation_;
    const std::uint64_t inputsGeneration = inputsGeneration_;
    auto job = [this, inputs = inputs_, requests = WaitingViews(), generation, inputsGeneration,
                newest = newest_, text = laidOut_] {
        const auto superseded = [&] { return newest->load() != generation; };
        if (superseded())
            return;
        MakeDrawingGuarded(
            *inputs, requests, inputsGeneration, *text, superseded, [&](DrawingStep&& made) {
                auto step = std::make_shared<DrawingStep>(std::move(made));
                step->Generation = generation;
                step->InputsGeneration = inputsGeneration;
                QMetaObject::invokeMethod(
                    this, [this, step] { TakeGuarded(*step); }, Qt::QueuedConnection);
            });
    };
    {
        const std::lock_guard<std::mutex> lock(slotMutex_);
        slot_ = std::move(job);
    }
    slotReady_.notify_one();
}

std::optional<QString> Regeneration::RunNow() {
    if (!TakeSnapshot())
        return inputs_->FieldFailure;
    // A text of its own: the worker's may be in use.
    LaidOutText text;
    std::optional<QString> failure;
    MakeDrawingGuarded(
        *inputs_, WaitingViews(), inputsGeneration_, text, [] { return false; },
        [&](DrawingStep&& step) {
            step.Generation = generation_;
            step.InputsGeneration = inputsGeneration_;
            if (step.What == DrawingStep::Kind::Failure && !failure)
                failure = step.FailureText;
            Take(step, false);
        });
    return failure;
}

void Regeneration::TakeGuarded(DrawingStep& step) {
    // Run from the event loop: nothing may leave it.
    try {
        const Stopwatch watch(uiTime_);
        Take(step, true);
    } catch (...) {
        failed_ = true;
        try {
            ClearAllViews();
            if (hooks_.Warn)
                hooks_.Warn(DrawingFailureText(Failure{"the preview could not be shown"}));
        } catch (...) {
        }
    }
}

void Regeneration::Take(DrawingStep& step, bool warn) {
    const bool newest = step.Generation == generation_;
    switch (step.What) {
        case DrawingStep::Kind::Picture:
            if (!newest || failed_)
                return;
            TakePicture(step);
            return;
        case DrawingStep::Kind::Blank:
            if (!newest || failed_)
                return;
            ClearAllViews();
            return;
        case DrawingStep::Kind::Failure:
            if (!newest || failed_)
                return;
            failed_ = true;
            // Never leave the drawing of earlier fields on show.
            ClearAllViews();
            if (warn && hooks_.Warn)
                hooks_.Warn(step.FailureText);
            return;
        case DrawingStep::Kind::Exact:
            if (step.InputsGeneration != inputsGeneration_)
                return;
            std::swap(drawing_.Segments, step.Exact);
            // The drawing it replaces is freed on the worker: handing back
            // megabytes of pages is not the typing's business.
            {
                const std::lock_guard<std::mutex> lock(slotMutex_);
                discarded_.push_back(std::move(step.Exact));
            }
            slotReady_.notify_one();
            if (step.HasBounds)
                drawing_.Bounds = step.Bounds;
            // The other views are drawn here only, moves and all.
            view_.TravelMoves = std::move(step.Travel);
            return;
        case DrawingStep::Kind::Done:
            if (!newest)
                return;
            for (Viewer& viewer : viewers_)
                viewer.Waiting = false;
            settled_ = generation_;
            emit Settled();
            return;
    }
}

void Regeneration::TakePicture(DrawingStep& step) {
    const auto viewer = std::find_if(viewers_.begin(), viewers_.end(),
                                     [&](const Viewer& each) { return each.Id == step.Viewer; });
    // A view closed meanwhile.
    if (viewer == viewers_.end())
        return;
    PreviewView& view = *viewer->View;
    // A fit that the user's zoom or pan overtook is not shown.
    if (step.Fitted && !view.AutoFit)
        return;
    if (step.Fitted) {
        view.Box().SetView(step.View);
        view.ViewCentre = step.Centre;
    }
    view.Box().ShowPicture(std::move(step.Picture), step.View, step.Margin);
    view.Anchor = inputs_->Work.Placement.Anchor;
    ++view.PassCount;
}
