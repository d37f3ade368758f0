#pragma once

#include <QString>

namespace numivex {

// The per-user settings store: text values in section "Settings" of the application's INI file.
class SettingsStore {
public:
    explicit SettingsStore(QString filePath);

    // The stored text, or the empty text when the key was never written or the store cannot be read.
    QString ReadSetting(const QString& key) const;

    // Stores the text and puts it on disk before returning. A store that cannot be written is skipped
    // silently; returns whether the value reached the disk.
    bool WriteSetting(const QString& key, const QString& value);

    const QString& filePath() const { return filePath_; }

    // <user configuration folder>/<executable name>/<executable name>.ini
    static QString defaultFilePath();

private:
    QString filePath_;
};

} // namespace numivex
