#include "app/SeriesChooser.h"

#include <QPlainTextEdit>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <memory>

#include "app/BrowsedPattern.h"
#include "app/DialogPlacement.h"
#include "app/Drawing.h"
#include "app/Regeneration.h"
#include "app/SeriesDialog.h"
#include "app/SeriesMessages.h"
#include "app/SeriesSteps.h"
#include "app/SeriesTexts.h"
#include "app/Units.h"
#include "geometry/Geometry.h"
#include "job/Carve.h"
#include "job/CarveLetters.h"
#include "job/Plan.h"
#include "preview/Picture.h"
#include "preview/PreviewBox.h"
#include "preview/PreviewView.h"
#include "toolpath/SeriesGrid.h"
#include "toolpath/ToolpathDrawing.h"

namespace {

// A grid as the preview shows it, made on the worker.
struct GridPicture {
    SegmentList Segments;
    std::vector<CarveContour> Area;  // a V-carve's carved area
    Extents Bounds;
    std::vector<Segment> Travel;
    Point3D Anchor;
    bool Shown = false;
};

// The grid's plates V-carved as one drawing: the paths as strokes, the
// carved area under them, the extents the area's. Not shown when a plate
// cannot be carved; OK says why.
void CarveGrid(const Job& job, const SeriesTemplate& text, const SeriesChoice& choice,
               const std::vector<RowPlate>& rows, GridPicture& picture, JobProgress& progress) {
    const bool table = choice.Source == SeriesSource::Table;
    const std::int64_t count = table ? static_cast<std::int64_t>(rows.size())
                                     : std::min(choice.Numbers.Count, kPreviewPlates);
    const Point3D& anchor = job.Placement.Anchor;
    std::vector<Plate> plates;
    for (std::int64_t i = 0; i < count; ++i) {
        const std::string utf8 = table ? rows[static_cast<std::size_t>(i)].Utf8Text
                                       : Expand(text, NumberOf(choice.Numbers, i));
        plates.push_back(
            Plate{job.TextFont.TextFor(utf8), PlateAnchor(choice.Grid, anchor.X, anchor.Y, i), {}});
    }
    // The grid shows no travel: its paths are drawn as carved, and a newer
    // request stops the carve part way.
    const Carver carve = [&progress](const std::vector<CarveShape>& letters,
                                     const VCarveOptions& options) {
        VCarveOptions shown = options;
        shown.InCuttingOrder = false;
        shown.Cancelled = &progress.Cancelled;
        return CarveLetters(letters, shown);
    };
    std::vector<CarvePath> paths;
    CarveFigures figures;
    if (CarvePlates(job, plates, carve, paths, &figures))
        return;
    ResetToSpare(picture.Segments);
    AppendCarvePaths(picture.Segments, paths);
    picture.Area = std::move(figures.CarvedArea);
    const std::vector<Segment> edges = AreaEdges(picture.Area);
    picture.Shown = !edges.empty();
    if (picture.Shown)
        picture.Bounds = TurnedExtents(edges, 0.0, job.Placement.Anchor);
}

// Nothing when cancelled. A table's `rows` are its plates; without them the
// plates are the template's numbers.
std::shared_ptr<GridPicture> DrawGrid(const Job& job, const SeriesTemplate& text,
                                      const SeriesChoice& choice, const std::vector<RowPlate>& rows,
                                      bool travel, JobProgress& progress) {
    auto picture = std::make_shared<GridPicture>();
    picture->Anchor = job.Placement.Anchor;
    std::vector<PlateSpan> spans;
    const std::int64_t plates = std::min(choice.Numbers.Count, kPreviewPlates);
    const bool laid =
        choice.Source == SeriesSource::Table
            ? !LayOutRowGrid(job, rows, choice.Grid, rows.size(), picture->Segments, spans,
                             &progress)
            : !LayOutSeriesGrid(job, text, choice, plates, picture->Segments, spans, &progress);
    if (progress.Cancelled)
        return nullptr;
    if (laid && job.Cut.Kind == CutKind::VCarve) {
        CarveGrid(job, text, choice, rows, *picture, progress);
        return progress.Cancelled ? nullptr : picture;
    }
    picture->Shown = laid && ComputeExtents(picture->Segments, picture->Bounds).HasValue();
    if (picture->Shown && travel) {
        if (const Result<Toolpath> order =
                CuttingOrder(picture->Segments, job.Toolpath, job.Params.ZDepth))
            picture->Travel = TravelMoves(picture->Segments, order.Value());
    }
    return picture;
}

// The default pitch of a grid of `text`: DX the widest plate's width plus
// one Text Height, DY the line spacing times Text Height times the lines.
// Nothing while the plates cannot be laid out, or when cancelled.
std::optional<std::pair<double, double>> PlatePitch(const Job& job, const SeriesTemplate& text,
                                                    double lines, const SeriesNumbers& numbers,
                                                    JobProgress& progress) {
    // The first plates and the last: enough to find the widest number while
    // a long series stays quick to type into.
    const std::int64_t first = std::min(numbers.Count, kPreviewPlates);
    double widest = 0.0;
    SegmentList plate;
    Extents bounds;
    for (std::int64_t i = 0; i <= first; ++i) {
        if (progress.Cancelled)
            return std::nullopt;
        const std::int64_t index = i < first ? i : numbers.Count - 1;
        const std::int64_t number = NumberOf(numbers, index);
        if (LayOutSeriesPlate(job, Expand(text, number), job.Placement.Anchor, plate))
            return std::nullopt;
        if (RealSegmentCount(plate) > 0 && ComputeExtents(plate, bounds))
            widest = std::max(widest, bounds.Max.X - bounds.Min.X);
    }
    const double height = job.Placement.Height;
    auto shown = [](double value) { return std::round(value * 1e4) / 1e4; };
    const double dx = shown(widest + height);
    const double dy = shown(job.Layout.LineSpacing * height * lines);
    if (!std::isfinite(dx) || !std::isfinite(dy))
        return std::nullopt;
    return std::pair{dx, dy};
}

}  // namespace

std::optional<SeriesRequest> SeriesChooser::Choose(const QString& programFile) {
    SeriesDialog::Hooks hooks;
    hooks.Warn = [this](const QString& text) { window_.Warn(text); };
    hooks.BrowsePattern = [this](const QString& typed) -> std::optional<QString> {
        patternDlg_.Filter = {QStringLiteral("NC Program Files (*.nc)"),
                              QStringLiteral("All Files (*)")};
        patternDlg_.Flags = FileDialog::kStandardFlags;
        patternDlg_.DialogTitle = QStringLiteral("File Name of the Plates");
        patternDlg_.DefaultSuffix = QStringLiteral("nc");
        if (!typed.isEmpty())
            patternDlg_.FileName = typed;
        const std::optional<QString> chosen = patternDlg_.ShowSave(window_.UserPrompts());
        if (!chosen)
            return std::nullopt;
        return WithNumberField(*chosen, typed);
    };
    hooks.Changed = [this](const std::optional<SeriesChoice>& choice,
                           const std::vector<RowPlate>& rows) { ShowPreview(choice, rows); };
    hooks.BrowseTable = [this](const QString& typed) -> std::optional<QString> {
        tableDlg_.Filter = {QStringLiteral("Tables (*.csv *.txt)"),
                            QStringLiteral("All Files (*)")};
        tableDlg_.Flags = FileDialog::kStandardFlags;
        tableDlg_.DialogTitle = QStringLiteral("Table of the Plates");
        if (!typed.isEmpty())
            tableDlg_.FileName = typed;
        return tableDlg_.ShowOpen(window_.UserPrompts());
    };
    hooks.PatternFolder = PatternFolder(programFile);
    hooks.AskPlatePitch = [this](const SeriesNumbers& numbers,
                                 std::function<void(std::pair<double, double>)> show) {
        AskPlatePitch(numbers, std::move(show));
    };
    SeriesDialog dialog(choice_, window_.TypedText(), std::move(hooks), &owner_);
    // Beside the window, so that the preview of the grid stays in sight.
    dialog.adjustSize();
    if (const QScreen* shown = owner_.screen()) {
        const QSize frame = owner_.frameGeometry().size() - owner_.size();
        const QRect box(place_.Box.mapToGlobal(QPoint(0, 0)), place_.Box.size());
        dialog.move(PlaceBeside(owner_.frameGeometry(), box, dialog.size() + frame,
                                shown->availableGeometry()));
    }
    const int ended = window_.UserPrompts().RunDialog(dialog);
    // A preview or pitch still on its way is of no use now, and a carved
    // grid's area leaves with the grid.
    preview_.Drop();
    pitch_.Drop();
    place_.View.Area.clear();
    if (ended != QDialog::Accepted) {
        // The single text's drawing again, as it was before: a failure of
        // the fields was told when they changed.
        window_.RegenerateQuietly();
        return std::nullopt;
    }
    choice_ = dialog.Chosen();
    // A table's plate text, as edited, is the window's text from now on:
    // the conversion reads it from there, as it reads the numbers' text.
    if (choice_.Source == SeriesSource::Table && dialog.PlateText() != window_.TypedText()) {
        window_.SetTypedText(dialog.PlateText());
    }
    // The preview is back on the text itself; a text that cannot be drawn
    // cannot be a series either.
    if (!window_.Regenerate(kSeriesNotWritten))
        return std::nullopt;
    return SeriesRequest{choice_, PatternFolder(programFile)};
}

void SeriesChooser::Restore(const SettingsStore& settings) {
    choice_ = RestoreSeriesChoice(settings);
}

void SeriesChooser::Save(SettingsStore& settings) const {
    SaveSeriesChoice(choice_, settings);
}

void SeriesChooser::ConvertLengths(LengthUnit from, LengthUnit to) {
    if (choice_.PitchChosen) {
        choice_.Grid.PitchX = ConvertLength(choice_.Grid.PitchX, from, to);
        choice_.Grid.PitchY = ConvertLength(choice_.Grid.PitchY, from, to);
    }
}

void SeriesChooser::AskPlatePitch(const SeriesNumbers& numbers,
                                  std::function<void(std::pair<double, double>)> show) {
    const std::optional<Job> job = window_.PreviewJob();
    const QString typed = window_.TypedText();
    const Result<SeriesTemplate> text = ReadTypedTemplate(typed);
    if (!job || !text) {
        pitch_.Drop();
        return;
    }
    const auto lines = static_cast<double>(typed.count(QLatin1Char('\n')) + 1);
    pitch_.Run([job = *job, text = text.Value(), lines, numbers,
                show = std::move(show)](JobProgress& progress) -> std::function<void()> {
        const std::optional<std::pair<double, double>> pitch =
            PlatePitch(job, text, lines, numbers, progress);
        if (!pitch)
            return nullptr;
        return [show, pitch] { show(*pitch); };
    });
}

void SeriesChooser::ShowPreview(const std::optional<SeriesChoice>& choice,
                                const std::vector<RowPlate>& rows) {
    const std::optional<Job> job = window_.PreviewJob();
    const bool table = choice && choice->Source == SeriesSource::Table;
    // A table's texts are filled in already; its template need not read
    // as a number series'.
    const Result<SeriesTemplate> text =
        table ? Result<SeriesTemplate>(SeriesTemplate{}) : ReadTypedTemplate(window_.TypedText());
    if (!choice || choice->Mode != SeriesMode::Grid || !job || !text || (table && rows.empty())) {
        preview_.Drop();
        place_.View.Area.clear();
        window_.RegenerateQuietly();
        return;
    }
    // The grid is drawn here: nothing on its way from the regeneration may
    // replace it. It is laid out on a worker, the newest values winning, so
    // that typing a long series never waits for its preview.
    place_.Pipeline.Supersede();
    preview_.Run([this, job = *job, text = text.Value(), choice = *choice, rows,
                  travel = window_.ShowsTravel()](JobProgress& progress) -> std::function<void()> {
        std::shared_ptr<GridPicture> picture = DrawGrid(job, text, choice, rows, travel, progress);
        if (!picture)
            return nullptr;
        return [this, picture] {
            PreviewView& view = place_.View;
            view.TravelMoves.clear();
            view.Area.clear();
            bool shown = picture->Shown;
            if (shown) {
                place_.Shown.Segments = std::move(picture->Segments);
                place_.Shown.Bounds = picture->Bounds;
                view.TravelMoves = std::move(picture->Travel);
                view.Area = std::move(picture->Area);
            }
            view.Anchor = picture->Anchor;
            try {
                if (shown) {
                    view.FitView();
                    view.DrawNow();
                }
            } catch (const std::exception&) {
                shown = false;
            }
            // No warnings while the values are typed: a grid that cannot be
            // shown is simply not shown, and OK says why.
            if (!shown)
                place_.Box.Clear();
        };
    });
}
