#pragma once

#include <QKeySequence>
#include <QMetaType>
#include <QString>

class QLineEdit;
class QWidget;

namespace numivex::testing {

// One key press as an X11 desktop hands it to the program: the key, the modifiers held and the text the key
// types. Offscreen key events carry no text of their own, so tests that judge typed characters say it here:
// Delete types "\x7f", Ctrl+A "\x01", Ctrl+\ "\x1c", Alt+X "x", keypad Home nothing.
struct X11Key {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    QString text;
};

// A printable character typed without modifiers: '3', 'a', '+', ' '.
X11Key typed(char character);
// Ctrl with a letter or one of @ [ \ ] ^ _: the text is the control code (Ctrl+A is 1, Ctrl+_ is 31).
// ^ and _ are shifted keys on most layouts, so Shift is held with them.
X11Key ctrl(char character);
// Alt with a printable key: the text is what the key types alone.
X11Key alt(char character);
// A key on the numeric keypad: a digit or sign with Num Lock on, or its navigation key (no text) with it off.
X11Key keypad(Qt::Key key, const QString& text = {});
// A key that types nothing of its own (Home, arrows, F5, ...), optionally with modifiers.
X11Key plain(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

inline const X11Key Return{Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")};
inline const X11Key KeypadEnter{Qt::Key_Enter, Qt::KeypadModifier, QStringLiteral("\r")};
inline const X11Key Escape{Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b")};
inline const X11Key Space{Qt::Key_Space, Qt::NoModifier, QStringLiteral(" ")};
inline const X11Key Backspace{Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b")};
inline const X11Key Delete{Qt::Key_Delete, Qt::NoModifier, QStringLiteral("\x7f")};
inline const X11Key ShiftDelete{Qt::Key_Delete, Qt::ShiftModifier, QStringLiteral("\x7f")};
inline const X11Key ShiftInsert{Qt::Key_Insert, Qt::ShiftModifier, QString()};

// Presses and releases the key in the widget that has the keyboard focus, through the shortcut handling of
// its window (menus, access keys, Enter and Esc), as the desktop would.
void press(QWidget* focus, const X11Key& key);

// Gives a field the keyboard focus, a text and the caret at `caret` (-1: the whole text selected).
void prepareField(QLineEdit* field, const QString& text, int caret);

} // namespace numivex::testing

Q_DECLARE_METATYPE(numivex::testing::X11Key)
