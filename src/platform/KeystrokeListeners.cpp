#include "platform/KeystrokeListeners.h"

#include <algorithm>

namespace numivex {

namespace {

constexpr quint32 KeyPresses = 1u << 0;

// The X keysym of a key the program receives, for the keys a listener may name (the keypad's command keys
// and the keys that type a character); 0 for others.
int keysymOf(QKeyCombination key) {
    const bool keypad = key.keyboardModifiers().testFlag(Qt::KeypadModifier);
    switch (key.key()) {
    case Qt::Key_Enter:
        return 0xff8d; // KP_Enter
    case Qt::Key_Return:
        return 0xff0d;
    case Qt::Key_Plus:
        return keypad ? 0xffab : '+';
    case Qt::Key_Minus:
        return keypad ? 0xffad : '-';
    case Qt::Key_Asterisk:
        return keypad ? 0xffaa : '*';
    case Qt::Key_Slash:
        return keypad ? 0xffaf : '/';
    default:
        return 0;
    }
}

// The string Qt's bridge hands the registry with the key, which a listener may name instead of a keysym.
QString keystringOf(QKeyCombination key) {
    switch (key.key()) {
    case Qt::Key_Enter:
    case Qt::Key_Return:
        return QStringLiteral("Return");
    case Qt::Key_Plus:
        return QStringLiteral("+");
    case Qt::Key_Minus:
        return QStringLiteral("-");
    case Qt::Key_Asterisk:
        return QStringLiteral("*");
    case Qt::Key_Slash:
        return QStringLiteral("/");
    default:
        return {};
    }
}

// The registry's modifier bits that Qt's bridge reports with the key.
quint32 modifierBitsOf(QKeyCombination key) {
    const Qt::KeyboardModifiers held = key.keyboardModifiers();
    quint32 bits = 0;
    if (held.testFlag(Qt::ShiftModifier))
        bits |= 1u << 0;
    if (held.testFlag(Qt::ControlModifier))
        bits |= 1u << 2;
    if (held.testFlag(Qt::AltModifier))
        bits |= 1u << 3;
    if (held.testFlag(Qt::MetaModifier))
        bits |= 1u << 4;
    return bits;
}

bool names(const ListenedKey& listened, QKeyCombination key) {
    if (listened.keysym != 0)
        return listened.keysym == keysymOf(key);
    if (!listened.keystring.isEmpty())
        return listened.keystring == keystringOf(key);
    // Named by its hardware code alone, which the program does not know here: it may be this key.
    return listened.keycode != 0;
}

} // namespace

bool listenersMayTake(const QList<KeystrokeListener>& listeners, QKeyCombination key) {
    for (const KeystrokeListener& listener : listeners) {
        if (listener.eventTypes != 0 && !(listener.eventTypes & KeyPresses))
            continue;
        if ((listener.modifiers & 0xff) != modifierBitsOf(key))
            continue;
        if (listener.keys.isEmpty() ||
            std::any_of(listener.keys.cbegin(), listener.keys.cend(),
                        [key](const ListenedKey& listened) { return names(listened, key); }))
            return true;
    }
    return false;
}

} // namespace numivex
