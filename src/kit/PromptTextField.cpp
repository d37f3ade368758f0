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

void PromptTextField::deliverGotFocus() {
    if (!gotFocusPending_)
        return;
    gotFocusPending_ = false;
    emit gotFocus();
}

bool PromptTextField::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::FocusIn:
        // The program may hand the focus to a field while its window is not active (after a message box):
        // it then arrives with the window, and the user has moved into the field all the same.
        if (!movedWithinTheWindow(event) && userInside_)
            break;
        userInside_ = true;
        // Qt tells screen readers of the new focus only after this event. Taking the prompt out now would
        // reach them first, as a text change in a field that already says it has the focus, which they take
        // as the focus having arrived unannounced: the field would never be read out. So the prompt goes
        // once the focus change is told.
        gotFocusPending_ = true;
        QMetaObject::invokeMethod(this, &PromptTextField::deliverGotFocus, Qt::QueuedConnection);
        break;
    case QEvent::FocusOut:
        if (!movedWithinTheWindow(event))
            break;
        userInside_ = false;
        deliverGotFocus();
        emit lostFocus();
        break;
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::InputMethod:
        // Keys typed at once land in the emptied field, not after the prompt.
        deliverGotFocus();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace numivex
