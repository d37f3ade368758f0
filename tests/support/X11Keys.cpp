/*
 * Turns characters and keys into X11Key records and sends them to widgets with QTest. Each builder
 * supplies the text an X11 desktop would attach. press then clicks the key on the given widget,
 * and prepareField first sets focus, text and caret so the key acts on a known state.
 */
#include "X11Keys.h"

#include <QChar>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

namespace numivex::testing {

namespace {

// Qt names a printable key by the upper-case form of the character it types.
Qt::Key keyOf(char character) {
    return Qt::Key(QChar::fromLatin1(character).toUpper().unicode());
}

} // namespace

X11Key typed(char character) {
    return X11Key{keyOf(character), Qt::NoModifier, QString(QChar::fromLatin1(character))};
}

X11Key ctrl(char character) {
    const char upper = static_cast<char>(QChar::fromLatin1(character).toUpper().unicode());
    const bool shifted = upper == '^' || upper == '_' || upper == '@';
    // The control code is the upper-case character minus 0x40: 'a' becomes 'A' (0x41), giving
    // 0x01; '_' (0x5F) gives 0x1F.
    return X11Key{keyOf(upper), shifted ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier,
                  QString(QChar(upper - 0x40))};
}

X11Key alt(char character) {
    return X11Key{keyOf(character), Qt::AltModifier, QString(QChar::fromLatin1(character))};
}

X11Key keypad(Qt::Key key, const QString& text) {
    return X11Key{key, Qt::KeypadModifier, text};
}

X11Key plain(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    return X11Key{key, modifiers, QString()};
}

void press(QWidget* focus, const X11Key& key) {
    QTest::sendKeyEvent(QTest::Click, focus, key.key, key.text, key.modifiers);
}

void prepareField(QLineEdit* field, const QString& text, int caret) {
    field->setFocus();
    field->setText(text);
    if (caret < 0)
        field->selectAll();
    else
        field->setCursorPosition(caret);
}

} // namespace numivex::testing
