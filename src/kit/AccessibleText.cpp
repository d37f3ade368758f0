/*
 * Gives each plain QLineEdit an accessible interface that answers text, caret, selection and
 * editing queries from the field itself. All offsets index the text as shown (shownText), and
 * every range is checked by validRange before it is used. Queries for a word, sentence or line go
 * through piece, which hands most cases to Qt's default segmenting and answers the end of the text
 * and missing pieces itself. Edits select the span and then insert into it, so a replacement,
 * insertion and deletion all run through the field's own editing.
 */
#include "kit/AccessibleText.h"

#include <QAccessibleWidget>
#include <QLineEdit>

namespace numivex {

namespace {

using Kind = QAccessible::TextBoundaryType;

// Which way piece looks from the offset: the piece containing it, the one ending before it, or the
// one starting after it.
enum class Side { At, Before, After };

class AccessibleLineEdit final : public QAccessibleWidget,
                                 public QAccessibleTextInterface,
                                 public QAccessibleEditableTextInterface {
public:
    explicit AccessibleLineEdit(QLineEdit* field) : QAccessibleWidget(field, QAccessible::EditableText) {}

    // Screen readers reach the text and editing calls through this cast; each base is cast to
    // separately because, with multiple inheritance, each interface lives at its own address
    // inside the object.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = !field()->isReadOnly();
        state.readOnly = field()->isReadOnly();
        state.selectableText = true;
        // Any echo mode other than Normal counts as a password field, NoEcho included.
        state.passwordEdit = field()->echoMode() != QLineEdit::Normal;
        return state;
    }

    QString text(QAccessible::Text kind) const override {
        return kind == QAccessible::Value ? shownText() : QAccessibleWidget::text(kind);
    }
    void setText(QAccessible::Text kind, const QString& text) override {
        if (kind == QAccessible::Value && !field()->isReadOnly())
            field()->setText(text);
        else
            QAccessibleWidget::setText(kind, text);
    }

    // For the text "hello", (1, 3) gives "el"; (3, 1) or an end past 5 gives an empty string.
    QString text(int startOffset, int endOffset) const override {
        if (!validRange(startOffset, endOffset))
            return {};
        return shownText().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(shownText().size()); }

    QString textAtOffset(int offset, Kind kind, int* startOffset, int* endOffset) const override {
        return piece(offset, kind, Side::At, startOffset, endOffset);
    }
    QString textBeforeOffset(int offset, Kind kind, int* startOffset, int* endOffset) const override {
        return piece(offset, kind, Side::Before, startOffset, endOffset);
    }
    QString textAfterOffset(int offset, Kind kind, int* startOffset, int* endOffset) const override {
        return piece(offset, kind, Side::After, startOffset, endOffset);
    }

    // Any offset from 0 to the length, the end included, lies in one run spanning the whole text
    // with no attributes; any other offset gets -1 for both ends.
    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        const int length = characterCount();
        const bool inside = offset >= 0 && offset <= length;
        *startOffset = inside ? 0 : -1;
        *endOffset = inside ? length : -1;
        return {};
    }

    int cursorPosition() const override { return field()->cursorPosition(); }
    void setCursorPosition(int position) override { field()->setCursorPosition(position); }

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
        // A line edit has at most one selection, so only index 0 can report one; otherwise both
        // ends are 0.
        const bool selected = selectionIndex == 0 && field()->hasSelectedText();
        *startOffset = selected ? field()->selectionStart() : 0;
        *endOffset = selected ? field()->selectionEnd() : 0;
    }
    int selectionCount() const override { return field()->hasSelectedText() ? 1 : 0; }
    // Adding a selection replaces the only one there can be.
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int selectionIndex) override {
        if (selectionIndex == 0)
            field()->deselect();
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override {
        if (selectionIndex == 0 && validRange(startOffset, endOffset))
            field()->setSelection(startOffset, endOffset - startOffset);
    }

    QRect characterRect(int offset) const override {
        const QString shown = shownText();
        // The offset may equal the length (the caret after the last character); that gives a
        // rectangle of no width.
        if (!validRange(offset, offset))
            return {};
        // Measured from the caret, which the field places on the screen itself.
        const QRect caret = field()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const QFontMetrics metrics(field()->font());
        // With the caret at position 4 of "hello" and offset 2, x is the caret's x minus the width
        // of "ll".
        const int x = caret.x() + metrics.horizontalAdvance(shown.left(offset)) -
                      metrics.horizontalAdvance(shown.left(field()->cursorPosition()));
        const int width = offset < shown.size() ? metrics.horizontalAdvance(shown.at(offset)) : 0;
        return QRect(field()->mapToGlobal(QPoint(x, caret.y())), QSize(width, caret.height()));
    }
    int offsetAtPoint(const QPoint& point) const override {
        const QPoint local = field()->mapFromGlobal(point);
        // A point outside the field's rectangle gives -1.
        return field()->rect().contains(local) ? field()->cursorPositionAt(local) : -1;
    }
    void scrollToSubstring(int startIndex, int endIndex) override {
        if (!validRange(startIndex, endIndex))
            return;
        // The field scrolls to keep the caret in view, so moving it to the end and then to the
        // start shows the start and as much of the span as fits.
        field()->setCursorPosition(endIndex);
        field()->setCursorPosition(startIndex);
    }

    void deleteText(int startOffset, int endOffset) override { replaceText(startOffset, endOffset, {}); }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    void replaceText(int startOffset, int endOffset, const QString& text) override {
        if (field()->isReadOnly() || !validRange(startOffset, endOffset))
            return;
        // setSelection takes a start and a length; an empty span selects nothing, so the insert
        // lands at the offset.
        field()->setSelection(startOffset, endOffset - startOffset);
        field()->insert(text);
    }

private:
    QLineEdit* field() const { return static_cast<QLineEdit*>(widget()); }

    QString shownText() const {
        // A masked field reports its mask characters, never the real text.
        return field()->echoMode() == QLineEdit::Normal ? field()->text() : field()->displayText();
    }

    bool validRange(int startOffset, int endOffset) const {
        // Start and end may both equal the length: the empty span after the last character.
        return startOffset >= 0 && startOffset <= endOffset && endOffset <= characterCount();
    }

    // Qt's default segmenting, but for the end of the text and for a piece that is not there.
    QString piece(int offset, Kind kind, Side side, int* startOffset, int* endOffset) const {
        const int length = characterCount();
        *startOffset = *endOffset = -1;
        if (!validRange(offset, offset))
            return {};
        // For "one two" (length 7) at offset 7, At returns "two" from 4 to 7; Before moves the
        // offset to 4 and asks Qt for the piece before it; After gives an empty span at 7.
        if (offset == length && length > 0 && kind != QAccessible::CharBoundary) {
            // The caret after the last character still stands on the last word, sentence or line; asked
            // there, Qt looks for the end of the word or sentence for ever.
            if (side == Side::After) {
                *startOffset = *endOffset = length;
                return {};
            }
            const QString last =
                QAccessibleTextInterface::textAtOffset(length - 1, kind, startOffset, endOffset);
            if (side == Side::At)
                return last;
            offset = *startOffset;
        }
        QString found;
        if (side == Side::At)
            found = QAccessibleTextInterface::textAtOffset(offset, kind, startOffset, endOffset);
        else if (side == Side::Before)
            found = QAccessibleTextInterface::textBeforeOffset(offset, kind, startOffset, endOffset);
        else
            found = QAccessibleTextInterface::textAfterOffset(offset, kind, startOffset, endOffset);
        if (*startOffset < 0 || *endOffset < *startOffset) {
            // No such piece (Qt answers -1): an empty span at the edge of the text looked towards.
            *startOffset = *endOffset = side == Side::Before ? 0 : side == Side::After ? length : offset;
            return {};
        }
        return found;
    }
};

} // namespace

QAccessibleInterface* lineEditInterface(const QString& className, QObject* object) {
    // Only an object whose class name is exactly QLineEdit gets this interface; a subclass keeps
    // Qt's own.
    if (className != QLatin1String(QLineEdit::staticMetaObject.className()))
        return nullptr;
    return new AccessibleLineEdit(static_cast<QLineEdit*>(object));
}

} // namespace numivex
