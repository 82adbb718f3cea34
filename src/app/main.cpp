#include <QApplication>

#include "app/CFont.h"
#include "app/Drawing.h"
#include "app/SettingsStore.h"
#include "app/TerminationSignals.h"
#include "platform/ToolFolder.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tracelyne"));
    QApplication::setOrganizationName(QStringLiteral("Tracelyne"));

    // The one glyph table, drawing and extents of the run.
    Drawing drawing;
    SettingsStore settings;
    // A logout or a kill ends the window as the command line ends, with no
    // staged file left behind, once its settings are kept as closing it
    // would keep them. Watched from the start: start-up may ask something.
    CFont* window = nullptr;
    const TerminationWatch watch([&](int signal) {
        try {
            if (window != nullptr)
                window->SaveSettings();
            static_cast<void>(settings.Sync());
        } catch (...) {
        }
        DieOfSignal(signal);
    });
    CFont shown(drawing, settings, ToolFolderPath(ToolFolder()));
    window = &shown;
    shown.show();
    return QApplication::exec();
}
