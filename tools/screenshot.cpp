// Grabs the real window, offscreen, with an engraved text in the preview:
//   QT_QPA_PLATFORM=offscreen build/tools/tracelyne-screenshot OUTPUT.png [FONT TEXT]
// FONT, when given, is an SVG, TrueType or OpenType file or a system family.
// Settings come from a scratch file, so the user's own are never touched.
#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>

#include "app/CFont.h"
#include "platform/ToolFolder.h"

int main(int argc, char** argv) {
    if (argc != 2 && argc != 4) {
        std::fprintf(stderr, "usage: tracelyne-screenshot OUTPUT.png [FONT TEXT]\n");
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
    if (!window.grab().save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "tracelyne-screenshot: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
