#include "kit/KeyPressFilter.h"

#include <QKeyEvent>
#include <QWidget>

namespace numivex {

KeyPressFilter::KeyPressFilter(QWidget* target, Handler handler)
    : QObject(target), handler_(std::move(handler)) {
    target->installEventFilter(this);
}

std::optional<std::int16_t> KeyPressFilter::characterCode(const QKeyEvent& event) {
    const int key = event.key();
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    const bool control = modifiers.testFlag(Qt::ControlModifier);
    const bool alt = modifiers.testFlag(Qt::AltModifier);

    switch (key) {
    case Qt::Key_Escape: // runs the window's cancel button instead
    case Qt::Key_Tab:    // moves the focus
    case Qt::Key_Backtab:
        return std::nullopt;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Backspace:
        return 8;
    default:
        break;
    }
    if (control && !alt) {
        if (key >= Qt::Key_A && key <= Qt::Key_Z)
            return static_cast<std::int16_t>(key - Qt::Key_A + 1);
        return std::nullopt;
    }
    if (alt && !control) // menu access keys type nothing
        return std::nullopt;
    const QString text = event.text();
    if (text.isEmpty())
        return std::nullopt;
    // Codes are 16-bit signed: characters above 32767 arrive as negative codes.
    return static_cast<std::int16_t>(text.front().unicode());
}

bool KeyPressFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const std::optional<std::int16_t> code = characterCode(*static_cast<QKeyEvent*>(event));
    if (!code)
        return false;
    std::int16_t filtered = *code;
    handler_(filtered);
    return filtered == 0; // a discarded character never reaches the widget
}

} // namespace numivex
