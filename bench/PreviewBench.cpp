// The preview on the offscreen platform: a drawing pass into the retained
// picture, and a whole keystroke in the text field, from the change to the
// pixels (layout, rotation, extents, refit, drawing pass).
//   build/bin/preview_bench
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <memory>

#include "BenchText.h"
#include "app/CFont.h"
#include "preview/Navigation.h"
#include "preview/PreviewView.h"

namespace {

// A laid-out text in a preview box of the window's size, fitted.
struct LaidOutPreview {
    SegmentList segments;
    Extents extents;
    PreviewBox box;
    PreviewView view{box, segments, extents};

    explicit LaidOutPreview(std::size_t length) {
        LayOut(TextOf(length), segments, extents);
        box.resize(385, 229);
        view.SetInitialView();
        view.ZoomExtents();
    }
};

void BM_DrawSegments(benchmark::State& state) {
    LaidOutPreview preview(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        preview.view.DrawSegments();
        benchmark::DoNotOptimize(preview.box.RetainedPicture().constBits());
    }
    state.counters["segments"] = static_cast<double>(RealSegmentCount(preview.segments));
}
BENCHMARK(BM_DrawSegments)->Arg(1000)->Arg(30000)->Unit(benchmark::kMillisecond);

// One pan move: the view follows the pointer and every stroke is redrawn.
void BM_PanMove(benchmark::State& state) {
    LaidOutPreview preview(static_cast<std::size_t>(state.range(0)));
    PreviewNavigation navigation(preview.view);
    navigation.PointerDown(PreviewBox::kRightButton, 10.0f, 5.0f);
    bool right = true;
    for (auto _ : state) {
        navigation.PointerMove(right ? 10.5f : 10.0f, 5.0f);
        right = !right;
        benchmark::DoNotOptimize(preview.box.RetainedPicture().constBits());
    }
}
BENCHMARK(BM_PanMove)->Arg(1000)->Arg(30000)->Unit(benchmark::kMillisecond);

// One more character typed at the end of a text of the given length.
void BM_Keystroke(benchmark::State& state) {
    QTemporaryDir folder;
    QFile::copy(QStringLiteral(TRACELYNE_FONTS_DIR "/default.chr"),
                folder.filePath(QStringLiteral("default.chr")));
    SettingsStore settings(folder.filePath(QStringLiteral("settings.ini")));
    settings.Save(QStringLiteral("txtHeight"), QStringLiteral("5"));
    Drawing drawing;
    Prompts quiet;
    quiet.ShowMessage = [](MessageIcon, const QString&) {};
    CFont window(drawing, settings, folder.path(), quiet);
    auto* text = window.findChild<QPlainTextEdit*>(QStringLiteral("txtString"));
    const QString base =
        QString::fromStdString(TextOf(static_cast<std::size_t>(state.range(0)) - 1));
    text->setPlainText(base);
    QTextCursor cursor(text->document());
    bool add = true;
    const auto* preview = window.findChild<PreviewBox*>(QStringLiteral("Pic1"));
    for (auto _ : state) {
        cursor.movePosition(QTextCursor::End);
        if (add) {
            cursor.insertText(QStringLiteral("x"));
        } else {
            cursor.deletePreviousChar();
        }
        add = !add;
        benchmark::DoNotOptimize(preview->RetainedPicture().constBits());
    }
}
BENCHMARK(BM_Keystroke)->Arg(1000)->Arg(30000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
