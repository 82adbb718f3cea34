/*
 * Exports the drawing for the current fields as SVG or DXF on the worker. Choose asks for a path
 * and picks the kind. Run takes the job into an ExportState shared by the work and its handler.
 * Export either carves the letters and renders the carve, or lays out the strokes, puts them in
 * cutting order and renders those. WriteDrawing writes the finished text, and the handler reports
 * layout failures, other failures, a missing write or a failed write, in that order, before the
 * chain count.
 */
#include "app/ExportCommand.h"

#include <QFileInfo>
#include <memory>

#include "app/ChosenFile.h"
#include "app/JobLayout.h"
#include "app/LastFolder.h"
#include "app/Regeneration.h"
#include "app/StatusText.h"
#include "job/Carve.h"
#include "job/CarveLetters.h"
#include "job/Plan.h"

namespace {

// Settings key for the last export folder, kept apart from the program's folder.
constexpr char kDrawingFolder[] = "DrawingFolder";

const QString kNotExported = QStringLiteral("The drawing was not exported.\r\n\r\n");

struct ExportState {
    Job Work;
    QString Path;
    DrawingKind Kind = DrawingKind::Svg;
    std::optional<QString> LayoutFailure;
    std::optional<Failure> Failed;
    std::optional<Status> Written;
    // Carve paths or stroke chains drawn, counted for the report.
    std::size_t Chains = 0;
};

// A V-carve's drawing, as tracelyne-cli --vcarve draws it: the carved area
// filled (SVG) or the carve's paths in 3D (DXF), never the strokes.
Result<std::string> CarveDrawing(ExportState& state) {
    CarvedPlates carved;
    if (const std::optional<StepFailure> failure =
            CarveEachPlate(state.Work, {SinglePlate(state.Work)}, CarveLetters, carved)) {
        const Failure failed{failure->Description};
        // Layout- and Turn-stage failures get the layout text that stops the export. Other stages
        // are only returned, and WriteDrawing keeps them as Failed.
        if (failure->Stage == JobStage::Layout)
            state.LayoutFailure = LayoutFailureText(failed);
        else if (failure->Stage == JobStage::Turn)
            state.LayoutFailure = DrawingFailureText(failed);
        return failed;
    }
    // For a carve, the count is the number of carved paths.
    state.Chains = carved.Paths.size();
    return CarveExportText(state.Work, carved, state.Kind == DrawingKind::Svg);
}

// The drawing's text written, unless it failed or the export was cancelled.
void WriteDrawing(ExportState& state, const Result<std::string>& file, JobProgress& progress) {
    // A failed drawing is kept in Failed, and the file is left untouched.
    if (!file) {
        state.Failed = file.Error();
        return;
    }
    if (progress.Cancelled)
        return;
    // Written is set only here; Done is set even when the write failed.
    state.Written = WriteChosenFile(state.Path, file.Value());
    progress.Done = 1;
}

void Export(ExportState& state, JobProgress& progress) {
    if (state.Work.Cut.Kind == CutKind::VCarve) {
        const Result<std::string> file = CarveDrawing(state);
        // Only a recorded layout failure skips the write. Any other carve failure still reaches
        // WriteDrawing and becomes Failed.
        if (!state.LayoutFailure)
            WriteDrawing(state, file, progress);
        return;
    }
    SegmentList segments;
    state.LayoutFailure = LayOutForWindow(state.Work, segments);
    if (state.LayoutFailure || progress.Cancelled)
        return;
    // The chains as the program cuts them, for the passes Z Depth shows.
    const Result<Toolpath> order =
        CuttingOrder(segments, state.Work.Toolpath, state.Work.Params.ZDepth);
    if (!order) {
        state.Failed = order.Error();
        return;
    }
    if (progress.Cancelled)
        return;
    // ExportText sets Chains through the pointer as it renders.
    WriteDrawing(state, ExportText(state.Work, segments, order.Value(), state.Kind, &state.Chains),
                 progress);
}

}  // namespace

void ExportCommand::Run(const QString& path, DrawingKind kind) {
    std::optional<Job> job = window_.TakeJob(kNotExported, false);
    if (!job)
        return;
    auto state = std::make_shared<ExportState>();
    state->Work = std::move(*job);
    state->Path = path;
    state->Kind = kind;
    BackgroundJob exporting;
    exporting.Title = QStringLiteral("Export Drawing");
    exporting.Label = QStringLiteral("Exporting the drawing...");
    exporting.Work = [state](JobProgress& progress) { Export(*state, progress); };
    exporting.Then = [this, state](const std::optional<QString>& escaped, bool cancelled) {
        // A layout failure is checked before an escaped error, unlike Convert. Escaped errors and
        // other failures share one message.
        if (state->LayoutFailure) {
            window_.Warn(kNotExported + *state->LayoutFailure);
            return;
        }
        if (escaped || state->Failed) {
            window_.Warn(QStringLiteral("The drawing cannot be exported: ") +
                         (escaped ? *escaped : QString::fromStdString(state->Failed->Description)));
            return;
        }
        // With nothing written, only a cancel is reported; otherwise the handler ends without a
        // message.
        if (!state->Written) {
            if (cancelled)
                window_.Message(QStringLiteral("Cancelled: the drawing was not exported."));
            return;
        }
        if (!*state->Written) {
            window_.Warn(NotWrittenText(QStringLiteral("The drawing"), state->Path,
                                        state->Written->Error()));
            return;
        }
        const bool carved = state->Work.Cut.Kind == CutKind::VCarve;
        // Singular or plural by the count: one stroke chain reads "1 chain of strokes", three
        // carve paths read "3 paths of the carve".
        const QString what = carved ? (state->Chains == 1 ? QStringLiteral("path of the carve")
                                                          : QStringLiteral("paths of the carve"))
                                    : (state->Chains == 1 ? QStringLiteral("chain of strokes")
                                                          : QStringLiteral("chains of strokes"));
        window_.ReportDone(QStringLiteral("Wrote %1: %2 %3")
                               .arg(QFileInfo(state->Path).fileName(),
                                    Grouped(static_cast<long long>(state->Chains)), what));
        // Settings are kept only after a successful export.
        window_.KeepSettings();
    };
    window_.StartJob(std::move(exporting));
}

void ExportCommand::Choose() {
    dialog_.Filter = {QStringLiteral("SVG Drawing (*.svg)"), QStringLiteral("DXF Drawing (*.dxf)")};
    dialog_.Flags = FileDialog::kStandardFlags;
    dialog_.DialogTitle = QStringLiteral("Export Drawing");
    dialog_.DefaultSuffix = QStringLiteral("svg");
    dialog_.InitDir = LastFolder(window_.Settings(), kDrawingFolder);
    const std::optional<QString> path = dialog_.ShowSave(window_.UserPrompts());
    if (!path)
        return;
    // The folder is kept as soon as a path is chosen, before the export runs or fails.
    KeepFolder(window_.Settings(), kDrawingFolder, *path);
    // A typed .svg or .dxf says what the file is; any other name goes by the
    // filter chosen.
    QString kind = QFileInfo(*path).suffix().toLower();
    // For example, "plate.DXF" lowers to "dxf" and is used as typed. "plate.txt" goes by the
    // selected filter's suffix. Any kind other than "dxf" becomes SVG.
    if (kind != QLatin1String("svg") && kind != QLatin1String("dxf"))
        kind = FilterSuffix(dialog_.SelectedFilter);
    Run(*path, kind == QLatin1String("dxf") ? DrawingKind::Dxf : DrawingKind::Svg);
}
