#include "settings/SettingsStore.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace numivex {

namespace {

const QString Section = QStringLiteral("Settings");

QString qualified(const QString& key) {
    return Section + QLatin1Char('/') + key;
}

} // namespace

SettingsStore::SettingsStore(QString filePath) : filePath_(std::move(filePath)) {}

QString SettingsStore::ReadSetting(const QString& key) const {
    const QSettings store(filePath_, QSettings::IniFormat);
    const QVariant value = store.value(qualified(key));
    // Only text counts: anything the INI reader turns into another type is not ours.
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

bool SettingsStore::WriteSetting(const QString& key, const QString& value) {
    QSettings store(filePath_, QSettings::IniFormat);
    store.setValue(qualified(key), value);
    store.sync();
    return store.status() == QSettings::NoError;
}

QString SettingsStore::defaultFilePath() {
    const QString application = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return folder + QLatin1Char('/') + application + QLatin1Char('/') + application + QStringLiteral(".ini");
}

} // namespace numivex
