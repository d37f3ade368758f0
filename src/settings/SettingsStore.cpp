#include "settings/SettingsStore.h"

#include "settings/IniText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace numivex {

namespace {

const QString Section = QStringLiteral("Settings");

// Far beyond any settings file of ours; a bigger file is not read into memory (nor rewritten).
constexpr qint64 LargestFile = 1024 * 1024;

} // namespace

SettingsStore::SettingsStore(QString filePath) : filePath_(std::move(filePath)) {}

std::optional<QByteArray> SettingsStore::contents() const {
    const QFileInfo info(filePath_);
    if (!info.exists())
        return QByteArray();
    // Only a plain file: opening a pipe or a device in its place could wait forever.
    if (!info.isFile() || info.size() > LargestFile)
        return std::nullopt;
    QFile file(filePath_);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray text = file.read(LargestFile + 1);
    if (file.error() != QFileDevice::NoError || text.size() > LargestFile)
        return std::nullopt;
    return text;
}

QString SettingsStore::ReadSetting(const QString& key) const {
    const std::optional<QByteArray> text = contents();
    if (!text)
        return QString();
    return ini::value(*text, Section, key).value_or(QString());
}

bool SettingsStore::WriteSetting(const QString& key, const QString& value) {
    // What cannot be read is not replaced: its other keys would be lost.
    const std::optional<QByteArray> text = contents();
    if (!text)
        return false;
    const QByteArray changed = ini::withValue(*text, Section, key, value);
    if (!QDir().mkpath(QFileInfo(filePath_).absolutePath()))
        return false;
    // Written beside the file and renamed over it once complete: a full disk or a crash part way leaves the
    // old file whole. No lock is taken, so nothing lying beside the file can hold the write up.
    // Unbuffered, so that a write that fails is seen here; a failure in a later flush would let the
    // commit replace the file with a cut-off copy.
    QSaveFile file(filePath_);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    if (file.write(changed) != changed.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QString SettingsStore::defaultFilePath() {
    const QString application = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return folder + QLatin1Char('/') + application + QLatin1Char('/') + application + QStringLiteral(".ini");
}

} // namespace numivex
