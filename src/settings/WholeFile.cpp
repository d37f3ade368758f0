#include "settings/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <algorithm>

#if defined(Q_OS_UNIX)
#include <sys/stat.h>
#include <unistd.h>
#elif defined(Q_OS_WIN)
#include <windows.h>
#endif

namespace numivex::wholefile {

namespace {

// What names a temporary file as the store's own, after the file's name.
QString mark() {
    return QStringLiteral(".numivex-tmp-");
}
constexpr qsizetype RandomLength = 6; // as QTemporaryFile fills "XXXXXX"
constexpr qint64 LeftoverAgeMs = 60 * 1000;
constexpr int MostLinks = 40; // as the system's own limit on links in one path

// Renames the temporary file over the real one, replacing it in one step.
bool renameOver(const QString& from, const QString& to) {
#if defined(Q_OS_WIN)
    return ::MoveFileExW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(from).utf16()),
                         reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(to).utf16()),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
#else
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
#endif
}

} // namespace

QString realPathOf(const QString& path) {
    // Followed by hand rather than with canonicalFilePath(): a link may lead to a file not made yet.
    QFileInfo info(path);
    for (int links = 0; info.isSymLink(); ++links) {
        if (links == MostLinks)
            return path; // a loop, which the check of the way to the file refuses before any write
        info.setFile(info.symLinkTarget());
    }
    return info.filePath();
}

QString temporaryTemplate(const QString& realPath) {
    return realPath + mark() + QString(RandomLength, QLatin1Char('X'));
}

bool isOwnTemporary(const QString& realPath, const QString& name) {
    const QString prefix = QFileInfo(realPath).fileName() + mark();
    if (name.size() != prefix.size() + RandomLength || !name.startsWith(prefix, Qt::CaseSensitive))
        return false;
    const QStringView tail = QStringView(name).right(RandomLength);
    return std::all_of(tail.begin(), tail.end(), [](QChar c) {
        return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
               (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
               (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
    });
}

void removeLeftovers(const QString& realPath) {
    const QFileInfo file(realPath);
    const QDateTime oldest = QDateTime::currentDateTimeUtc().addMSecs(-LeftoverAgeMs);
    const QFileInfoList candidates = file.dir().entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& candidate : candidates) {
        if (!isOwnTemporary(realPath, candidate.fileName()) || candidate.isSymLink() || !candidate.isFile())
            continue;
#if defined(Q_OS_UNIX)
        if (candidate.ownerId() != ::geteuid())
            continue;
#endif
        if (candidate.lastModified() < oldest)
            QFile::remove(candidate.filePath());
    }
}

bool replace(const QString& path, const QByteArray& bytes, const QDateTime& modified) {
    const QString target = realPathOf(path);
    const QFileInfo existing(target);
    if (existing.exists() && !existing.isWritable())
        return false;
    QString temporary;
    {
        QTemporaryFile file(temporaryTemplate(target));
        // fileName() gives a file opened without a name its name, which the rename needs.
        if (!file.open() || file.fileName().isEmpty())
            return false;
#if defined(Q_OS_UNIX)
        struct stat status {};
        if (::stat(QFile::encodeName(target).constData(), &status) == 0 &&
            ::fchmod(file.handle(), status.st_mode & 07777) != 0)
            return false;
#else
        if (existing.exists() && !file.setPermissions(existing.permissions()))
            return false;
#endif
        // Every failure to write is seen before the rename: a failed flush must not leave a cut-off file
        // under the real name.
        if (file.write(bytes) != bytes.size() || !file.flush())
            return false;
#if defined(Q_OS_UNIX)
        if (::fsync(file.handle()) != 0)
            return false;
#endif
        if (modified.isValid() && !file.setFileTime(modified, QFileDevice::FileModificationTime))
            return false;
        temporary = file.fileName();
        file.setAutoRemove(false);
        // Renamed only once the object is gone: on Windows it holds the file open until then, even after
        // close(), and a rename of an open file fails.
    }
    if (!renameOver(temporary, target)) {
        QFile::remove(temporary);
        return false;
    }
    return true;
}

} // namespace numivex::wholefile
