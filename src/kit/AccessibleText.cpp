#include "kit/AccessibleText.h"

#include <QAccessibleWidget>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextLayout>
#include <algorithm>

namespace numivex {

namespace {

bool isLineBreak(QChar c) {
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::ParagraphSeparator ||
           c == QChar::LineSeparator;
}

// Every position where a piece of this kind starts or ends, 0 and the length included.
QList<int> pieceBounds(const QString& text, QAccessible::TextBoundaryType kind,
                       const QList<int>& lineStarts) {
    const int length = int(text.size());
    QList<int> bounds{0};
    const auto add = [&bounds, length](int position) {
        if (position > bounds.last() && position < length)
            bounds.append(position);
    };
    switch (kind) {
    case QAccessible::CharBoundary: {
        // One piece for each character as the user sees it: a surrogate pair or a letter with its accents
        // is one.
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
        for (int at = int(finder.toNextBoundary()); at > 0; at = int(finder.toNextBoundary()))
            add(at);
        break;
    }
    case QAccessible::WordBoundary: {
        QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
        for (int at = int(finder.toNextBoundary()); at > 0; at = int(finder.toNextBoundary())) {
            if (finder.boundaryReasons() &
                (QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem))
                add(at);
        }
        break;
    }
    case QAccessible::SentenceBoundary: {
        QTextBoundaryFinder finder(QTextBoundaryFinder::Sentence, text);
        for (int at = int(finder.toNextBoundary()); at > 0; at = int(finder.toNextBoundary()))
            add(at);
        break;
    }
    case QAccessible::LineBoundary:
        if (!lineStarts.isEmpty()) {
            for (const int start : lineStarts)
                add(start);
            break;
        }
        [[fallthrough]];
    case QAccessible::ParagraphBoundary:
        for (int i = 0; i < length; ++i) {
            if (!isLineBreak(text.at(i)))
                continue;
            // CR LF is one break.
            if (text.at(i) == QLatin1Char('\r') && i + 1 < length && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            add(i + 1);
        }
        break;
    case QAccessible::NoBoundary:
        break;
    }
    if (length > 0)
        bounds.append(length);
    return bounds;
}

} // namespace

TextPieces::TextPieces(const QString& text, QAccessible::TextBoundaryType kind, const QList<int>& lineStarts)
    : length_(int(text.size())), characters_(kind == QAccessible::CharBoundary),
      bounds_(pieceBounds(text, kind, lineStarts)) {}

int TextPieces::pieceAt(int offset) const {
    const auto next = std::upper_bound(bounds_.cbegin(), bounds_.cend(), offset);
    return int(next - bounds_.cbegin()) - 1;
}

TextSpan TextPieces::piece(int index) const {
    return {bounds_.at(index), bounds_.at(index + 1)};
}

TextSpan TextPieces::at(int offset) const {
    if (!valid(offset))
        return {-1, -1};
    if (offset == length_) {
        if (characters_ || length_ == 0)
            return {length_, length_};
        return piece(int(bounds_.size()) - 2);
    }
    return piece(pieceAt(offset));
}

TextSpan TextPieces::before(int offset) const {
    if (!valid(offset))
        return {-1, -1};
    if (length_ == 0)
        return {0, 0};
    // Just past the end, the character before is the last one; for longer pieces the offset stands for
    // the last piece, so the one before that.
    const int current = offset == length_ ? (characters_ ? int(bounds_.size()) - 1 : int(bounds_.size()) - 2)
                                          : pieceAt(offset);
    if (current == 0)
        return {0, 0};
    return piece(current - 1);
}

TextSpan TextPieces::after(int offset) const {
    if (!valid(offset))
        return {-1, -1};
    if (offset == length_)
        return {length_, length_};
    const int next = pieceAt(offset) + 1;
    if (next >= int(bounds_.size()) - 1)
        return {length_, length_};
    return piece(next);
}

namespace {

using TextKind = QAccessible::TextBoundaryType;

// What the line edit and the editors share: the pieces, the attributes, the editing calls through the
// field's own text.
class AccessibleTextField : public QAccessibleWidget,
                            public QAccessibleTextInterface,
                            public QAccessibleEditableTextInterface {
public:
    AccessibleTextField(QWidget* field) : QAccessibleWidget(field, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value)
            return shownText();
        return QAccessibleWidget::text(kind);
    }

    QString text(int startOffset, int endOffset) const override {
        const QString all = shownText();
        if (startOffset < 0 || endOffset < startOffset || startOffset > all.size())
            return {};
        return all.mid(startOffset, endOffset - startOffset);
    }

    int characterCount() const override { return int(shownText().size()); }

    QString textAtOffset(int offset, TextKind kind, int* startOffset, int* endOffset) const override {
        return answer(pieces(kind).at(offset), startOffset, endOffset);
    }
    QString textBeforeOffset(int offset, TextKind kind, int* startOffset, int* endOffset) const override {
        return answer(pieces(kind).before(offset), startOffset, endOffset);
    }
    QString textAfterOffset(int offset, TextKind kind, int* startOffset, int* endOffset) const override {
        return answer(pieces(kind).after(offset), startOffset, endOffset);
    }

    // One run without attributes over the whole text, wherever asked: a run that ends where it starts makes
    // a screen reader stop reading there.
    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        const int length = characterCount();
        if (offset < 0 || offset > length) {
            *startOffset = *endOffset = -1;
            return {};
        }
        *startOffset = 0;
        *endOffset = length;
        return {};
    }

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
        if (selectionIndex == 0)
            selected(startOffset, endOffset);
    }
    int selectionCount() const override {
        int start = 0;
        int end = 0;
        selected(&start, &end);
        return start != end ? 1 : 0;
    }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int selectionIndex) override {
        if (selectionIndex == 0)
            setSelection(0, cursorPosition(), cursorPosition());
    }

    void deleteText(int startOffset, int endOffset) override { replaceText(startOffset, endOffset, {}); }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }

protected:
    virtual QString shownText() const = 0;
    virtual void selected(int* startOffset, int* endOffset) const = 0;
    virtual QList<int> lineStarts() const { return {}; }

    TextPieces pieces(TextKind kind) const {
        return TextPieces(shownText(), kind, kind == QAccessible::LineBoundary ? lineStarts() : QList<int>{});
    }

    QString answer(TextSpan span, int* startOffset, int* endOffset) const {
        *startOffset = span.start;
        *endOffset = span.end;
        if (span.start < 0)
            return {};
        return text(span.start, span.end);
    }

    bool validRange(int startOffset, int endOffset) const {
        return startOffset >= 0 && startOffset <= endOffset && endOffset <= characterCount();
    }
};

class AccessibleLineEdit final : public AccessibleTextField {
public:
    explicit AccessibleLineEdit(QLineEdit* field) : AccessibleTextField(field) {}

    QAccessible::State state() const override {
        QAccessible::State state = AccessibleTextField::state();
        state.editable = !field()->isReadOnly();
        state.readOnly = field()->isReadOnly();
        state.selectableText = true;
        state.passwordEdit = field()->echoMode() != QLineEdit::Normal;
        return state;
    }

    void setText(QAccessible::Text kind, const QString& text) override {
        if (kind == QAccessible::Value && !field()->isReadOnly())
            field()->setText(text);
        else
            AccessibleTextField::setText(kind, text);
    }

    int cursorPosition() const override { return field()->cursorPosition(); }
    void setCursorPosition(int position) override { field()->setCursorPosition(position); }

    void setSelection(int selectionIndex, int startOffset, int endOffset) override {
        if (selectionIndex != 0 || !validRange(startOffset, endOffset))
            return;
        field()->setSelection(startOffset, endOffset - startOffset);
    }

    QRect characterRect(int offset) const override {
        const QString shown = shownText();
        if (offset < 0 || offset > shown.size())
            return {};
        // Measured from the caret, which the field places on the screen itself.
        const QRect caret = field()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const QFontMetrics metrics(field()->font());
        const int cursor = field()->cursorPosition();
        const int x = caret.x() + metrics.horizontalAdvance(shown.left(offset)) -
                      metrics.horizontalAdvance(shown.left(cursor));
        const int width = offset < shown.size() ? metrics.horizontalAdvance(shown.at(offset)) : 0;
        return QRect(field()->mapToGlobal(QPoint(x, caret.y())), QSize(width, caret.height()));
    }

    int offsetAtPoint(const QPoint& point) const override {
        const QPoint local = field()->mapFromGlobal(point);
        if (!field()->rect().contains(local))
            return -1;
        return field()->cursorPositionAt(local);
    }

    void scrollToSubstring(int startIndex, int endIndex) override {
        if (!validRange(startIndex, endIndex))
            return;
        field()->setCursorPosition(endIndex);
        field()->setCursorPosition(startIndex);
    }

    void replaceText(int startOffset, int endOffset, const QString& text) override {
        if (field()->isReadOnly() || !validRange(startOffset, endOffset))
            return;
        field()->setSelection(startOffset, endOffset - startOffset);
        field()->insert(text);
    }

protected:
    QString shownText() const override {
        return field()->echoMode() == QLineEdit::Normal ? field()->text() : field()->displayText();
    }

    void selected(int* startOffset, int* endOffset) const override {
        if (!field()->hasSelectedText())
            return;
        *startOffset = field()->selectionStart();
        *endOffset = field()->selectionEnd();
    }

private:
    QLineEdit* field() const { return static_cast<QLineEdit*>(widget()); }
};

// A multi-line editor (QPlainTextEdit or QTextEdit): offsets are positions in its document.
template <class Editor> class AccessibleEditor final : public AccessibleTextField {
public:
    explicit AccessibleEditor(Editor* field) : AccessibleTextField(field) {}

    QAccessible::State state() const override {
        QAccessible::State state = AccessibleTextField::state();
        state.editable = !field()->isReadOnly();
        state.readOnly = field()->isReadOnly();
        state.selectableText = true;
        state.multiLine = true;
        return state;
    }

    void setText(QAccessible::Text kind, const QString& text) override {
        if (kind == QAccessible::Value && !field()->isReadOnly())
            field()->setPlainText(text);
        else
            AccessibleTextField::setText(kind, text);
    }

    int cursorPosition() const override { return field()->textCursor().position(); }
    void setCursorPosition(int position) override {
        if (!validRange(position, position))
            return;
        QTextCursor cursor = field()->textCursor();
        cursor.setPosition(position);
        field()->setTextCursor(cursor);
    }

    void setSelection(int selectionIndex, int startOffset, int endOffset) override {
        if (selectionIndex != 0 || !validRange(startOffset, endOffset))
            return;
        QTextCursor cursor = field()->textCursor();
        cursor.setPosition(startOffset);
        cursor.setPosition(endOffset, QTextCursor::KeepAnchor);
        field()->setTextCursor(cursor);
    }

    QRect characterRect(int offset) const override {
        if (!validRange(offset, offset))
            return {};
        QTextCursor cursor(field()->document());
        cursor.setPosition(offset);
        const QRect caret = field()->cursorRect(cursor);
        const QString shown = shownText();
        const int width =
            offset < shown.size() ? QFontMetrics(field()->font()).horizontalAdvance(shown.at(offset)) : 0;
        return QRect(field()->viewport()->mapToGlobal(caret.topLeft()), QSize(width, caret.height()));
    }

    int offsetAtPoint(const QPoint& point) const override {
        const QPoint local = field()->viewport()->mapFromGlobal(point);
        if (!field()->viewport()->rect().contains(local))
            return -1;
        return field()->cursorForPosition(local).position();
    }

    void scrollToSubstring(int startIndex, int endIndex) override {
        if (!validRange(startIndex, endIndex))
            return;
        QTextCursor cursor = field()->textCursor();
        cursor.setPosition(endIndex);
        field()->setTextCursor(cursor);
        field()->ensureCursorVisible();
        cursor.setPosition(startIndex);
        field()->setTextCursor(cursor);
        field()->ensureCursorVisible();
    }

    void replaceText(int startOffset, int endOffset, const QString& text) override {
        if (field()->isReadOnly() || !validRange(startOffset, endOffset))
            return;
        QTextCursor cursor(field()->document());
        cursor.setPosition(startOffset);
        cursor.setPosition(endOffset, QTextCursor::KeepAnchor);
        cursor.insertText(text);
    }

protected:
    // The document's characters one for one, a paragraph break as a line feed.
    QString shownText() const override {
        QString all = field()->document()->toRawText();
        all.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
        return all;
    }

    void selected(int* startOffset, int* endOffset) const override {
        const QTextCursor cursor = field()->textCursor();
        *startOffset = cursor.selectionStart();
        *endOffset = cursor.selectionEnd();
    }

    // The lines as laid out in the field; a paragraph not laid out yet is one line.
    QList<int> lineStarts() const override {
        QList<int> starts;
        for (QTextBlock block = field()->document()->begin(); block.isValid(); block = block.next()) {
            const QTextLayout* layout = block.layout();
            if (!layout || layout->lineCount() == 0) {
                starts.append(block.position());
                continue;
            }
            for (int i = 0; i < layout->lineCount(); ++i)
                starts.append(block.position() + layout->lineAt(i).textStart());
        }
        return starts;
    }

private:
    Editor* field() const { return static_cast<Editor*>(widget()); }
};

} // namespace

QAccessibleInterface* textFieldInterface(const QString& className, QObject* object) {
    if (className == QLatin1String(QLineEdit::staticMetaObject.className()))
        return new AccessibleLineEdit(static_cast<QLineEdit*>(object));
    if (className == QLatin1String(QPlainTextEdit::staticMetaObject.className()))
        return new AccessibleEditor<QPlainTextEdit>(static_cast<QPlainTextEdit*>(object));
    if (className == QLatin1String(QTextEdit::staticMetaObject.className()))
        return new AccessibleEditor<QTextEdit>(static_cast<QTextEdit*>(object));
    return nullptr;
}

} // namespace numivex
