#pragma once

#include "platform/KeystrokeListeners.h"

#include <QKeyCombination>
#include <QList>
#include <QObject>

namespace numivex {

// Whether a screen reader may take a key for itself, of those that Qt hands to assistive technologies. On
// Linux and BSD desktops: something has asked the AT-SPI registry for that key with its modifiers (or for
// every key), as a screen reader does to take its own commands (a program that only reads the accessibility
// tree asks for none), or the desktop's screen reader switch is on while nothing listens yet. Where there is
// no such bus (Windows), never.
//
// The answer is kept from the last look, and every question starts the next look: a screen reader may come
// or go at any moment of a run. The looks never wait: the registry may itself be waiting for the screen
// reader, which may be waiting for this program.
class AccessibilityStatus final : public QObject {
    Q_OBJECT
public:
    AccessibilityStatus();

    bool screenReaderTakes(QKeyCombination key);

private:
    void look();

    bool screenReaderSwitch_ = false;
    QList<KeystrokeListener> listeners_;
    bool looking_ = false;
};

} // namespace numivex
