#include "kit/VerbatimTextEdit.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextDocument>

namespace numivex {

namespace {

constexpr QChar BlockBreak = QChar::ParagraphSeparator;
const QString TypedBreak = QStringLiteral("\r\n");

// The pieces of a text that the document turns into block breaks, in order, as the text has them.
QStringList blockBreaksIn(const QString& text) {
    QStringList found;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')) {
            found.append(text.mid(i, 2));
            ++i;
        } else if (c == u'\r' || c == u'\n' || c == QChar::ParagraphSeparator || c == 0xFDD0 || c == 0xFDD1) {
            found.append(text.mid(i, 1)); // the last two are the document's own frame marks
        }
    }
    return found;
}

qsizetype blockBreaksAmong(QStringView text) {
    return text.count(BlockBreak);
}

} // namespace

VerbatimTextEdit::VerbatimTextEdit(QWidget* parent) : QPlainTextEdit(parent) {
    resynchronise();
    connect(document(), &QTextDocument::contentsChange, this, &VerbatimTextEdit::recordChange);
}

QString VerbatimTextEdit::text() const {
    QString text;
    text.reserve(characters_.size());
    qsizetype nextBreak = 0;
    for (const QChar c : characters_) {
        if (c == BlockBreak)
            text += breaks_.at(nextBreak++);
        else
            text += c;
    }
    return text;
}

void VerbatimTextEdit::setText(const QString& text) {
    incomingBreaks_ = blockBreaksIn(text);
    setPlainText(text);
    incomingBreaks_.clear();
}

void VerbatimTextEdit::insertFromMimeData(const QMimeData* source) {
    if (!source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    // Pasted or dropped text is entered as it is, its line breaks included.
    const QString text = source->text();
    incomingBreaks_ = blockBreaksIn(text);
    textCursor().insertText(text);
    incomingBreaks_.clear();
    ensureCursorVisible();
}

void VerbatimTextEdit::keyPressEvent(QKeyEvent* event) {
    // Shift+Enter would put in a line separator (U+2028); typed, it is a line break like Enter.
    if (event->matches(QKeySequence::InsertLineSeparator)) {
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QPlainTextEdit::keyPressEvent(&enter);
        event->setAccepted(enter.isAccepted());
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

QString VerbatimTextEdit::documentCharacters(int from, int count) const {
    QString characters;
    characters.reserve(count);
    for (int i = from; i < from + count; ++i)
        characters += document()->characterAt(i);
    return characters;
}

void VerbatimTextEdit::recordChange(int position, int removed, int added) {
    const qsizetype total = document()->characterCount();
    const qsizetype before = characters_.size();
    // The changed stretch: characters_[from, wasEnd) became the document's [from, nowEnd). The document's
    // report is used when it adds up; around its own last block break it does not, and then the whole
    // text is compared.
    qsizetype from = 0;
    qsizetype wasEnd = before;
    qsizetype nowEnd = total;
    if (position >= 0 && removed >= 0 && added >= 0 && added - removed == total - before &&
        position + removed <= before && position + added <= total) {
        from = position;
        wasEnd = position + removed;
        nowEnd = position + added;
    }
    const QString now = documentCharacters(int(from), int(nowEnd - from));
    const QStringView was = QStringView(characters_).mid(from, wasEnd - from);

    // What is the same at either end of the stretch (a change of format only, say) keeps its breaks. The
    // end is matched first: the document's own last block break is always the last character.
    qsizetype sameAtEnd = 0;
    while (sameAtEnd < was.size() && sameAtEnd < now.size() &&
           was.at(was.size() - 1 - sameAtEnd) == now.at(now.size() - 1 - sameAtEnd))
        ++sameAtEnd;
    qsizetype same = 0;
    while (same < was.size() - sameAtEnd && same < now.size() - sameAtEnd && was.at(same) == now.at(same))
        ++same;
    const qsizetype start = from + same;
    const qsizetype goneBreaks = blockBreaksAmong(was.mid(same, was.size() - same - sameAtEnd));
    const QString come = now.mid(same, now.size() - same - sameAtEnd);

    const qsizetype firstBreak = blockBreaksAmong(QStringView(characters_).left(start));
    breaks_.remove(firstBreak, goneBreaks);
    for (qsizetype i = 0, count = blockBreaksAmong(come); i < count; ++i)
        breaks_.insert(firstBreak + i, incomingBreaks_.isEmpty() ? TypedBreak : incomingBreaks_.takeFirst());
    characters_.replace(start, was.size() - same - sameAtEnd, come);

    if (characters_.size() != total || breaks_.size() != blockBreaksAmong(characters_))
        resynchronise(); // never expected; should it happen, stay true to what is shown
}

void VerbatimTextEdit::resynchronise() {
    characters_ = documentCharacters(0, document()->characterCount());
    breaks_.clear();
    for (qsizetype i = blockBreaksAmong(characters_); i > 0; --i)
        breaks_.append(TypedBreak);
    if (!breaks_.isEmpty())
        breaks_.last().clear(); // the document's own last block break stands for nothing
}

} // namespace numivex
