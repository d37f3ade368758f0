#pragma once

#include <QPlainTextEdit>
#include <QString>
#include <QStringList>

namespace numivex {

// A multi-line editor whose text reads back exactly as it was entered. The document it shows knows one kind
// of line break only, so the breaks of text that is set or pasted are remembered as they came (CR, LF,
// CR LF, U+2029, ...), while a line break the user types (Enter, Shift+Enter) reads as CR LF. Every other
// character, U+2028 and the no-break space included, reads as it is.
class VerbatimTextEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit VerbatimTextEdit(QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);

protected:
    void insertFromMimeData(const QMimeData* source) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void recordChange(int position, int removed, int added);
    QString documentCharacters(int from, int count) const;
    void resynchronise();

    // The document's characters, each block break as U+2029, the document's own last one included.
    QString characters_;
    // What each block break of characters_ stands for, in order; the last one stands for nothing.
    QStringList breaks_;
    // The breaks of text being set or pasted, handed out in order as the document makes them.
    QStringList incomingBreaks_;
};

} // namespace numivex
