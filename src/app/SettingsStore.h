#pragma once

#include <QSettings>
#include <QString>
#include <memory>

#include "base/Result.h"

// The per-user settings store: text values under the application
// "Tracelyne", group "General", with a default for an absent key.
class SettingsStore {
  public:
    // The user's own store.
    SettingsStore();
    // A store in the given file (tests use a temporary one).
    explicit SettingsStore(const QString& iniFile);

    QString Get(const QString& key, const QString& defaultValue) const;
    void Save(const QString& key, const QString& value);
    // Writes the values to the file; a failure names the file and why.
    Status Sync();

  private:
    std::unique_ptr<QSettings> settings_;
};
