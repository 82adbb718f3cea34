#pragma once

#include <QString>

class SettingsStore;

// Where a file dialog for one kind of file starts: the folder last used for
// that kind (kept under `key`), else the home folder; never the program's
// own folder, which an installed tool cannot write to.
QString LastFolder(const SettingsStore& settings, const char* key);
// Keeps the folder of `chosen` under `key` for the next dialog of its kind.
void KeepFolder(SettingsStore& settings, const char* key, const QString& chosen);
