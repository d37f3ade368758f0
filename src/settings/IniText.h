#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace numivex::ini {

// The text of an INI file, read and changed one key at a time, leaving every other byte as it was: other
// sections, other keys, comments, blank lines, line endings, even lines that are no INI at all.
//
// A key is read as Qt's own INI reader (QSettings) reads it, so that a file edited by hand means the same
// to both: a ";" outside quotes starts a comment, a line break inside quotes or after a backslash does not
// end the line, section names and keys may carry %XX and %UXXXX escapes, values are unquoted and unescaped
// (\n, \xHH..., \ooo, ...), a comma outside quotes makes a list, and a leading "@" marks a typed value. What
// that reader takes for anything but text (a list, a rectangle, an invalid value) reads as the empty text;
// so does a value serialised in binary (@Variant, @DateTime), which this program never writes.

// The value of a key in a section, as Qt's reader finds it; nothing when absent.
std::optional<QString> value(const QByteArray& text, const QString& section, const QString& key);

// The same text with the value of the key that Qt's reader finds replaced, or the key added at the end of
// its section (the section is added at the end of the text when there is none). Nothing when the value
// could not be put where it reads back (the text ends inside an open quote, say): the text stays as it is.
std::optional<QByteArray> withValue(const QByteArray& text, const QString& section, const QString& key,
                                    const QString& value);

} // namespace numivex::ini
