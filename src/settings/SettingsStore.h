#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace numivex {

// The per-user settings store: text values in section "Settings" of the application's INI file. Reading and
// writing never wait on anything: a store that cannot be used at once is skipped.
class SettingsStore {
public:
    // An empty path is a store that cannot be used: it reads as empty and is never written. The path is
    // kept absolute and clean.
    explicit SettingsStore(QString filePath);

    // The stored text as Qt's settings reader reads it, or the empty text when the key was never written or
    // the store cannot be read (a file of more than a few megabytes is not read at all).
    QString ReadSetting(const QString& key) const;

    // Stores the text and puts it on disk before returning, keeping every other byte of the file. A store
    // that cannot be written is skipped silently, leaving the file as it was, and so is a text that Qt's
    // reader would not read back as it is (a date always reads back); returns whether the value reached the
    // disk.
    bool WriteSetting(const QString& key, const QString& value);

    const QString& filePath() const { return filePath_; }

    // <user configuration folder>/<executable name>/<executable name>.ini; empty, said on standard error,
    // when the name of the configuration folder cannot be spelled as a file name of the system's (a home
    // folder whose name is not UTF-8).
    static QString defaultFilePath();

private:
    // The file's bytes; empty when there is no file yet, nothing when it cannot be read or is too large.
    std::optional<QByteArray> contents() const;

    // Whether a file of this size is past what the store reads; said on standard error the first time.
    bool tooLarge(qint64 bytes) const;

    QString filePath_;
    mutable bool toldTooLarge_ = false;
};

} // namespace numivex
