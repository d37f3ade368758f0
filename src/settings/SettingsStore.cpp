#include "settings/SettingsStore.h"

#include "settings/IniText.h"
#include "settings/WholeFile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <cerrno>

#if defined(Q_OS_UNIX)
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace numivex {

namespace {

QString section() {
    return QStringLiteral("Settings");
}

// The most of a settings file that is read. The program writes one short line; a user's comments may make
// the file longer, but a file past this bound is no settings file of ours. Qt's reader and the check of a
// write each hold a few copies of the file in memory, so the bound keeps a start to some tens of megabytes
// whatever lies at the file's name.
constexpr qint64 MostBytes = 4 * 1024 * 1024;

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

// Whether writing the file can only touch what the running user owns. Every step of the way to it, each
// symbolic link and each step of where a link leads included, must belong to the running user or to root
// (whose links are the system's own layout), and the file itself, or where it does not exist yet the nearest
// folder that does, to the running user. Run as root with a user's home, a link of the user's could
// otherwise make root write into a file or folder of root's; and whatever root made there would be root's,
// which the user's own starts could never change again. Nobody but the running user and root can change
// anything on such a way, so nobody can change it between this check and the write either.
bool onlyTheUsersOwnOnTheWay(const QString& filePath) {
#if defined(Q_OS_UNIX)
    constexpr int MostLinks = 40; // as the system's own limit on links in one path
    const uid_t user = ::geteuid();
    QByteArrayList pending = QFile::encodeName(QFileInfo(filePath).absoluteFilePath()).split('/');
    QByteArray resolved; // the way so far, free of links; empty for "/"
    uid_t owner = 0;     // of "/"
    int links = 0;
    while (!pending.isEmpty()) {
        const QByteArray name = pending.takeFirst();
        if (name.isEmpty() || name == ".")
            continue;
        if (name == "..") {
            resolved.truncate(qMax<qsizetype>(0, resolved.lastIndexOf('/')));
            continue;
        }
        const QByteArray next = resolved + '/' + name;
        struct stat status {};
        if (::lstat(next.constData(), &status) != 0) {
            if (errno == ENOENT)
                break; // made by the write, in the folder reached so far
            return false;
        }
        if (status.st_uid != user && status.st_uid != 0)
            return false;
        if (S_ISLNK(status.st_mode)) {
            QByteArray target(qsizetype(status.st_size) + 1, Qt::Uninitialized);
            const ssize_t length = ::readlink(next.constData(), target.data(), size_t(target.size()));
            if (++links > MostLinks || length <= 0 || length >= target.size())
                return false;
            target.truncate(length);
            if (target.startsWith('/'))
                resolved.clear();
            pending = target.split('/') + pending;
            continue;
        }
        resolved = next;
        owner = status.st_uid;
    }
    return owner == user;
#else
    Q_UNUSED(filePath);
    return true; // the user's profile folder is the user's own
#endif
}

// Every key of an INI file and its value, as Qt's reader reads them.
QVariantMap keysOf(const QString& filePath) {
    const QSettings settings(filePath, QSettings::IniFormat);
    QVariantMap keys;
    for (const QString& key : settings.allKeys())
        if (!key.isEmpty()) // a line "=x": Qt's reader can give no value for it
            keys.insert(key, settings.value(key));
    return keys;
}

// Whether Qt's reader finds the new text as meant: the key with the value, every other key as before. The
// line editor reads the file the plain way; this is what makes its change safe on any file. A copy of the
// new text beside the file is read, since the reader reads only files.
bool readsAsMeant(const QString& filePath, const QByteArray& changed, const QString& key,
                  const QString& value) {
    QTemporaryFile copy(wholefile::temporaryTemplate(wholefile::realPathOf(filePath)));
    if (!copy.open() || copy.write(changed) != changed.size() || !copy.flush())
        return false;
    QVariantMap after = keysOf(copy.fileName());
    QVariantMap before = keysOf(filePath); // none when there is no file yet
    const QVariant written = after.take(key);
    before.remove(key);
    return written.typeId() == QMetaType::QString && written.toString() == value && after == before;
}

} // namespace

// Spelt without "." and "..": Qt's writers clean a path by its spelling, the system follows links, and the
// check of the way to the file must see the way the write takes.
SettingsStore::SettingsStore(QString filePath)
    : filePath_(filePath.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(filePath).absoluteFilePath())) {}

std::optional<QByteArray> SettingsStore::contents() const {
    if (filePath_.isEmpty())
        return std::nullopt;
    const QFileInfo info(filePath_);
    if (!info.exists())
        return QByteArray();
    // Only a plain file: opening a pipe or a device in its place could wait forever.
    if (!info.isFile())
        return std::nullopt;
    QFile file(filePath_);
    if (!file.open(QIODevice::ReadOnly) || tooLarge(file.size()))
        return std::nullopt;
    // No more than the bound, even where the file grew since it was measured.
    QByteArray text = file.read(MostBytes + 1);
    if (file.error() != QFileDevice::NoError || tooLarge(text.size()))
        return std::nullopt;
    return text;
}

bool SettingsStore::tooLarge(qint64 bytes) const {
    if (bytes <= MostBytes)
        return false;
    if (!toldTooLarge_)
        qWarning("Numivex: the settings file %s is larger than %lld bytes; it is neither read nor written.",
                 qPrintable(QDir::toNativeSeparators(filePath_)), static_cast<long long>(MostBytes));
    toldTooLarge_ = true;
    return true;
}

QString SettingsStore::ReadSetting(const QString& key) const {
    // Qt's own reader, which takes no lock to read: what it reads is what the file means, at any size.
    const QFileInfo info(filePath_);
    if (filePath_.isEmpty() || !info.isFile() || tooLarge(info.size()))
        return QString();
    return QSettings(filePath_, QSettings::IniFormat).value(section() + QLatin1Char('/') + key).toString();
}

bool SettingsStore::WriteSetting(const QString& key, const QString& value) {
    // What cannot be read is not replaced: its other keys would be lost.
    const std::optional<QByteArray> text = contents();
    if (!text)
        return false;
    const QByteArray changed = ini::withValue(*text, section().toUtf8(), key.toUtf8(), value.toUtf8());
    if (!withinFileSizeLimit(changed.size()) || !onlyTheUsersOwnOnTheWay(filePath_))
        return false;
    if (!QDir().mkpath(QFileInfo(filePath_).absolutePath()))
        return false;
    wholefile::removeLeftovers(wholefile::realPathOf(filePath_));
    if (!readsAsMeant(filePath_, changed, section() + QLatin1Char('/') + key, value))
        return false;
    // No lock is taken (Qt's sync() waits on a stale lock file beside the file: see docs/architecture.md).
    // Qt's reader keeps what it read of a file and takes a file of the same size and time (to the
    // millisecond) for unchanged: a rewrite of the same size gets a time of its own.
    const QDateTime previous = QFileInfo(filePath_).lastModified();
    const QDateTime modified = text->size() == changed.size() && previous.isValid()
                                   ? qMax(QDateTime::currentDateTime(), previous.addMSecs(1))
                                   : QDateTime();
    return wholefile::replace(filePath_, changed, modified);
}

QString SettingsStore::defaultFilePath() {
    // A relative configuration folder is no configuration folder (the XDG rules say to ignore it): it would
    // put the file in whatever folder the program was started from. Qt takes it as it is.
    QByteArray folderName = qgetenv("XDG_CONFIG_HOME");
    const bool configFolderUsable =
        !folderName.isEmpty() && QDir::isAbsolutePath(QFile::decodeName(folderName));
    if (!configFolderUsable)
        folderName = qgetenv("HOME");
    // Qt spells a folder's name as UTF-8; a name that is no UTF-8 comes out as another name, where nothing
    // would ever be read or written.
    if (QFile::encodeName(QFile::decodeName(folderName)) != folderName) {
        qWarning("Numivex: the name of the home or configuration folder is not UTF-8; the settings are "
                 "neither read nor written.");
        return QString();
    }
    const QString application = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    if (!configFolderUsable)
        folder = QDir::homePath() + QStringLiteral("/.config");
#endif
    return folder + QLatin1Char('/') + application + QLatin1Char('/') + application + QStringLiteral(".ini");
}

} // namespace numivex
