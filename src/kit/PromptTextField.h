#pragma once

#include <QObject>
#include <QString>

class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace numivex {

// A referral field that names its content while empty: the prompt goes when the user moves into the field
// and comes back when the user leaves it blank. One-line fields are line edits; the message field is a
// multi-line editor whose text reads with every line break as CR LF, and every other character as it is.
class PromptTextField : public QObject {
    Q_OBJECT
public:
    PromptTextField(QLineEdit* field, QString prompt);
    PromptTextField(QPlainTextEdit* field, QString prompt);

    QString text() const;
    void setText(const QString& text);
    const QString& prompt() const { return prompt_; }
    QWidget* widget() const;

    // When the field receives the focus: a field that holds its prompt (spaces around it allowed) is emptied.
    void clearPromptOnFocus();
    // When the field loses the focus: a field left empty or holding only spaces shows its prompt again.
    void restorePromptOnLeave();

signals:
    // The user moved the focus into or out of the field (not a switch between windows). The move in is told
    // once Qt has told screen readers of it (before any key typed into the field, and before the move out).
    void gotFocus();
    void lostFocus();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void deliverGotFocus();

    QLineEdit* line_ = nullptr;
    bool gotFocusPending_ = false;
    // Between the user moving into the field and out of it, windows switched meanwhile included.
    bool userInside_ = false;
    QPlainTextEdit* multiLine_ = nullptr;
    QString prompt_;
};

} // namespace numivex
