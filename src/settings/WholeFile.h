#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace numivex::wholefile {

// A file replaced whole: written to a temporary file of the store's own beside it and renamed over it once
// complete, so that a full disk or a crash part way leaves the old file whole.
//
// The store's temporary files are named "<file name>.numivex-tmp-" and six letters or digits. The mark is
// matched exactly, case included, so that no file of the user's beside the settings file (a backup, a
// sample) is ever taken for one of the store's.

// The file a write to the path reaches: where the path is a symbolic link, the file it leads to.
QString realPathOf(const QString& path);

// A template for QTemporaryFile that names a temporary file of the store's beside the real file.
QString temporaryTemplate(const QString& realPath);

// Whether a name in the real file's folder is one of the store's temporary files for it.
bool isOwnTemporary(const QString& realPath, const QString& name);

// Removes what a crash between writing a temporary file and renaming it left beside the real file: only
// plain files of the running user's with the store's names, and only once they are a minute old (younger,
// one may be another copy's write in progress).
void removeLeftovers(const QString& realPath);

// Replaces the file the path reaches with the bytes, keeping its permissions; a new file is the user's
// alone. With a valid time, the new file is given it as its modification time. Returns whether the bytes
// reached the disk under the file's name; on failure the file is as it was and nothing is left beside it.
bool replace(const QString& path, const QByteArray& bytes, const QDateTime& modified);

} // namespace numivex::wholefile
