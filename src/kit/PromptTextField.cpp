#include "kit/PromptTextField.h"

#include "kit/SpaceTrim.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>

namespace numivex {

namespace {

// Focus that comes and goes with a whole window (another window activated, a message box, a menu) is not
// the user moving between fields.
bool movedWithinTheWindow(const QEvent* event) {
    const Qt::FocusReason reason = static_cast<const QFocusEvent*>(event)->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

// The editor's text with each line break as CR LF. Its document keeps every character as it came (the
// no-break space included) but knows one kind of line break only: whatever broke a line of set or pasted
// text (CR, LF, CR LF, U+2029) and Enter all make a paragraph, Shift+Enter a line separator (U+2028).
QString multiLineText(const QPlainTextEdit* field) {
    QString text = field->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    text.replace(QChar::LineSeparator, QStringLiteral("\r\n"));
    return text;
}

} // namespace

PromptTextField::PromptTextField(QLineEdit* field, QString prompt)
    : QObject(field), line_(field), prompt_(std::move(prompt)) {
    field->installEventFilter(this);
}

PromptTextField::PromptTextField(QPlainTextEdit* field, QString prompt)
    : QObject(field), multiLine_(field), prompt_(std::move(prompt)) {
    field->installEventFilter(this);
}

QString PromptTextField::text() const {
    if (line_)
        return line_->text();
    return multiLineText(multiLine_);
}

void PromptTextField::setText(const QString& text) {
    if (line_) {
        line_->setText(text);
        return;
    }
    multiLine_->setPlainText(text);
}

QWidget* PromptTextField::widget() const {
    if (line_)
        return line_;
    return multiLine_;
}

void PromptTextField::clearPromptOnFocus() {
    if (trimSpaces(text()) == prompt_)
        setText(QString());
}

void PromptTextField::restorePromptOnLeave() {
    if (trimSpaces(text()).isEmpty())
        setText(prompt_);
}

bool PromptTextField::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn && movedWithinTheWindow(event))
        emit gotFocus();
    else if (event->type() == QEvent::FocusOut && movedWithinTheWindow(event))
        emit lostFocus();
    return QObject::eventFilter(watched, event);
}

} // namespace numivex
