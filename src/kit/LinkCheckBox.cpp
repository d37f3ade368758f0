#include "kit/LinkCheckBox.h"

#include <QKeyEvent>

namespace numivex {

SpokenNotice::SpokenNotice(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("spokenNotice"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(0, 0, 0, 0);
    hide();
}

void SpokenNotice::say(const QString& text) {
    // A screen reader announces a notice as it comes to be shown (Qt's bridge reports a changed name or
    // description without the new text, which the screen reader cannot read out).
    hide();
    setAccessibleName(text);
    show();
}

LinkCheckBox::LinkCheckBox(const QString& caption, QWidget* parent)
    : QCheckBox(caption, parent), notice_(new SpokenNotice(this)) {}

void LinkCheckBox::tellUsed(const QString& what) {
    notice_->say(what);
}

void LinkCheckBox::keyPressEvent(QKeyEvent* event) {
    // Screen readers announce it as a link, and Enter is what follows a link.
    const Qt::KeyboardModifiers held = event->modifiers() & ~Qt::KeypadModifier;
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && held == Qt::NoModifier &&
        !event->isAutoRepeat()) {
        animateClick();
        event->accept();
        return;
    }
    QCheckBox::keyPressEvent(event);
}

bool LinkCheckBox::hitButton(const QPoint& position) const {
    return rect().contains(position);
}

void LinkCheckBox::focusOutEvent(QFocusEvent* event) {
    notice_->hide();
    QCheckBox::focusOutEvent(event);
}

} // namespace numivex
