#pragma once

#include <QObject>
#include <cstdint>
#include <functional>
#include <optional>

class QInputMethodEvent;
class QKeyEvent;
class QWidget;

namespace numivex {

// Hands each character typed into a widget to a handler as a character code: the key's text for printable
// keys, 13 for Enter, 8 for Backspace and 0 to 31 for Ctrl with @, A to Z, [, \, ], ^ and _; characters
// composed through the desktop's input method (dead keys) one by one. The handler may set the code to 0 to
// discard the character. Keys that type nothing (arrows, Delete, Insert, Home, function keys, Tab, Esc)
// never reach it and act on the widget as usual; an Alt combination that no menu or button took types
// nothing at all.
class KeyPressFilter : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(std::int16_t& code)>;

    KeyPressFilter(QWidget* target, Handler handler);

    // The character a key press types, if it types one.
    static std::optional<std::int16_t> characterCode(const QKeyEvent& event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Runs each character of a composed input through the handler and drops those it discards.
    void filterComposed(QInputMethodEvent& event);

    Handler handler_;
};

} // namespace numivex
