#include "settings/IniText.h"

#include <QList>

namespace numivex::ini {

namespace {

// One line of the text: its content runs from start to end, its line break (if any) from end to next.
struct Line {
    qsizetype start;
    qsizetype end;
    qsizetype next;
};

QList<Line> splitLines(const QByteArray& text) {
    QList<Line> lines;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && text.at(end) != '\n' && text.at(end) != '\r')
            ++end;
        qsizetype next = end;
        if (next < text.size())
            next += text.at(next) == '\r' && next + 1 < text.size() && text.at(next + 1) == '\n' ? 2 : 1;
        lines.append({start, end, next});
        start = next;
    }
    return lines;
}

QByteArray contentOf(const QByteArray& text, const Line& line) {
    return text.mid(line.start, line.end - line.start);
}

// The section a header line opens; nothing when the line is no header.
std::optional<QByteArray> sectionOf(const QByteArray& content) {
    QByteArray trimmed = content.trimmed();
    if (trimmed.startsWith("\xEF\xBB\xBF")) // a byte order mark before the first section
        trimmed = trimmed.mid(3).trimmed();
    const qsizetype close = trimmed.indexOf(']');
    if (!trimmed.startsWith('[') || close < 0)
        return std::nullopt;
    return trimmed.mid(1, close - 1);
}

// The key of a key line; nothing for a comment or a line without "=".
std::optional<QByteArray> keyOf(const QByteArray& content) {
    const QByteArray trimmed = content.trimmed();
    if (trimmed.startsWith(';') || trimmed.startsWith('#'))
        return std::nullopt;
    const qsizetype equals = content.indexOf('=');
    if (equals < 0)
        return std::nullopt;
    return content.left(equals).trimmed();
}

struct Place {
    qsizetype keyLine = -1;     // the line that holds the key (the last, if several do)
    qsizetype lastKeyLine = -1; // the section's last key line, or its header when it has none
};

Place find(const QByteArray& text, const QList<Line>& lines, const QByteArray& section,
           const QByteArray& key) {
    Place place;
    bool inSection = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray content = contentOf(text, lines.at(i));
        if (const auto opened = sectionOf(content)) {
            inSection = *opened == section;
            if (inSection)
                place.lastKeyLine = i;
            continue;
        }
        if (!inSection)
            continue;
        if (const auto found = keyOf(content)) {
            place.lastKeyLine = i;
            if (*found == key)
                place.keyLine = i;
        }
    }
    return place;
}

// New lines end the way the file's lines already do.
QByteArray lineBreakOf(const QByteArray& text, const QList<Line>& lines) {
    for (const Line& line : lines)
        if (line.next > line.end)
            return text.mid(line.end, line.next - line.end);
    return QByteArrayLiteral("\n");
}

bool readsBackPlain(const QString& value) {
    if (value.startsWith(QLatin1Char(' ')) || value.endsWith(QLatin1Char(' ')))
        return false;
    for (const QChar c : value) {
        const bool safe = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                          (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                          (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                          QStringView(u" -./:_").contains(c);
        if (!safe)
            return false;
    }
    return true;
}

QByteArray hexEscape(char16_t code) {
    return QByteArrayLiteral("\\x") + QByteArray::number(code, 16).rightJustified(4, '0');
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The code of \xHHHH starting at `at` (the backslash); -1 when the four digits are not there.
int hexEscapeAt(const QByteArray& inner, qsizetype at) {
    if (at + 6 > inner.size())
        return -1;
    int code = 0;
    for (qsizetype i = at + 2; i < at + 6; ++i) {
        const int digit = hexDigit(inner.at(i));
        if (digit < 0)
            return -1;
        code = code * 16 + digit;
    }
    return code;
}

QString unescaped(const QByteArray& inner) {
    QString result;
    QByteArray run; // plain bytes since the last escape, decoded together so that UTF-8 stays whole
    const auto flush = [&] {
        result += QString::fromUtf8(run);
        run.clear();
    };
    for (qsizetype i = 0; i < inner.size(); ++i) {
        const char c = inner.at(i);
        const char escape = i + 1 < inner.size() ? inner.at(i + 1) : '\0';
        const int code = c == '\\' && escape == 'x' ? hexEscapeAt(inner, i) : -1;
        if (c != '\\' || (code < 0 && !QByteArrayView("\\\"rnt").contains(escape))) {
            run += c; // plain, or a backslash that starts no escape of ours and so stays
            continue;
        }
        flush();
        if (code >= 0) {
            result += QChar(static_cast<char16_t>(code));
            i += 5;
            continue;
        }
        result += escape == 'r'   ? QLatin1Char('\r')
                  : escape == 'n' ? QLatin1Char('\n')
                  : escape == 't' ? QLatin1Char('\t')
                                  : QLatin1Char(escape);
        ++i;
    }
    flush();
    return result;
}

} // namespace

QByteArray encodedValue(const QString& value) {
    if (readsBackPlain(value))
        return value.toUtf8();
    QByteArray quoted = "\"";
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c.isHighSurrogate() && i + 1 < value.size() && value.at(i + 1).isLowSurrogate()) {
            quoted += value.mid(i, 2).toUtf8();
            ++i;
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('"')) {
            quoted += '\\';
            quoted += c.toLatin1();
        } else if (c == QLatin1Char('\r')) {
            quoted += "\\r";
        } else if (c == QLatin1Char('\n')) {
            quoted += "\\n";
        } else if (c == QLatin1Char('\t')) {
            quoted += "\\t";
        } else if (c.unicode() < 0x20 || c.unicode() == 0x7f || c.isSurrogate()) {
            quoted += hexEscape(c.unicode()); // controls, and halves of characters that UTF-8 cannot carry
        } else {
            quoted += QString(c).toUtf8();
        }
    }
    quoted += '"';
    return quoted;
}

QString decodedValue(const QByteArray& raw) {
    const QByteArray trimmed = raw.trimmed();
    if (trimmed.size() >= 2 && trimmed.startsWith('"') && trimmed.endsWith('"'))
        return unescaped(trimmed.mid(1, trimmed.size() - 2));
    return QString::fromUtf8(trimmed);
}

std::optional<QString> value(const QByteArray& text, const QString& section, const QString& key) {
    const QList<Line> lines = splitLines(text);
    const Place place = find(text, lines, section.toUtf8(), key.toUtf8());
    if (place.keyLine < 0)
        return std::nullopt;
    const QByteArray content = contentOf(text, lines.at(place.keyLine));
    return decodedValue(content.mid(content.indexOf('=') + 1));
}

QByteArray withValue(const QByteArray& text, const QString& section, const QString& key,
                     const QString& value) {
    const QList<Line> lines = splitLines(text);
    const Place place = find(text, lines, section.toUtf8(), key.toUtf8());
    const QByteArray lineBreak = lineBreakOf(text, lines);
    const QByteArray keyLine = key.toUtf8() + '=' + encodedValue(value);

    QByteArray result = text;
    if (place.keyLine >= 0) {
        const Line& line = lines.at(place.keyLine);
        return result.replace(line.start, line.end - line.start, keyLine);
    }
    if (place.lastKeyLine >= 0) {
        const Line& line = lines.at(place.lastKeyLine);
        if (line.next == line.end) // the last line of a file without a final line break
            return result.insert(line.next, lineBreak + keyLine);
        return result.insert(line.next, keyLine + lineBreak);
    }
    if (!lines.isEmpty()) {
        const Line& last = lines.last();
        if (last.next == last.end)
            result += lineBreak;
        if (!contentOf(text, last).trimmed().isEmpty())
            result += lineBreak; // a blank line between sections
    }
    result += '[' + section.toUtf8() + ']' + lineBreak + keyLine + lineBreak;
    return result;
}

} // namespace numivex::ini
