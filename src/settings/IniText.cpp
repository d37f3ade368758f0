#include "settings/IniText.h"

#include <QList>
#include <QStringDecoder>

#include <algorithm>
#include <cctype>
#include <iterator>

namespace numivex::ini {

namespace {

#if defined(Q_OS_WIN)
// Qt's reader ignores the letter case of sections and keys on Windows, and only there.
constexpr Qt::CaseSensitivity KeyCase = Qt::CaseInsensitive;
#else
constexpr Qt::CaseSensitivity KeyCase = Qt::CaseSensitive;
#endif

bool isLineBreak(char c) {
    return c == '\n' || c == '\r';
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || isLineBreak(c);
}

bool isSpaceOrTab(char c) {
    return c == ' ' || c == '\t';
}

int digitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A logical line of the text, from start to end; the first "=" outside quotes at `equals`, -1 when none.
struct Line {
    qsizetype start = 0;
    qsizetype end = 0;
    qsizetype equals = -1;
};

// Reads the logical line of text[0, limit) that starts at or after `at`, and moves `at` past it. A line
// break inside double quotes or after a backslash does not end the line; a ";" outside quotes does, and a
// line that begins with ";" is a comment, passed over with its line break. False when nothing but blanks
// and comments is left.
bool nextLine(const QByteArray& text, qsizetype limit, qsizetype& at, Line& line) {
    qsizetype start = at;
    while (start < limit && isBlank(text.at(start)))
        ++start;
    qsizetype equals = -1;
    bool inQuotes = false;
    qsizetype i = start;
    while (i < limit) {
        const char c = text.at(i++);
        if (c == '=') {
            if (!inQuotes && equals < 0)
                equals = i - 1;
        } else if (isLineBreak(c)) {
            if (i == start + 1) {
                ++start;
            } else if (!inQuotes) {
                --i;
                break;
            }
        } else if (c == '\\') {
            if (i < limit) {
                const char escaped = text.at(i++);
                // CR LF and LF CR after a backslash are one line break
                if (i < limit && isLineBreak(escaped) && isLineBreak(text.at(i)) && text.at(i) != escaped)
                    ++i;
            }
        } else if (c == '"') {
            inQuotes = !inQuotes;
        } else if (c == ';') {
            if (i == start + 1) {
                while (i < limit && !isLineBreak(text.at(i)))
                    ++i;
                while (i < limit && isBlank(text.at(i)))
                    ++i;
                start = i;
            } else if (!inQuotes) {
                --i;
                break;
            }
        }
    }
    at = i;
    line = {start, i, equals};
    return i > start;
}

// A section name or key with its escapes undone: %XX and %UXXXX stand for one character, "\" for "/".
QString unescapedKey(const QByteArray& key) {
    const QString decoded = QString::fromUtf8(key);
    QString result;
    qsizetype i = 0;
    while (i < decoded.size()) {
        const QChar c = decoded.at(i);
        if (c == QLatin1Char('\\')) {
            result += QLatin1Char('/');
            ++i;
            continue;
        }
        if (c != QLatin1Char('%') || i == decoded.size() - 1) {
            result += c;
            ++i;
            continue;
        }
        const bool wide = decoded.at(i + 1) == QLatin1Char('U');
        const qsizetype first = i + (wide ? 2 : 1);
        const qsizetype digits = wide ? 4 : 2;
        bool ok = false;
        const ushort code = first + digits <= decoded.size()
                                ? QStringView(decoded).sliced(first, digits).toUShort(&ok, 16)
                                : 0;
        if (!ok) {
            result += QLatin1Char('%');
            ++i;
            continue;
        }
        result += QChar(code);
        i = first + digits;
    }
    return result;
}

QByteArray escapedKey(const QString& key) {
    QByteArray result;
    for (const QChar c : key) {
        const char16_t code = c.unicode();
        if (code == u'/')
            result += '\\';
        else if ((code >= u'a' && code <= u'z') || (code >= u'A' && code <= u'Z') ||
                 (code >= u'0' && code <= u'9') || code == u'_' || code == u'-' || code == u'.')
            result += char(code);
        else if (code <= 0xff)
            result += '%' + QByteArray::number(code, 16).rightJustified(2, '0').toUpper();
        else
            result += "%U" + QByteArray::number(code, 16).rightJustified(4, '0').toUpper();
    }
    return result;
}

// One section of the file: what the reader puts before the keys in it (its unescaped name and "/", nothing
// for the keys before the first section), and where its key lines lie.
struct Section {
    QString prefix;
    qsizetype header = -1; // the end of its header line; -1 for the keys before the first section
    qsizetype bodyStart = 0;
    qsizetype bodyEnd = 0;
};

QList<Section> sectionsOf(const QByteArray& text) {
    // The reader looks for headers after a byte order mark, but reads the keys before the first header from
    // the very start.
    QList<Section> sections{{QString(), -1, 0, text.size()}};
    qsizetype at = text.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    Line line;
    while (nextLine(text, text.size(), at, line)) {
        if (text.at(line.start) != '[')
            continue;
        sections.last().bodyEnd = line.start;
        const QByteArray header = text.mid(line.start, line.end - line.start);
        const qsizetype close = header.indexOf(']');
        const QByteArray name = header.mid(1, (close < 0 ? header.size() : close) - 1).trimmed();
        QString prefix;
        if (name.compare("%general", Qt::CaseInsensitive) == 0)
            prefix = QString::fromLatin1(name.mid(1)) + QLatin1Char('/');
        else if (name.compare("general", Qt::CaseInsensitive) != 0)
            prefix = unescapedKey(name) + QLatin1Char('/');
        sections.append({prefix, line.end, line.end, text.size()});
    }
    return sections;
}

// A value with its quotes and escapes undone, as the reader does it: blanks around unquoted text go, a
// comma outside quotes makes a list. The UTF-8 between escapes goes through one decoder, as there.
struct Unescaped {
    QString text;
    bool isList = false;
};

Unescaped unescapedValue(const QByteArray& raw) {
    static constexpr char Escapes[][2] = {{'a', '\a'}, {'b', '\b'},  {'f', '\f'}, {'n', '\n'},
                                          {'r', '\r'}, {'t', '\t'},  {'v', '\v'}, {'"', '"'},
                                          {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};
    Unescaped result;
    QString& text = result.text;
    QStringDecoder fromUtf8(QStringDecoder::Utf8);
    bool inQuotes = false;
    bool itemQuoted = false;
    qsizetype keep = 0; // blanks at the end before this are part of the value
    qsizetype i = 0;
    const auto skipBlanks = [&] {
        while (i < raw.size() && isSpaceOrTab(raw.at(i)))
            ++i;
        keep = text.size();
    };
    const auto chopBlanks = [&] {
        while (text.size() > keep && (text.back() == u' ' || text.back() == u'\t'))
            text.chop(1);
    };
    // \x takes every hex digit that follows, \ooo every octal one; the code is cut to 16 bits.
    const auto numericEscape = [&](int base) {
        char16_t code = 0;
        for (; i < raw.size(); ++i) {
            const int digit = digitValue(raw.at(i));
            if (digit < 0 || digit >= base)
                break;
            code = char16_t(code * base + digit);
        }
        text += QChar(code);
    };

    skipBlanks();
    while (i < raw.size()) {
        const char c = raw.at(i);
        if (c == '\\') {
            if (++i >= raw.size())
                return result; // a lone backslash at the end: the reader stops there
            const char escaped = raw.at(i++);
            const auto known = std::find_if(std::begin(Escapes), std::end(Escapes),
                                            [escaped](const char* pair) { return pair[0] == escaped; });
            if (known != std::end(Escapes)) {
                text += QLatin1Char((*known)[1]);
            } else if (escaped == 'x') {
                if (i >= raw.size())
                    return result;
                if (std::isxdigit(static_cast<unsigned char>(raw.at(i))))
                    numericEscape(16);
            } else if (escaped >= '0' && escaped <= '7') {
                --i;
                numericEscape(8);
            } else if (isLineBreak(escaped)) {
                if (i < raw.size() && isLineBreak(raw.at(i)) && raw.at(i) != escaped)
                    ++i;
            } // any other character after a backslash is dropped with it
            if (i >= raw.size() && (escaped == 'x' || (escaped >= '0' && escaped <= '7')))
                return result; // an escape that runs to the end is the last thing read
            keep = text.size();
        } else if (c == '"') {
            ++i;
            itemQuoted = true;
            inQuotes = !inQuotes;
            if (!inQuotes)
                skipBlanks();
        } else if (c == ',' && !inQuotes) {
            if (!itemQuoted)
                chopBlanks();
            result.isList = true;
            text.clear();
            itemQuoted = false;
            ++i;
            skipBlanks();
        } else {
            qsizetype j = i + 1;
            while (j < raw.size() && raw.at(j) != '\\' && raw.at(j) != '"' && raw.at(j) != ',')
                ++j;
            text += fromUtf8(QByteArrayView(raw).sliced(i, j - i));
            i = j;
        }
    }
    if (!itemQuoted)
        chopBlanks();
    return result;
}

// The number of arguments the reader finds in "@Name(a b ...)" from the opening parenthesis on.
qsizetype argumentCount(const QString& text, qsizetype open) {
    qsizetype count = 0;
    for (qsizetype i = open + 1; i < text.size(); ++i)
        if (text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char(')'))
            ++count;
    return count;
}

// The text the reader's value stands for. A leading "@" marks a typed value; "@@" stands for "@".
QString asText(const Unescaped& value) {
    if (value.isList)
        return QString();
    const QString& text = value.text;
    if (!text.startsWith(QLatin1Char('@')))
        return text;
    if (text.endsWith(QLatin1Char(')'))) {
        if (text.startsWith(QLatin1String("@ByteArray(")))
            return QString::fromUtf8(QStringView(text).sliced(11).chopped(1).toLatin1());
        if (text.startsWith(QLatin1String("@String(")))
            return text.sliced(8).chopped(1);
        if (text.startsWith(QLatin1String("@Variant(")) || text.startsWith(QLatin1String("@DateTime(")))
            return QString(); // serialised in binary: no text of ours
        if ((text.startsWith(QLatin1String("@Rect(")) && argumentCount(text, 5) == 4) ||
            (text.startsWith(QLatin1String("@Size(")) && argumentCount(text, 5) == 2) ||
            (text.startsWith(QLatin1String("@Point(")) && argumentCount(text, 6) == 2) ||
            text == QLatin1String("@Invalid()"))
            return QString();
    }
    if (text.startsWith(QLatin1String("@@")))
        return text.sliced(1);
    return text;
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

// How a value is written: as it is when that reads back unchanged, else quoted with escapes.
QByteArray encodedValue(const QString& value) {
    // A leading "@" would mark a typed value: doubled, it stands for itself.
    const QString text = value.startsWith(QLatin1Char('@')) ? QLatin1Char('@') + value : value;
    if (readsBackPlain(text))
        return text.toUtf8();
    QByteArray quoted = "\"";
    bool afterHexEscape = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // The reader takes every hex digit after \x into the escape: a digit right after one is escaped too.
        if (afterHexEscape && c.unicode() < 0x80 && std::isxdigit(c.unicode())) {
            quoted += hexEscape(c.unicode());
            continue;
        }
        afterHexEscape = false;
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            quoted += text.mid(i, 2).toUtf8();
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
        } else if (c.unicode() < 0x20 || c.unicode() == 0x7f || c.isSurrogate() || c.unicode() == 0xfeff) {
            // controls, halves of characters that UTF-8 cannot carry, and the byte order mark, which a
            // decoder may drop
            quoted += hexEscape(c.unicode());
            afterHexEscape = true;
        } else {
            quoted += QString(c).toUtf8();
        }
    }
    quoted += '"';
    return quoted;
}

QString folded(const QString& key) {
    return KeyCase == Qt::CaseInsensitive ? key.toLower() : key;
}

// Where the reader finds the key, and where a new key line for it would go.
struct Place {
    std::optional<Line> keyLine; // the line the reader takes the value from
    qsizetype appendAfter = -1;  // the end of the last key line (or header) of the section's last part
};

Place find(const QByteArray& text, const QString& section, const QString& key) {
    const QString prefix = folded(section + QLatin1Char('/'));
    const QString wanted = prefix + folded(key);
    const QList<Section> sections = sectionsOf(text);
    // Asked for one key, the reader looks in one section only: the one whose name comes last, in the order
    // of its names, among those that do not come after the key. Keys before the first section or in
    // [General] are not looked at, even where they name the section ("Settings\Duration").
    QString chosen;
    for (const Section& part : sections) {
        const QString name = folded(part.prefix);
        if (!name.isEmpty() && name <= wanted && name > chosen)
            chosen = name;
    }
    Place place;
    if (chosen != prefix)
        return place;
    for (const Section& part : sections) {
        if (folded(part.prefix) != prefix)
            continue;
        place.appendAfter = part.header;
        qsizetype at = part.bodyStart;
        Line line;
        while (nextLine(text, part.bodyEnd, at, line)) {
            if (line.equals < 0)
                continue;
            place.appendAfter = line.end;
            const QByteArray rawKey = text.mid(line.start, line.equals - line.start).trimmed();
            if (folded(part.prefix + unescapedKey(rawKey)) == wanted)
                place.keyLine = line; // the last one counts
        }
    }
    return place;
}

// New lines end the way the file's lines already do.
QByteArray lineBreakOf(const QByteArray& text) {
    const qsizetype at = text.indexOf('\n');
    const qsizetype cr = text.indexOf('\r');
    if (cr >= 0 && (at < 0 || cr < at))
        return cr + 1 < text.size() && text.at(cr + 1) == '\n' ? QByteArrayLiteral("\r\n")
                                                               : QByteArrayLiteral("\r");
    return QByteArrayLiteral("\n");
}

QByteArray withValueUnchecked(const QByteArray& text, const QString& section, const QString& key,
                              const QString& value) {
    const Place place = find(text, section, key);
    const QByteArray encoded = encodedValue(value);
    QByteArray result = text;
    if (place.keyLine) {
        // Only the value changes: the key as it was written, the blanks and any comment after it stay.
        qsizetype start = place.keyLine->equals + 1;
        qsizetype end = place.keyLine->end;
        while (end > start && isSpaceOrTab(text.at(end - 1)))
            --end;
        while (start < end && isSpaceOrTab(text.at(start)))
            ++start;
        return result.replace(start, end - start, encoded);
    }
    const QByteArray lineBreak = lineBreakOf(text);
    const QByteArray keyLine = escapedKey(key) + '=' + encoded;
    if (place.appendAfter >= 0) {
        // After the line break that ends the physical line, past any comment on it.
        qsizetype at = place.appendAfter;
        while (at < text.size() && !isLineBreak(text.at(at)))
            ++at;
        if (at == text.size())
            return result + lineBreak + keyLine;
        at += text.mid(at, 2) == "\r\n" ? 2 : 1;
        return result.insert(at, keyLine + lineBreak);
    }
    if (!text.isEmpty()) {
        if (!isLineBreak(text.back()))
            result += lineBreak;
        if (!text.trimmed().isEmpty())
            result += lineBreak; // a blank line between sections
    }
    return result + '[' + escapedKey(section) + ']' + lineBreak + keyLine + lineBreak;
}

} // namespace

std::optional<QString> value(const QByteArray& text, const QString& section, const QString& key) {
    const Place place = find(text, section, key);
    if (!place.keyLine)
        return std::nullopt;
    const Line& line = *place.keyLine;
    return asText(unescapedValue(text.mid(line.equals + 1, line.end - line.equals - 1)));
}

std::optional<QByteArray> withValue(const QByteArray& text, const QString& section, const QString& key,
                                    const QString& value) {
    const QByteArray result = withValueUnchecked(text, section, key, value);
    // Text that ends inside an open quote (or after a backslash) would swallow a line added at its end.
    if (ini::value(result, section, key) != value)
        return std::nullopt;
    return result;
}

} // namespace numivex::ini
