#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace numivex::ini {

// The text of an INI file, read and changed one key at a time, leaving every other byte as it was: other
// sections, other keys, comments, blank lines, line endings, even lines that are no INI at all.
//
// A value is read as the raw text after the first "=", without the blanks around it. Only a value written
// entirely in double quotes is unquoted, with the backslash escapes \\ \" \r \n \t and \xHHHH. Nothing
// else is interpreted: "a, b" is the text "a, b" and "@ByteArray(x)" the text "@ByteArray(x)".

// The value of a key in a section (the last one, if the key is there more than once); nothing when absent.
std::optional<QString> value(const QByteArray& text, const QString& section, const QString& key);

// The same text with the key's value replaced, or added at the end of its section (the section is added at
// the end of the text when there is none).
QByteArray withValue(const QByteArray& text, const QString& section, const QString& key,
                     const QString& value);

// How a value is written: as it is when that reads back unchanged, else quoted with escapes.
QByteArray encodedValue(const QString& value);
QString decodedValue(const QByteArray& raw);

} // namespace numivex::ini
