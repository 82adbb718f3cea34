#include "app/SettingsStore.h"

namespace {
const QString kGroup = QStringLiteral("General");
}

SettingsStore::SettingsStore()
    : settings_(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                            QStringLiteral("Tracelyne"),
                                            QStringLiteral("Tracelyne"))) {}

SettingsStore::SettingsStore(const QString& iniFile)
    : settings_(std::make_unique<QSettings>(iniFile, QSettings::IniFormat)) {}

QString SettingsStore::Get(const QString& key, const QString& defaultValue) const {
    return settings_->value(kGroup + QLatin1Char('/') + key, defaultValue).toString();
}

void SettingsStore::Save(const QString& key, const QString& value) {
    settings_->setValue(kGroup + QLatin1Char('/') + key, value);
}

void SettingsStore::Sync() {
    settings_->sync();
}
