/*
 * A label that emits clicked for a left press followed by a left release inside it; click() emits
 * the same signal without the mouse. create builds one ready to show.
 */
#include "kit/ClickableLabel.h"

#include "kit/Look.h"

#include <QMouseEvent>

namespace numivex {

ClickableLabel::ClickableLabel(QWidget* parent) : QLabel(parent) {
    setFocusPolicy(Qt::NoFocus);
    // Plain text, so the label shows what it is given and never reads it as rich text.
    setTextFormat(Qt::PlainText);
}

ClickableLabel* ClickableLabel::create(QWidget* parent, const QString& name, const QRect& place,
                                       const QString& text, const QFont& font, const QColor& colour,
                                       Pointer pointer) {
    auto* label = new ClickableLabel(parent);
    label->setObjectName(name);
    label->setFont(font);
    look::setTextColour(label, colour);
    label->setText(text);
    label->setGeometry(place);
    // With Arrow the label keeps the default cursor.
    if (pointer == Pointer::Hand)
        label->setHandCursor();
    return label;
}

void ClickableLabel::setHandCursor() {
    setCursor(Qt::PointingHandCursor);
}

void ClickableLabel::click() {
    emit clicked();
}

void ClickableLabel::mousePressEvent(QMouseEvent* event) {
    // A press with any other button clears the flag, so the release that follows is no click.
    pressed_ = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

void ClickableLabel::mouseReleaseEvent(QMouseEvent* event) {
    // A click is a press and a release on the label, as with a button.
    const bool isClick =
        pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    // Cleared on every release, so each click needs a new press.
    pressed_ = false;
    QLabel::mouseReleaseEvent(event);
    // Emitted last, after the label's own release handling has run.
    if (isClick)
        click();
}

} // namespace numivex
