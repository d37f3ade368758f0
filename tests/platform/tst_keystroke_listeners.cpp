/*
 * Checks listenersMayTake, which decides from a list of keystroke listeners whether any of them
 * may take a given key. Each table row builds listeners from an event-kind mask, a list of
 * listened keys and a modifier mask, and states the expected answer. The test slot only fetches
 * the row and compares. Rows cover an empty list, listeners for every key under various modifier
 * masks, listeners for single keys given by keysym, by string or by hardware code, and event-kind
 * masks that leave out presses.
 */
#include "platform/KeystrokeListeners.h"

#include <QTest>

using namespace numivex;

namespace {

// Bits of a listener's event-kind mask. The rows show that a listener for releases only cannot
// take the key, while a mask of zero counts as any kind.
constexpr quint32 Presses = 1u << 0;
constexpr quint32 Releases = 1u << 1;
// Bits of a listener's modifier mask. The keypad flag of a key combination is not one of them,
// since everyKey(0) takes keypad plus.
constexpr quint32 Shift = 1u << 0;
constexpr quint32 Control = 1u << 2;

const QKeyCombination KeypadEnter(Qt::KeypadModifier, Qt::Key_Enter);
const QKeyCombination KeypadPlus(Qt::KeypadModifier, Qt::Key_Plus);

// An empty key list listens to every key, so only the modifier mask decides.
KeystrokeListener everyKey(quint32 modifiers) {
    return KeystrokeListener{Presses | Releases, {}, modifiers};
}

KeystrokeListener only(QList<ListenedKey> keys, quint32 modifiers = 0, quint32 events = Presses | Releases) {
    return KeystrokeListener{events, std::move(keys), modifiers};
}

} // namespace

using Listeners = QList<KeystrokeListener>;

// Which keys the registry's keystroke listeners may keep from the program: the screen reader's own commands
// are held back, every other key works.
class TestKeystrokeListeners : public QObject {
    Q_OBJECT
private slots:
    void aKeyIsTakenOnlyByAListenerForItAndItsModifiers_data() {
        QTest::addColumn<Listeners>("listeners");
        QTest::addColumn<QKeyCombination>("key");
        QTest::addColumn<bool>("taken");
        // All 256 masks over eight modifier bits, so one of them is 0 and matches a keypad key
        // pressed with no other modifier.
        Listeners everyMask;
        for (quint32 mask = 0; mask < 256; ++mask)
            everyMask.append(everyKey(mask));
        QTest::newRow("nothing listens") << Listeners{} << KeypadEnter << false;
        QTest::newRow("every key, every modifier combination") << everyMask << KeypadEnter << true;
        QTest::newRow("every key, unmodified") << Listeners{everyKey(0)} << KeypadPlus << true;
        QTest::newRow("every key with Control only") << Listeners{everyKey(Control)} << KeypadEnter << false;
        QTest::newRow("with Shift, key pressed with Shift")
            << Listeners{everyKey(Shift)}
            << QKeyCombination(Qt::KeypadModifier | Qt::ShiftModifier, Qt::Key_Enter) << true;
        // The rows by keysym, by string and by hardware code alone show that the three brace
        // values are matched as hardware code, keysym and string, in that order.
        QTest::newRow("KP_Enter by keysym") << Listeners{only({{0, 0xff8d, {}}})} << KeypadEnter << true;
        QTest::newRow("KP_Enter by keysym, key is keypad plus")
            << Listeners{only({{0, 0xff8d, {}}})} << KeypadPlus << false;
        QTest::newRow("keypad keys of a laptop layout: none of the command keys")
            << Listeners{only({{0, 0xff9c, {}}, {0, 0xff99, {}}, {0, 0xff9b, {}}})} << KeypadEnter << false;
        QTest::newRow("KP_Add among others")
            << Listeners{only({{0, 0xff0d, {}}, {0, 0xffab, {}}})} << KeypadPlus << true;
        QTest::newRow("plain plus is not keypad plus")
            << Listeners{only({{0, '+', {}}})} << KeypadPlus << false;
        QTest::newRow("by the string the bridge sends")
            << Listeners{only({{0, 0, QStringLiteral("Return")}})} << KeypadEnter << true;
        // A hardware code alone cannot rule the key out, so the listener counts as one that may
        // take it.
        QTest::newRow("by hardware code alone: may be it")
            << Listeners{only({{104, 0, {}}})} << KeypadEnter << true;
        QTest::newRow("releases only") << Listeners{only({}, 0, Releases)} << KeypadEnter << false;
        QTest::newRow("kinds not reported: any") << Listeners{only({}, 0, 0)} << KeypadEnter << true;
        QTest::newRow("one listener of several takes it")
            << Listeners{everyKey(Control), only({{0, 0xffab, {}}}), only({{0, 0xff8d, {}}})} << KeypadEnter
            << true;
    }

    void aKeyIsTakenOnlyByAListenerForItAndItsModifiers() {
        QFETCH(Listeners, listeners);
        QFETCH(QKeyCombination, key);
        QFETCH(bool, taken);
        QCOMPARE(listenersMayTake(listeners, key), taken);
    }
};

QTEST_MAIN(TestKeystrokeListeners)
#include "tst_keystroke_listeners.moc"
