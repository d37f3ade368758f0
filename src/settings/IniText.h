#pragma once

#include <QByteArray>

namespace numivex::ini {

// A small line editor for an INI file: the same text with one key's value set, every other byte as it was
// (other sections and keys, comments, blank lines, line endings, lines that are no INI at all).
//
// It finds the key the plain way: the last line "key=..." (blanks around allowed) below a header "[section]".
// The value replaces the text after "=" up to a ";" comment, which stays. Without such a line the key is
// added after the last line of its section, or a new section is added at the end. It does not read the file
// as Qt's reader does (quotes, escapes, lines continued): the store checks the result with Qt's reader
// before it replaces anything.
QByteArray withValue(const QByteArray& text, const QByteArray& section, const QByteArray& key,
                     const QByteArray& value);

} // namespace numivex::ini
