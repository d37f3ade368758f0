#include "kit/KeyPressFilter.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QWidget>

namespace numivex {

namespace {

bool altWithoutControl(const QKeyEvent& event) {
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    return modifiers.testFlag(Qt::AltModifier) && !modifiers.testFlag(Qt::ControlModifier);
}

// Keys outside the character range are editing, navigation, function and modifier keys. Desktops still
// give some of them text (X11 gives Delete the code 127), but they type nothing.
bool isEditingOrFunctionKey(int key) {
    return key >= Qt::Key_Escape && key != Qt::Key_unknown;
}

// An Alt combination left over by the menus and buttons would otherwise type its letter past the filter.
bool isUnclaimedAltCharacter(const QKeyEvent& event) {
    return altWithoutControl(event) && !isEditingOrFunctionKey(event.key()) && !event.text().isEmpty();
}

} // namespace

KeyPressFilter::KeyPressFilter(QWidget* target, Handler handler)
    : QObject(target), handler_(std::move(handler)) {
    target->installEventFilter(this);
}

std::optional<std::int16_t> KeyPressFilter::characterCode(const QKeyEvent& event) {
    const int key = event.key();
    const bool control = event.modifiers().testFlag(Qt::ControlModifier);
    const bool alt = event.modifiers().testFlag(Qt::AltModifier);

    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Backspace:
        return 8;
    default:
        break;
    }
    if (isEditingOrFunctionKey(key)) // Esc, Tab, Delete, Insert, Home, arrows, F1, ...
        return std::nullopt;
    if (alt && !control) // menu access keys type nothing
        return std::nullopt;
    if (control && !alt) {
        // Ctrl turns @, A to Z, [, \, ], ^ and _ into the control codes 0 to 31, whatever the desktop's text.
        if (key >= Qt::Key_At && key <= Qt::Key_Underscore)
            return static_cast<std::int16_t>(key - Qt::Key_At);
        return std::nullopt;
    }
    const QString text = event.text();
    if (text.isEmpty())
        return std::nullopt;
    // Codes are 16-bit signed: characters above 32767 arrive as negative codes.
    return static_cast<std::int16_t>(text.front().unicode());
}

void KeyPressFilter::filterComposed(QInputMethodEvent& event) {
    const QString composed = event.commitString();
    if (composed.isEmpty())
        return;
    QString kept;
    for (qsizetype i = 0; i < composed.size(); ++i) {
        // A character outside the 16-bit range is judged by its first half and kept or dropped whole.
        const qsizetype length = composed[i].isHighSurrogate() && i + 1 < composed.size() ? 2 : 1;
        auto code = static_cast<std::int16_t>(composed[i].unicode());
        const std::int16_t typed = code;
        handler_(code);
        if (code == typed)
            kept += QStringView(composed).mid(i, length);
        else if (code != 0)
            kept += QChar(static_cast<char16_t>(code));
        i += length - 1;
    }
    if (kept != composed)
        event.setCommitString(kept, event.replacementStart(), event.replacementLength());
}

bool KeyPressFilter::eventFilter(QObject* watched, QEvent* event) {
    // Characters composed from several keys (a dead accent, then a letter) arrive from the desktop's input
    // method rather than as key presses; they are typed characters all the same.
    if (event->type() == QEvent::InputMethod)
        filterComposed(*static_cast<QInputMethodEvent*>(event));
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto& keyEvent = *static_cast<QKeyEvent*>(event);
    if (isUnclaimedAltCharacter(keyEvent))
        return true;
    const std::optional<std::int16_t> code = characterCode(keyEvent);
    if (!code)
        return false;
    std::int16_t filtered = *code;
    handler_(filtered);
    return filtered == 0; // a discarded character never reaches the widget
}

} // namespace numivex
