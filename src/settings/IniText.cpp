#include "settings/IniText.h"

#include <QList>

namespace numivex::ini {

namespace {

// One physical line: its text without the line break, and where the line break ends.
struct Line {
    qsizetype start = 0;
    qsizetype end = 0;  // before the line break
    qsizetype next = 0; // past the line break
};

QList<Line> linesOf(const QByteArray& text) {
    QList<Line> lines;
    for (qsizetype start = 0; start < text.size();) {
        qsizetype next = text.indexOf('\n', start);
        next = next < 0 ? text.size() : next + 1;
        qsizetype end = next;
        while (end > start && (text.at(end - 1) == '\n' || text.at(end - 1) == '\r'))
            --end;
        lines.append({start, end, next});
        start = next;
    }
    return lines;
}

// New lines end the way the file's first line does.
QByteArray lineBreakOf(const QByteArray& text) {
    const qsizetype at = text.indexOf('\n');
    return at > 0 && text.at(at - 1) == '\r' ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n");
}

} // namespace

QByteArray withValue(const QByteArray& text, const QByteArray& section, const QByteArray& key,
                     const QByteArray& value) {
    const QList<Line> lines = linesOf(text);
    bool inSection = false;
    qsizetype keyLine = -1;  // the last line of the key in the section
    qsizetype lastLine = -1; // the last line of the section that is not blank
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray line = text.mid(lines[i].start, lines[i].end - lines[i].start);
        if (i == 0 && line.startsWith("\xEF\xBB\xBF"))
            line.remove(0, 3); // a byte order mark
        const QByteArray trimmed = line.trimmed();
        if (trimmed.startsWith('[')) {
            const qsizetype close = trimmed.indexOf(']');
            inSection = close > 0 && trimmed.mid(1, close - 1).trimmed() == section;
            if (inSection)
                lastLine = i;
            continue;
        }
        if (!inSection || trimmed.isEmpty())
            continue;
        lastLine = i;
        const qsizetype equals = line.indexOf('=');
        if (equals > 0 && line.left(equals).trimmed() == key)
            keyLine = i;
    }

    QByteArray result = text;
    if (keyLine >= 0) {
        const Line& line = lines[keyLine];
        qsizetype start = text.indexOf('=', line.start) + 1;
        qsizetype end = text.indexOf(';', start);
        if (end < 0 || end > line.end)
            end = line.end;
        while (start < end && (text.at(start) == ' ' || text.at(start) == '\t'))
            ++start;
        while (end > start && (text.at(end - 1) == ' ' || text.at(end - 1) == '\t'))
            --end;
        return result.replace(start, end - start, value);
    }
    const QByteArray lineBreak = lineBreakOf(text);
    const QByteArray keyLineText = key + '=' + value;
    if (lastLine >= 0) {
        const Line& line = lines[lastLine];
        if (line.next == line.end) // the last line of the text, without a line break
            return result + lineBreak + keyLineText;
        return result.insert(line.next, keyLineText + lineBreak);
    }
    if (!text.isEmpty()) {
        if (!text.endsWith('\n') && !text.endsWith('\r'))
            result += lineBreak;
        if (!text.trimmed().isEmpty())
            result += lineBreak; // a blank line between sections
    }
    return result + '[' + section + ']' + lineBreak + keyLineText + lineBreak;
}

} // namespace numivex::ini
