#pragma once

#include <QAccessible>
#include <QList>
#include <QString>

namespace numivex {

// Where a piece of text lies: [start, end).
struct TextSpan {
    int start = 0;
    int end = 0;
    bool operator==(const TextSpan&) const = default;
};

// The pieces of one kind (characters, words, sentences, paragraphs, lines, all) that a text field's text
// is cut into for a screen reader, and the piece at, before or after an offset. Words and the runs between
// them are pieces of their own; a paragraph or line ends after its line break. `lineStarts` are where the
// field's shown lines begin (0 first); without them a line is a paragraph.
//
// At offsets 0 to the length every answer is a span inside the text. The offset just past the end stands
// for the last piece (the caret after the last word is still on that word and line), except for characters,
// where no character lies there. Where there is no such piece, the span is empty at the edge of the text;
// an offset outside the text gives {-1, -1}.
class TextPieces {
public:
    TextPieces(const QString& text, QAccessible::TextBoundaryType kind, const QList<int>& lineStarts = {});

    TextSpan at(int offset) const;
    TextSpan before(int offset) const;
    TextSpan after(int offset) const;

private:
    // The piece holding offset, as an index into bounds_ (piece i is [bounds_[i], bounds_[i + 1])).
    int pieceAt(int offset) const;
    TextSpan piece(int index) const;
    bool valid(int offset) const { return offset >= 0 && offset <= length_; }

    int length_;
    bool characters_;
    QList<int> bounds_;
};

// Accessible interfaces of our own for the program's text fields (line edits and plain-text editors),
// answering text at, before and after an offset for every boundary kind through TextPieces, and reporting
// the whole text as one run of attributes.
QAccessibleInterface* textFieldInterface(const QString& className, QObject* object);

} // namespace numivex
