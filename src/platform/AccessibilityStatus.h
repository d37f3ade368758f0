#pragma once

#include <QObject>

namespace numivex {

// Whether a screen reader listens for the keys that Qt hands to assistive technologies. On Linux and BSD
// desktops: something has asked the AT-SPI registry for keystrokes, as a screen reader does to take its own
// commands (a program that only reads the accessibility tree does not), or the desktop's screen reader switch
// is on. Where there is no such bus (Windows), never.
//
// The answer is kept from the last look, and every question starts the next look: a screen reader may come
// or go at any moment of a run. The looks never wait: the registry may itself be waiting for the screen
// reader, which may be waiting for this program.
class AccessibilityStatus final : public QObject {
    Q_OBJECT
public:
    AccessibilityStatus();

    bool screenReaderListens();

private:
    void look();

    bool listens_ = false;
    bool looking_ = false;
};

} // namespace numivex
