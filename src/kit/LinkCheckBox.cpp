#include "kit/LinkCheckBox.h"

namespace numivex {

LinkCheckBox::LinkCheckBox(const QString& caption, QWidget* parent) : QCheckBox(caption, parent) {}

void LinkCheckBox::tellUsed(const QString& what) {
    // A screen reader speaks a description that changed; the same text twice in a row would be no change.
    setAccessibleDescription(QString());
    setAccessibleDescription(what);
}

bool LinkCheckBox::hitButton(const QPoint& position) const {
    return rect().contains(position);
}

void LinkCheckBox::focusOutEvent(QFocusEvent* event) {
    setAccessibleDescription(QString());
    QCheckBox::focusOutEvent(event);
}

} // namespace numivex
