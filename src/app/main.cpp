#include <QApplication>

#include "app/CFont.h"
#include "app/Drawing.h"
#include "app/SettingsStore.h"
#include "platform/ToolFolder.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tracelyne"));
    QApplication::setOrganizationName(QStringLiteral("Tracelyne"));

    // The one glyph table, drawing and extents of the run.
    Drawing drawing;
    SettingsStore settings;
    CFont window(drawing, settings, ToolFolderPath(ToolFolder()));
    window.show();
    return QApplication::exec();
}
