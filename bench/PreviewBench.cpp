// The preview on the offscreen platform: a drawing pass into the retained
// picture, and a whole keystroke in the text field, from the change to the
// pixels (layout, rotation, extents, refit, drawing pass).
//   build/bin/preview_bench
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <memory>

#include "app/CFont.h"
#include "font/CHRLoader.h"
#include "font/Geometry.h"
#include "preview/Navigation.h"
#include "preview/PreviewView.h"

namespace {

std::string TextOf(std::size_t length) {
    static const std::string pangram = "The quick brown fox jumps over the lazy dog 0123456789. ";
    std::string text;
    while (text.size() < length) text += pangram;
    text.resize(length);
    return text;
}

void BM_DrawSegments(benchmark::State& state) {
    GlyphTable glyphs;
    LoadCharacterFile("default.chr", TRACELYNE_FONTS_DIR, glyphs);
    SegmentList segments;
    Extents extents;
    StringToGeometry(TextOf(static_cast<std::size_t>(state.range(0))), 5.0, 0.0, 0.0, glyphs,
                     segments);
    RotateGeometry({0, 0, 0}, 12.5, segments);
    ComputeExtents(segments, extents);
    PreviewBox box;
    box.resize(385, 229);
    PreviewView view(box, segments, extents);
    view.SetInitialView();
    view.ZoomExtents();
    for (auto _ : state) {
        view.DrawSegments();
        benchmark::DoNotOptimize(box.RetainedPicture().constBits());
    }
    state.counters["segments"] = static_cast<double>(RealSegmentCount(segments));
}
BENCHMARK(BM_DrawSegments)->Arg(1000)->Arg(30000)->Unit(benchmark::kMillisecond);

// One pan move: the view follows the pointer and every stroke is redrawn.
void BM_PanMove(benchmark::State& state) {
    GlyphTable glyphs;
    LoadCharacterFile("default.chr", TRACELYNE_FONTS_DIR, glyphs);
    SegmentList segments;
    Extents extents;
    StringToGeometry(TextOf(static_cast<std::size_t>(state.range(0))), 5.0, 0.0, 0.0, glyphs,
                     segments);
    RotateGeometry({0, 0, 0}, 12.5, segments);
    ComputeExtents(segments, extents);
    PreviewBox box;
    box.resize(385, 229);
    PreviewView view(box, segments, extents);
    PreviewNavigation navigation(view);
    view.SetInitialView();
    view.ZoomExtents();
    navigation.PointerDown(PreviewBox::kRightButton, 10.0f, 5.0f);
    bool right = true;
    for (auto _ : state) {
        navigation.PointerMove(right ? 10.5f : 10.0f, 5.0f);
        right = !right;
        benchmark::DoNotOptimize(box.RetainedPicture().constBits());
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
    const QString base = QString::fromStdString(TextOf(static_cast<std::size_t>(state.range(0)) - 1));
    text->setPlainText(base);
    QTextCursor cursor(text->document());
    bool add = true;
    for (auto _ : state) {
        cursor.movePosition(QTextCursor::End);
        if (add) {
            cursor.insertText(QStringLiteral("x"));
        } else {
            cursor.deletePreviousChar();
        }
        add = !add;
        benchmark::DoNotOptimize(window.Preview().RetainedPicture().constBits());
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
