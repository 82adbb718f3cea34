// Grabs the real window, offscreen, with an engraved text in the preview:
//   QT_QPA_PLATFORM=offscreen build/tools/tracelyne-screenshot [--vcarve] OUTPUT.png [FONT TEXT]
// FONT, when given, is an SVG, TrueType or OpenType file or a system family.
// With --vcarve the window V-carves the letters (DejaVu Sans Bold unless
// FONT says otherwise): the preview fills the carved area under the paths.
// Settings come from a scratch file, so the user's own are never touched.
#include <QApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>

#include "app/CFont.h"
#include "platform/ToolFolder.h"

int main(int argc, char** argv) {
    const bool carve = argc > 1 && std::strcmp(argv[1], "--vcarve") == 0;
    if (carve) {
        --argc;
        ++argv;
    }
    if (argc != 2 && argc != 4) {
        std::fprintf(stderr, "usage: tracelyne-screenshot [--vcarve] OUTPUT.png [FONT TEXT]\n");
        return 2;
    }
    QApplication application(argc, argv);
    QTemporaryDir scratch;
    SettingsStore settings(scratch.filePath(QStringLiteral("settings.ini")));
    settings.Save(QStringLiteral("txtHeight"), QStringLiteral("10"));
    settings.Save(QStringLiteral("txtAngle"), QStringLiteral("8"));
    settings.Save(QStringLiteral("txtZRetract"), QStringLiteral("2"));
    settings.Save(QStringLiteral("txtZApproach"), QStringLiteral("0.5"));
    settings.Save(QStringLiteral("txtZDepth"), QStringLiteral("-0.2"));
    settings.Save(QStringLiteral("txtPlungeRate"), QStringLiteral("100"));
    settings.Save(QStringLiteral("txtFeedrate"), QStringLiteral("400"));
    settings.Save(QStringLiteral("txtString"), QStringLiteral("Tracelyne"));
    if (carve) {
        settings.Save(QStringLiteral("Cut"), QStringLiteral("vcarve"));
        settings.Save(QStringLiteral("BitAngle"), QStringLiteral("60"));
        // No depth limit: each letter carved as deep as it is wide.
        settings.Save(QStringLiteral("txtZDepth"), QStringLiteral("0"));
        settings.Save(QStringLiteral("Font"), QStringLiteral("DejaVu Sans:style=Bold"));
    }
    if (argc == 4) {
        settings.Save(QStringLiteral("Font"), QString::fromLocal8Bit(argv[2]));
        settings.Save(QStringLiteral("txtString"), QString::fromUtf8(argv[3]));
    }

    Drawing drawing;
    // The tools folder holds no fonts; they lie beside the executables.
    const QString tool = QString::fromStdString(ToolFolder()) + QStringLiteral("/../bin");
    CFont window(drawing, settings, tool);
    window.show();
    QApplication::processEvents();
    // The preview's picture is made on a worker: wait until it is shown.
    while (!window.Pipeline().Idle())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (!window.grab().save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "tracelyne-screenshot: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
