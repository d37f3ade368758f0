#pragma once

#include <QKeyCombination>
#include <QList>
#include <QString>

namespace numivex {

// One key a keystroke listener named when it asked the AT-SPI registry for keys.
struct ListenedKey {
    int keycode = 0;
    int keysym = 0;
    QString keystring;
};

// One entry of the registry's list of keystroke listeners, as its DeviceEventController reports it.
struct KeystrokeListener {
    // The kinds of key event it hears: bit 0 key presses, bit 1 releases (none reported: any).
    quint32 eventTypes = 0;
    // The keys it takes; none named means every key.
    QList<ListenedKey> keys;
    // The modifiers that must be held, as the registry's modifier bits (shift 0, control 2, alt 3, ...).
    quint32 modifiers = 0;
};

// Whether any of the listeners may keep this key press from the program: one that hears presses, names the
// key (or no key at all) and listens with exactly its modifiers held, as the registry matches them. The
// registry does not report whether a listener consumes keys, so every such listener is taken to. One that
// takes other keys, or only other modifier combinations, never keeps this one.
bool listenersMayTake(const QList<KeystrokeListener>& listeners, QKeyCombination key);

} // namespace numivex
