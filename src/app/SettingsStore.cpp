/*
 * Keeps text settings in an INI file through a QSettings that the store owns, with each key under
 * one group. Save only sets a value in memory; Sync writes the values out and turns the QSettings
 * status into a Status that names the file.
 */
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
    // Each key is prefixed with the group, so the key Unit is read as General/Unit.
    return settings_->value(kGroup + QLatin1Char('/') + key, defaultValue).toString();
}

void SettingsStore::Save(const QString& key, const QString& value) {
    settings_->setValue(kGroup + QLatin1Char('/') + key, value);
}

Status SettingsStore::Sync() {
    settings_->sync();
    const QString file = settings_->fileName();
    // sync() runs before status(), so the status is that of this write. Any status the switch does
    // not handle falls through to the general failure after it.
    switch (settings_->status()) {
        case QSettings::NoError:
            return {};
        case QSettings::AccessError:
            return Failure{(file + QStringLiteral(": the file or its folder cannot be written"))
                               .toStdString()};
        case QSettings::FormatError:
            return Failure{
                (file + QStringLiteral(": the file is not in the settings format")).toStdString()};
    }
    return Failure{(file + QStringLiteral(": the settings could not be written")).toStdString()};
}
