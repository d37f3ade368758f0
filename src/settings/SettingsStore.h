#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace numivex {

// The per-user settings store: text values in section "Settings" of the application's INI file. Reading and
// writing never wait on anything: a store that cannot be used at once is skipped.
class SettingsStore {
public:
    explicit SettingsStore(QString filePath);

    // The stored text, or the empty text when the key was never written or the store cannot be read.
    QString ReadSetting(const QString& key) const;

    // Stores the text and puts it on disk before returning, keeping every other line of the file. A store
    // that cannot be written is skipped silently, leaving the file as it was; returns whether the value
    // reached the disk.
    bool WriteSetting(const QString& key, const QString& value);

    const QString& filePath() const { return filePath_; }

    // <user configuration folder>/<executable name>/<executable name>.ini
    static QString defaultFilePath();

private:
    // The file's bytes; empty when there is no file yet, nothing when it cannot be read.
    std::optional<QByteArray> contents() const;

    QString filePath_;
};

} // namespace numivex
