/*
 * Remembers, per settings key, the folder a file dialog last used; a stored folder that no longer
 * exists falls back to home.
 */
#include "app/LastFolder.h"

#include <QDir>
#include <QFileInfo>

#include "app/SettingsStore.h"

QString LastFolder(const SettingsStore& settings, const char* key) {
    const QString folder = settings.Get(QLatin1String(key), QString());
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::homePath();
}

void KeepFolder(SettingsStore& settings, const char* key, const QString& chosen) {
    // Keeps the chosen file's folder, made absolute, rather than the file itself.
    settings.Save(QLatin1String(key), QFileInfo(chosen).absolutePath());
}
