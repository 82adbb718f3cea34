// The preview on the offscreen platform.
//   build/bin/preview_bench
// The window's own figures at 30,000 characters:
//   BM_KeystrokeUiThread  the UI thread's time per key in the tool's own code
//                         (snapshot, hand-over of the worker's steps)
//   BM_TextWidgetEdit     beside it, the text widget's own editing of a key
//   BM_KeystrokeToPicture from the key to the new picture ready to show;
//                         with travel, the counter travel_ms is the time
//                         until the picture with the travel moves is ready
//   BM_PanMove            one pan move: the finished picture follows
//   BM_PanPaint           beside it, the box's repaint that shows the move
// and, for comparison with the window that drew on the UI thread:
//   BM_DrawSegments       one exact drawing pass
//   BM_PanMoveRedraw      a pan move that draws every stroke anew
//   BM_RegenerateNow      the whole chain at once, as Convert makes it
// and, with G-Code > Cut > V-carve... chosen:
//   BM_KeyToCarvedPicture from a key event in the text box to the V-carved
//                         picture (the carved area and its paths) taken
//                         over for showing: 200 characters of DejaVu Sans
//                         at 20 mm. The window hands every change to the
//                         worker at once (there is no regeneration delay),
//                         so the figure is the whole wait.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <chrono>
#include <ctime>
#include <functional>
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

// One pan move that draws every stroke anew, as the window did before its
// worker: the view follows the pointer and the pass runs at once.
void BM_PanMoveRedraw(benchmark::State& state) {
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
BENCHMARK(BM_PanMoveRedraw)->Arg(1000)->Arg(30000)->Unit(benchmark::kMillisecond);

// The window with a text of the given length (height 5), shown and settled.
struct Window {
    QTemporaryDir folder;
    std::unique_ptr<SettingsStore> settings;
    Drawing drawing;
    std::unique_ptr<CFont> window;
    QPlainTextEdit* text = nullptr;
    PreviewBox* preview = nullptr;

    // `more` adds settings of its own before the window starts.
    Window(std::size_t length, bool travel,
           const std::function<void(SettingsStore&)>& more = nullptr) {
        QFile::copy(QStringLiteral(TRACELYNE_FONTS_DIR "/default.chr"),
                    folder.filePath(QStringLiteral("default.chr")));
        settings = std::make_unique<SettingsStore>(folder.filePath(QStringLiteral("settings.ini")));
        settings->Save(QStringLiteral("txtHeight"), QStringLiteral("5"));
        settings->Save(QStringLiteral("txtString"),
                       QString::fromStdString(TextOf(length > 0 ? length - 1 : 0)));
        if (travel) {
            settings->Save(QStringLiteral("ShowTravelMoves"), QStringLiteral("1"));
            settings->Save(QStringLiteral("ShortestTravel"), QStringLiteral("1"));
        }
        if (more)
            more(*settings);
        Prompts quiet;
        quiet.ShowMessage = [](MessageIcon, const QString&) {};
        window = std::make_unique<CFont>(drawing, *settings, folder.path(), quiet);
        window->show();
        text = window->findChild<QPlainTextEdit*>(QStringLiteral("txtString"));
        preview = window->findChild<PreviewBox*>(QStringLiteral("Pic1"));
        Settle();
    }
    void Settle() {
        while (!window->Pipeline().Idle())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    // One key at the end of the text, the widget's own signals held back:
    // its editing is not the pipeline's.
    void EditOnly(bool add) {
        const QSignalBlocker quiet(text);
        QTextCursor cursor(text->document());
        cursor.movePosition(QTextCursor::End);
        if (add)
            cursor.insertText(QStringLiteral("x"));
        else
            cursor.deletePreviousChar();
    }
};

void BM_KeystrokeUiThread(benchmark::State& state) {
    Window w(static_cast<std::size_t>(state.range(0)), false);
    bool add = true;
    for (auto _ : state) {
        w.EditOnly(add);
        add = !add;
        const std::chrono::nanoseconds before = w.window->Pipeline().UiThreadTime();
        w.window->Pipeline().InputsChanged();
        w.Settle();
        const std::chrono::nanoseconds spent = w.window->Pipeline().UiThreadTime() - before;
        state.SetIterationTime(std::chrono::duration<double>(spent).count());
    }
}
BENCHMARK(BM_KeystrokeUiThread)->Arg(30000)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_TextWidgetEdit(benchmark::State& state) {
    Window w(static_cast<std::size_t>(state.range(0)), false);
    bool add = true;
    for (auto _ : state) {
        w.EditOnly(add);
        add = !add;
    }
}
BENCHMARK(BM_TextWidgetEdit)->Arg(30000)->Unit(benchmark::kMillisecond);

// From the key to the picture: the new picture taken over for showing.
// Arg 1: Shortest Travel and Show Travel Moves on.
void BM_KeystrokeToPicture(benchmark::State& state) {
    const bool travel = state.range(1) != 0;
    Window w(static_cast<std::size_t>(state.range(0)), travel);
    PreviewView& view = w.window->View();
    bool add = true;
    double travelSeconds = 0.0;
    for (auto _ : state) {
        w.EditOnly(add);
        add = !add;
        QElapsedTimer clock;
        clock.start();
        const std::size_t passes = view.PassCount;
        w.window->Pipeline().InputsChanged();
        while (view.PassCount == passes)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) * 1e-9);
        if (travel) {
            // The picture with the travel moves, shown after the strokes'.
            while (view.PassCount == passes + 1)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            travelSeconds += static_cast<double>(clock.nsecsElapsed()) * 1e-9;
        }
        w.Settle();
    }
    if (travel)
        state.counters["travel_ms"] =
            benchmark::Counter(travelSeconds * 1e3 / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_KeystrokeToPicture)
    ->Args({30000, 0})
    ->Args({30000, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Pan moves back and forth in the window, each repainted when `repaint`.
void PanBackAndForth(benchmark::State& state, bool repaint) {
    Window w(static_cast<std::size_t>(state.range(0)), false);
    PreviewNavigation& navigation = w.window->Navigation();
    navigation.PointerDown(PreviewBox::kRightButton, 10.0f, 5.0f);
    bool right = true;
    for (auto _ : state) {
        navigation.PointerMove(right ? 10.5f : 10.0f, 5.0f);
        right = !right;
        if (repaint)
            w.preview->repaint();
    }
    navigation.PointerUp(PreviewBox::kRightButton, 10.0f, 5.0f);
    w.Settle();
}

// One pan move in the window: the finished picture follows the pointer.
void BM_PanMove(benchmark::State& state) {
    PanBackAndForth(state, false);
}
BENCHMARK(BM_PanMove)->Arg(30000)->Unit(benchmark::kMillisecond);

// The repaint that shows a pan move: the picture drawn at its offset.
void BM_PanPaint(benchmark::State& state) {
    PanBackAndForth(state, true);
}
BENCHMARK(BM_PanPaint)->Arg(30000)->Unit(benchmark::kMillisecond);

// The whole chain on the UI thread, as Convert makes the drawing.
void BM_RegenerateNow(benchmark::State& state) {
    Window w(static_cast<std::size_t>(state.range(0)), false);
    bool add = true;
    for (auto _ : state) {
        w.EditOnly(add);
        add = !add;
        w.window->Regenerate();
    }
}
BENCHMARK(BM_RegenerateNow)->Arg(1000)->Arg(30000)->Unit(benchmark::kMillisecond);

// The window in V-carve mode: 200 characters of DejaVu Sans at 20 mm, a
// 60-degree bit without a depth limit, the preview's picture being the
// carved area under the carve's paths. Each iteration is one key press and
// release sent to the text box (a letter added, then taken off again with
// Backspace), timed until the preview takes the new picture.
void BM_KeyToCarvedPicture(benchmark::State& state) {
    const auto length = static_cast<std::size_t>(state.range(0));
    Window w(length, false, [](SettingsStore& settings) {
        settings.Save(QStringLiteral("Font"), QStringLiteral("DejaVu Sans"));
        settings.Save(QStringLiteral("txtHeight"), QStringLiteral("20"));
        settings.Save(QStringLiteral("Cut"), QStringLiteral("vcarve"));
        settings.Save(QStringLiteral("BitAngle"), QStringLiteral("60"));
    });
    // Timed only in V-carve mode and with the outline font, or not at all.
    const auto* carving = w.window->findChild<QAction*>(QStringLiteral("mnuVCarve"));
    if (carving == nullptr || !carving->isChecked() ||
        !w.window->windowTitle().contains(QLatin1String("DejaVu Sans"))) {
        state.SkipWithError("the window is not V-carving in DejaVu Sans");
        return;
    }
    QTextCursor end(w.text->document());
    end.movePosition(QTextCursor::End);
    w.text->setTextCursor(end);
    PreviewView& view = w.window->View();
    bool add = true;
    // The process's processor time per key, every thread's, until the
    // pipeline settles (the picture and what the worker does after it):
    // beside the wall clock, which a busy machine stretches.
    const std::clock_t start = std::clock();
    for (auto _ : state) {
        const int key = add ? Qt::Key_X : Qt::Key_Backspace;
        const QString typed = add ? QStringLiteral("x") : QStringLiteral("\b");
        add = !add;
        QElapsedTimer clock;
        clock.start();
        const std::size_t passes = view.PassCount;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, typed);
        QCoreApplication::sendEvent(w.text, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, typed);
        QCoreApplication::sendEvent(w.text, &release);
        while (view.PassCount == passes)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) * 1e-9);
        w.Settle();
    }
    state.counters["process_cpu_ms"] = 1e3 * static_cast<double>(std::clock() - start) /
                                       CLOCKS_PER_SEC / static_cast<double>(state.iterations());
    state.counters["characters"] = static_cast<double>(w.text->toPlainText().size());
}
BENCHMARK(BM_KeyToCarvedPicture)
    ->Arg(200)
    ->UseManualTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(false)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
