#include "settings/SettingsStore.h"

#include "settings/IniText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <cerrno>

#if defined(Q_OS_UNIX)
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace numivex {

namespace {

const QString Section = QStringLiteral("Settings");

// Far beyond any settings file of ours; a bigger file is not read into memory (nor rewritten).
constexpr qint64 LargestFile = 1024 * 1024;

// Whether the process may write a file of this size. Past the limit a write fails, and the system ends the
// process for trying unless it ignores the signal.
bool withinFileSizeLimit(qint64 bytes) {
#if defined(Q_OS_UNIX)
    rlimit limit{};
    return ::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
           static_cast<rlim_t>(bytes) <= limit.rlim_cur;
#else
    Q_UNUSED(bytes);
    return true;
#endif
}

// Whether the file, or where it does not exist yet the nearest folder that does, is the running user's.
// Run as root with a user's home, replacing the user's file would hand it to root, and the user's own
// starts could never change it again; making it would leave the user a file or folder of root's.
bool ownedByRunningUser(const QString& filePath) {
#if defined(Q_OS_UNIX)
    QString path = filePath;
    struct stat status {};
    while (::stat(QFile::encodeName(path).constData(), &status) != 0) {
        if (errno != ENOENT && errno != ENOTDIR)
            return false;
        const QString parent = QFileInfo(path).absolutePath();
        if (parent == path)
            return false;
        path = parent;
    }
    return status.st_uid == ::geteuid();
#else
    Q_UNUSED(filePath);
    return true; // the user's profile folder is the user's own
#endif
}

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
    const std::optional<QByteArray> changed = ini::withValue(*text, Section, key, value);
    if (!changed || !withinFileSizeLimit(changed->size()) || !ownedByRunningUser(filePath_))
        return false;
    if (!QDir().mkpath(QFileInfo(filePath_).absolutePath()))
        return false;
    // Written beside the file and renamed over it once complete: a full disk or a crash part way leaves the
    // old file whole. No lock is taken, so nothing lying beside the file can hold the write up.
    // Unbuffered, so that a write that fails is seen here; a failure in a later flush would let the
    // commit replace the file with a cut-off copy.
    QSaveFile file(filePath_);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    if (file.write(*changed) != changed->size()) {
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
