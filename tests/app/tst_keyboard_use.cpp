#include "ProgramFixture.h"
#include "X11Keys.h"
#include "app/WindowRegistry.h"
#include "kit/Look.h"
#include "referral/frmNagScreen2.h"
#include "web/PublisherSite.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <optional>

using namespace numivex;
using namespace numivex::testing;

namespace {

QString opened(const char* key) {
    return QStringLiteral("open: " NUMIVEX_BASE_ADDRESS "/numivex-free/ssd.php?page=") + key;
}

QString visible(const char* windows) {
    return QStringLiteral("visible: ") + QLatin1String(windows);
}

// Where a key goes: an open menu has the keyboard, otherwise the focused control of the active window.
QWidget* keyboardTarget() {
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup;
    return QApplication::focusWidget();
}

const QString ProperAddress = QStringLiteral("message: Please Enter Proper Email Address");

// A screen reader that takes keypad Enter for itself (Orca's Where Am I), as the accessibility bridge does:
// it sees each key before the program's widgets and keeps the ones the screen reader claims.
class ScreenReaderKeys : public QObject {
    Q_OBJECT
public:
    ScreenReaderKeys() { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        return key->key() == Qt::Key_Enter && key->modifiers() == Qt::KeypadModifier;
    }
};

// Qt's accessibility bridge as it treats keys: it keeps each key the window system hands to a window, offers
// it to the screen reader, and posts a copy to the window once the screen reader let it go, or once it gave
// up waiting for an answer. Here the answer is always "not mine", after `delay` ms. Made after the program,
// it runs first, as the bridge's does when it is switched on during a run.
class HandingOnBridge : public QObject {
public:
    explicit HandingOnBridge(int delay) : delay_(delay) { qApp->installEventFilter(this); }
    int handedOn = 0;

protected:
    bool eventFilter(QObject* target, QEvent* event) override {
        if (!event->spontaneous() || !target->isWindowType() ||
            (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease))
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        auto* copy = new QKeyEvent(key->type(), key->key(), key->modifiers(), key->nativeScanCode(),
                                   key->nativeVirtualKey(), key->nativeModifiers(), key->text(),
                                   key->isAutoRepeat(), key->count());
        QTimer::singleShot(delay_, this, [this, window = QPointer<QObject>(target), copy] {
            ++handedOn;
            if (window)
                QCoreApplication::postEvent(window, copy);
            else
                delete copy;
        });
        return true;
    }

private:
    int delay_;
};

// Presses and releases the key as the window system does: to the window, which hands it to its focus.
void pressInWindow(QWidget* window, const X11Key& key) {
    QTest::sendKeyEvent(QTest::Press, window->windowHandle(), key.key, key.text, key.modifiers);
    QTest::sendKeyEvent(QTest::Release, window->windowHandle(), key.key, key.text, key.modifiers);
}

} // namespace

// Every screen by keyboard alone: Enter presses the focused push button (or the default button), keypad
// Enter does the same, Esc presses the cancel button where there is one, Space presses the focused control,
// and every access key acts on its first press.
class TestKeyboardUse : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void enterEscAndSpaceOnEveryScreen_data();
    void enterEscAndSpaceOnEveryScreen();
    void accessKeysActOnTheFirstPress_data();
    void accessKeysActOnTheFirstPress();
    void keysAScreenReaderTakesPressNothing_data();
    void keysAScreenReaderTakesPressNothing();
    void leavingTheMenusGivesTheKeyboardBack_data();
    void leavingTheMenusGivesTheKeyboardBack();
    void menusSwitchWithoutTheFocusLeavingThem_data();
    void menusSwitchWithoutTheFocusLeavingThem();
    void screenReaderCommandsHandedOnLatePressNothing_data();
    void screenReaderCommandsHandedOnLatePressNothing();
    void keysNoScreenReaderTakesWork_data();
    void keysNoScreenReaderTakesWork();
    void keysTheScreenReaderLetGoInTimeWork_data();
    void keysTheScreenReaderLetGoInTimeWork();
    void closingAReadingScreenHandsTheKeyboardToTheExitScreen_data();
    void closingAReadingScreenHandsTheKeyboardToTheExitScreen();

private:
    // What the keys did: the message boxes, pages and end of the process the program asked for, the menu
    // left open, and the windows visible afterwards.
    QStringList outcome() const;
    // The control of the screen, brought up, with the keyboard; a field holding "ann" with the caret at its
    // end where `typing`.
    QWidget* focusOn(const QString& screen, const QString& control, bool typing);
    std::unique_ptr<ProgramFixture> fixture;
};

void TestKeyboardUse::init() {
    fixture = std::make_unique<ProgramFixture>();
    fixture->startQuietly();
}

void TestKeyboardUse::cleanup() {
    while (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    fixture.reset();
}

QStringList TestKeyboardUse::outcome() const {
    QStringList seen = fixture->desktop.events;
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
        seen.append(QStringLiteral("menu: ") + look::withoutAccessKeys(menu->title()));
    seen.append(QStringLiteral("visible: ") + fixture->visibleWindows().join(QLatin1Char(' ')));
    return seen;
}

QWidget* TestKeyboardUse::focusOn(const QString& screen, const QString& control, bool typing) {
    auto* focused = fixture->bringUp(screen)->findChild<QWidget*>(control);
    if (!focused)
        return nullptr;
    focused->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    if (auto* field = qobject_cast<QLineEdit*>(focused); field && typing)
        prepareField(field, QStringLiteral("ann"), 3);
    return focused;
}

void TestKeyboardUse::enterEscAndSpaceOnEveryScreen_data() {
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("control");
    QTest::addColumn<X11Key>("key");
    QTest::addColumn<QStringList>("expected");
    const QStringList findOut{visible("frmDisplay")};
    const QStringList toExitScreen{visible("frmNagScreen2")};
    const QStringList back{visible("frmMain")};
    const QStringList ended{QStringLiteral("end: 0"), visible("")};

    // The main screen: Find Out is both the default and the cancel button.
    QTest::newRow("main, number box, Enter") << "main"
                                             << "txtNumber" << Return << findOut;
    QTest::newRow("main, number box, keypad Enter") << "main"
                                                    << "txtNumber" << KeypadEnter << findOut;
    QTest::newRow("main, number box, Esc") << "main"
                                           << "txtNumber" << Escape << findOut;
    QTest::newRow("main, Find Out, Enter") << "main"
                                           << "cmdNext" << Return << findOut;
    QTest::newRow("main, Find Out, Space") << "main"
                                           << "cmdNext" << Space << findOut;
    QTest::newRow("main, Exit, Enter") << "main"
                                       << "cmdExit" << Return << toExitScreen;
    QTest::newRow("main, Exit, keypad Enter") << "main"
                                              << "cmdExit" << KeypadEnter << toExitScreen;
    QTest::newRow("main, Exit, Space") << "main"
                                       << "cmdExit" << Space << toExitScreen;
    QTest::newRow("main, Exit, Esc") << "main"
                                     << "cmdExit" << Escape << findOut;

    // The result screen: Exit is the default and the cancel button; Back holds the focus.
    QTest::newRow("result, Back, Enter") << "result"
                                         << "cmdBack" << Return << back;
    QTest::newRow("result, Back, keypad Enter") << "result"
                                                << "cmdBack" << KeypadEnter << back;
    QTest::newRow("result, Back, Space") << "result"
                                         << "cmdBack" << Space << back;
    QTest::newRow("result, Back, Esc") << "result"
                                       << "cmdBack" << Escape << toExitScreen;
    QTest::newRow("result, Exit, Enter") << "result"
                                         << "cmdExit" << Return << toExitScreen;
    QTest::newRow("result, Exit, keypad Enter") << "result"
                                                << "cmdExit" << KeypadEnter << toExitScreen;
    QTest::newRow("result, Exit, Space") << "result"
                                         << "cmdExit" << Space << toExitScreen;

    // The about screen: OK is both.
    QTest::newRow("about, OK, Enter") << "about"
                                      << "cmdOK" << Return << back;
    QTest::newRow("about, OK, keypad Enter") << "about"
                                             << "cmdOK" << KeypadEnter << back;
    QTest::newRow("about, OK, Esc") << "about"
                                    << "cmdOK" << Escape << back;
    QTest::newRow("about, OK, Space") << "about"
                                      << "cmdOK" << Space << back;

    // The exit screen has neither: Enter presses the focused push button only, Esc does nothing.
    QTest::newRow("exit, Exit, Enter") << "exit"
                                       << "cmdClose" << Return << ended;
    QTest::newRow("exit, Exit, keypad Enter") << "exit"
                                              << "cmdClose" << KeypadEnter << ended;
    QTest::newRow("exit, Exit, Space") << "exit"
                                       << "cmdClose" << Space << ended;
    QTest::newRow("exit, Exit, Esc") << "exit"
                                     << "cmdClose" << Escape << toExitScreen;
    QTest::newRow("exit, Refer A Friend Now, Enter")
        << "exit"
        << "cmdSubmit" << Return << QStringList{ProperAddress, visible("frmNagScreen2")};
    QTest::newRow("exit, Refer A Friend Now, keypad Enter")
        << "exit"
        << "cmdSubmit" << KeypadEnter << QStringList{ProperAddress, visible("frmNagScreen2")};
    QTest::newRow("exit, Refer A Friend Now, Space")
        << "exit"
        << "cmdSubmit" << Space << QStringList{ProperAddress, visible("frmNagScreen2")};
    QTest::newRow("exit, visit check box, Space")
        << "exit"
        << "Check1" << Space << QStringList{opened("home-page"), visible("frmNagScreen2")};
    // Screen readers meet it as a link, which Enter follows.
    QTest::newRow("exit, visit check box, Enter")
        << "exit"
        << "Check1" << Return << QStringList{opened("home-page"), visible("frmNagScreen2")};
    QTest::newRow("exit, visit check box, keypad Enter")
        << "exit"
        << "Check1" << KeypadEnter << QStringList{opened("home-page"), visible("frmNagScreen2")};
    QTest::newRow("exit, name field, Enter") << "exit"
                                             << "txtName" << Return << toExitScreen;
    QTest::newRow("exit, address field, keypad Enter") << "exit"
                                                       << "txtFriendEmail" << KeypadEnter << toExitScreen;
}

void TestKeyboardUse::enterEscAndSpaceOnEveryScreen() {
    QFETCH(QString, screen);
    QFETCH(QString, control);
    QFETCH(X11Key, key);
    QFETCH(QStringList, expected);
    QWidget* window = fixture->bringUp(screen);
    auto* focused = window->findChild<QWidget*>(control);
    QVERIFY(focused);
    focused->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), focused);

    press(focused, key);

    QTest::qWait(150); // what a key does late (a button's press animation) has happened by now
    QTRY_COMPARE(outcome(), expected);
}

void TestKeyboardUse::accessKeysActOnTheFirstPress_data() {
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QList<X11Key>>("keys");
    QTest::addColumn<QStringList>("expected");

    // "&File" and "&Find Out What is on My Mind?" share F: the menu bar keeps it.
    QTest::newRow("main, Alt+F") << "main" << QList<X11Key>{alt('f')}
                                 << QStringList{QStringLiteral("menu: File"), visible("frmMain")};
    QTest::newRow("main, Alt+F, F") << "main" << QList<X11Key>{alt('f'), typed('f')}
                                    << QStringList{visible("frmDisplay")};
    QTest::newRow("main, Alt+F, X") << "main" << QList<X11Key>{alt('f'), typed('x')}
                                    << QStringList{visible("frmNagScreen2")};
    QTest::newRow("main, Alt+H, O") << "main" << QList<X11Key>{alt('h'), typed('o')}
                                    << QStringList{opened("help-web-page"), visible("frmMain")};
    QTest::newRow("main, Alt+D") << "main" << QList<X11Key>{alt('d')}
                                 << QStringList{opened("donate"), visible("frmMain")};
    QTest::newRow("main, Alt+E") << "main" << QList<X11Key>{alt('e')}
                                 << QStringList{visible("frmNagScreen2")};
    QTest::newRow("result, Alt+B") << "result" << QList<X11Key>{alt('b')} << QStringList{visible("frmMain")};
    QTest::newRow("result, Alt+E") << "result" << QList<X11Key>{alt('e')}
                                   << QStringList{visible("frmNagScreen2")};
    QTest::newRow("result, Alt+F, B")
        << "result" << QList<X11Key>{alt('f'), typed('b')} << QStringList{visible("frmMain")};
    QTest::newRow("result, Alt+H, C") << "result" << QList<X11Key>{alt('h'), typed('c')}
                                      << QStringList{opened("download-web-page"), visible("frmDisplay")};
    QTest::newRow("about, Alt+O") << "about" << QList<X11Key>{alt('o')} << QStringList{visible("frmMain")};
    QTest::newRow("exit, Alt+X") << "exit" << QList<X11Key>{alt('x')}
                                 << QStringList{QStringLiteral("end: 0"), visible("")};
    QTest::newRow("exit, Alt+N") << "exit" << QList<X11Key>{alt('n')}
                                 << QStringList{ProperAddress, visible("frmNagScreen2")};
}

void TestKeyboardUse::accessKeysActOnTheFirstPress() {
    QFETCH(QString, screen);
    QFETCH(QList<X11Key>, keys);
    QFETCH(QStringList, expected);
    fixture->bringUp(screen);

    for (const X11Key& key : keys) {
        press(keyboardTarget(), key);
        QTest::qWait(150);
    }

    QTRY_COMPARE(outcome(), expected);
}

void TestKeyboardUse::keysAScreenReaderTakesPressNothing_data() {
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("control");
    QTest::newRow("main, number box, keypad Enter under Orca") << "main"
                                                               << "txtNumber";
    QTest::newRow("main, Find Out, keypad Enter under Orca") << "main"
                                                             << "cmdNext";
    QTest::newRow("main, Exit, keypad Enter under Orca") << "main"
                                                         << "cmdExit";
    QTest::newRow("result, Back, keypad Enter under Orca") << "result"
                                                           << "cmdBack";
    QTest::newRow("about, OK, keypad Enter under Orca") << "about"
                                                        << "cmdOK";
    QTest::newRow("exit, Exit, keypad Enter under Orca") << "exit"
                                                         << "cmdClose";
    QTest::newRow("exit, Refer A Friend Now, keypad Enter under Orca") << "exit"
                                                                       << "cmdSubmit";
}

// Keys the screen reader claims never reach the program: nothing is pressed, nothing changes. Enter itself
// still works (the table above), since the screen reader leaves it alone.
void TestKeyboardUse::keysAScreenReaderTakesPressNothing() {
    QFETCH(QString, screen);
    QFETCH(QString, control);
    QWidget* window = fixture->bringUp(screen);
    auto* focused = window->findChild<QWidget*>(control);
    QVERIFY(focused);
    focused->setFocus(Qt::TabFocusReason);
    const QStringList before = outcome();
    const ScreenReaderKeys orca;

    press(focused, KeypadEnter);

    QTest::qWait(150); // what a key does late (a button's press animation) would have happened by now
    QCOMPARE(outcome(), before);
    QCOMPARE(QApplication::focusWidget(), focused);
}

void TestKeyboardUse::leavingTheMenusGivesTheKeyboardBack_data() {
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QList<X11Key>>("keys");
    const X11Key f10 = plain(Qt::Key_F10);
    QTest::newRow("main, File then Help by access keys")
        << "main"
        << "txtNumber" << QList<X11Key>{alt('f'), Escape, alt('h'), Escape, Escape};
    QTest::newRow("main, Help then File by access keys")
        << "main"
        << "txtNumber" << QList<X11Key>{alt('h'), Escape, alt('f'), Escape, Escape};
    QTest::newRow("main, F10") << "main"
                               << "cmdExit" << QList<X11Key>{f10, Escape, Escape};
    QTest::newRow("result, F10 then Help")
        << "result"
        << "cmdExit" << QList<X11Key>{f10, Escape, alt('h'), Escape, Escape};
}

// However the menus were opened, leaving them by Esc gives the keyboard back to the control that had it,
// where a typed key lands; F10 opens the first menu.
void TestKeyboardUse::leavingTheMenusGivesTheKeyboardBack() {
    QFETCH(QString, screen);
    QFETCH(QString, control);
    QFETCH(QList<X11Key>, keys);
    QWidget* window = fixture->bringUp(screen);
    auto* focused = window->findChild<QWidget*>(control);
    focused->setFocus(Qt::TabFocusReason);
    const X11Key f10 = plain(Qt::Key_F10);

    for (const X11Key& key : keys) {
        press(keyboardTarget(), key);
        if (key.key == f10.key) {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(menu);
            QCOMPARE(menu->objectName(), QStringLiteral("mnuFile"));
            QCOMPARE(menu->activeAction(), menu->actions().first());
        }
        QCoreApplication::processEvents();
    }

    QTRY_COMPARE(QApplication::focusWidget(), focused);
    QVERIFY(!QApplication::activePopupWidget());
    if (auto* box = qobject_cast<QLineEdit*>(focused)) {
        box->clear();
        press(keyboardTarget(), typed('7'));
        QCOMPARE(box->text(), QStringLiteral("7"));
    }
}

void TestKeyboardUse::menusSwitchWithoutTheFocusLeavingThem_data() {
    QTest::addColumn<QList<X11Key>>("keys");
    QTest::addColumn<QString>("menu");
    const X11Key f10 = plain(Qt::Key_F10);
    const X11Key right = plain(Qt::Key_Right);
    const X11Key left = plain(Qt::Key_Left);
    QTest::newRow("F10, Right") << QList<X11Key>{f10, right} << "Help";
    QTest::newRow("F10, Right, Left") << QList<X11Key>{f10, right, left} << "File";
    QTest::newRow("Alt+F, Right") << QList<X11Key>{alt('f'), right} << "Help";
}

// While one menu closes and the next opens the keyboard stays in the menus: a screen reader would announce
// any control it passed through.
void TestKeyboardUse::menusSwitchWithoutTheFocusLeavingThem() {
    QFETCH(QList<X11Key>, keys);
    QFETCH(QString, menu);
    QWidget* window = fixture->bringUp(QStringLiteral("main"));
    auto* control = window->findChild<QWidget*>(QStringLiteral("txtNumber"));
    control->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    QWidgetList focused;
    const QMetaObject::Connection recording = connect(
        qApp, &QApplication::focusChanged, this, [&focused](QWidget*, QWidget* now) { focused.append(now); });

    for (const X11Key& key : keys) {
        press(keyboardTarget(), key);
        QTest::qWait(50); // the menu bar's queued work after each key
        // Where the keyboard returns whenever a menu closes, and what a screen reader then announces.
        QVERIFY(QApplication::focusWidget() != control);
    }

    disconnect(recording);
    QVERIFY2(!focused.contains(control), "the keyboard went back to the number box between the menus");
    QCOMPARE(outcome(), (QStringList{QStringLiteral("menu: ") + menu, visible("frmMain")}));
}

void TestKeyboardUse::screenReaderCommandsHandedOnLatePressNothing_data() {
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("control");
    QTest::addColumn<X11Key>("key");
    const X11Key sayAll = keypad(Qt::Key_Plus, QStringLiteral("+"));
    const X11Key reviewMode = keypad(Qt::Key_Minus, QStringLiteral("-"));
    QTest::newRow("main, number box, Where Am I") << "main"
                                                  << "txtNumber" << KeypadEnter;
    QTest::newRow("main, number box, Say All") << "main"
                                               << "txtNumber" << sayAll;
    QTest::newRow("main, number box, flat review") << "main"
                                                   << "txtNumber" << reviewMode;
    QTest::newRow("main, Find Out, Where Am I") << "main"
                                                << "cmdNext" << KeypadEnter;
    QTest::newRow("result, Back, Where Am I") << "result"
                                              << "cmdBack" << KeypadEnter;
    QTest::newRow("result, Exit, Where Am I") << "result"
                                              << "cmdExit" << KeypadEnter;
    QTest::newRow("about, OK, Where Am I") << "about"
                                           << "cmdOK" << KeypadEnter;
    QTest::newRow("exit, Exit, Where Am I") << "exit"
                                            << "cmdClose" << KeypadEnter;
    QTest::newRow("exit, Refer A Friend Now, Where Am I") << "exit"
                                                          << "cmdSubmit" << KeypadEnter;
    QTest::newRow("exit, name field, Say All") << "exit"
                                               << "txtName" << sayAll;
}

// A screen reader that answers too late for Qt's bridge (a busy machine) has its key handed on to the
// program: while one listens, the keypad keys screen readers take for their commands do nothing here.
void TestKeyboardUse::screenReaderCommandsHandedOnLatePressNothing() {
    QFETCH(QString, screen);
    QFETCH(QString, control);
    QFETCH(X11Key, key);
    QWidget* window = fixture->bringUp(screen);
    auto* focused = window->findChild<QWidget*>(control);
    QVERIFY(focused);
    focused->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    const QStringList before = outcome();
    const QString textBefore = focused->property("text").toString();
    fixture->desktop.keysScreenReaderTakes = {QKeyCombination(key.modifiers, key.key)};

    press(focused, key);

    QTest::qWait(150); // what a key does late (a button's press animation) would have happened by now
    QCOMPARE(outcome(), before);
    QCOMPARE(QApplication::focusWidget(), focused);
    QCOMPARE(focused->property("text").toString(), textBefore);
}

void TestKeyboardUse::keysNoScreenReaderTakesWork_data() {
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("control");
    QTest::addColumn<X11Key>("key");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("text");
    const X11Key plus = keypad(Qt::Key_Plus, QStringLiteral("+"));
    const X11Key minus = keypad(Qt::Key_Minus, QStringLiteral("-"));
    const X11Key times = keypad(Qt::Key_Asterisk, QStringLiteral("*"));
    const X11Key divide = keypad(Qt::Key_Slash, QStringLiteral("/"));
    QTest::newRow("main, number box, keypad Enter")
        << "main"
        << "txtNumber" << KeypadEnter << QStringList{visible("frmDisplay")} << QString();
    QTest::newRow("result, Exit, keypad Enter")
        << "result"
        << "cmdExit" << KeypadEnter << QStringList{visible("frmNagScreen2")} << QString();
    QTest::newRow("exit, Exit, keypad Enter")
        << "exit"
        << "cmdClose" << KeypadEnter << QStringList{QStringLiteral("end: 0"), visible("")} << QString();
    QTest::newRow("exit, friend's address, keypad plus")
        << "exit"
        << "txtFriendEmail" << plus << QStringList{visible("frmNagScreen2")} << "ann+";
    QTest::newRow("exit, own name, keypad minus")
        << "exit"
        << "txtName" << minus << QStringList{visible("frmNagScreen2")} << "ann-";
    QTest::newRow("exit, own address, keypad times")
        << "exit"
        << "txtEmail" << times << QStringList{visible("frmNagScreen2")} << "ann*";
    QTest::newRow("exit, friend's name, keypad divide")
        << "exit"
        << "txtFriendName" << divide << QStringList{visible("frmNagScreen2")} << "ann/";
}

// A screen reader listens (in its laptop layout: for keys other than these), and the keys it leaves alone
// work as they do without one: keypad Enter is Enter, the keypad's signs type.
void TestKeyboardUse::keysNoScreenReaderTakesWork() {
    QFETCH(QString, screen);
    QFETCH(QString, control);
    QFETCH(X11Key, key);
    QFETCH(QStringList, expected);
    QFETCH(QString, text);
    QWidget* focused = focusOn(screen, control, !text.isEmpty());
    QVERIFY(focused);
    for (Qt::Key other : {Qt::Key_Enter, Qt::Key_Plus, Qt::Key_Minus, Qt::Key_Asterisk, Qt::Key_Slash})
        if (other != key.key)
            fixture->desktop.keysScreenReaderTakes.append(QKeyCombination(Qt::KeypadModifier, other));
    // The same key with a modifier held is another command of the screen reader's.
    fixture->desktop.keysScreenReaderTakes.append(
        QKeyCombination(key.modifiers | Qt::ShiftModifier, key.key));

    press(focused, key);

    QTRY_COMPARE(outcome(), expected);
    if (!text.isEmpty())
        QCOMPARE(focused->property("text").toString(), text);
}

void TestKeyboardUse::keysTheScreenReaderLetGoInTimeWork_data() {
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("control");
    QTest::addColumn<X11Key>("key");
    QTest::addColumn<int>("delay");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("text");
    const X11Key plus = keypad(Qt::Key_Plus, QStringLiteral("+"));
    const QStringList nothing{visible("frmMain")};
    QTest::newRow("main, number box, keypad Enter let go at once")
        << "main"
        << "txtNumber" << KeypadEnter << 0 << QStringList{visible("frmDisplay")} << QString();
    QTest::newRow("main, number box, keypad Enter without the bridge")
        << "main"
        << "txtNumber" << KeypadEnter << -1 << QStringList{visible("frmDisplay")} << QString();
    QTest::newRow("main, number box, keypad Enter handed on after the wait")
        << "main"
        << "txtNumber" << KeypadEnter << 110 << nothing << QString();
    QTest::newRow("result, Exit, keypad Enter let go")
        << "result"
        << "cmdExit" << KeypadEnter << 0 << QStringList{visible("frmNagScreen2")} << QString();
    QTest::newRow("result, Exit, keypad Enter handed on after the wait")
        << "result"
        << "cmdExit" << KeypadEnter << 150 << QStringList{visible("frmDisplay")} << QString();
    QTest::newRow("exit, friend's address, keypad plus let go")
        << "exit"
        << "txtFriendEmail" << plus << 0 << QStringList{visible("frmNagScreen2")} << "ann+";
    QTest::newRow("exit, friend's address, keypad plus handed on after the wait")
        << "exit"
        << "txtFriendEmail" << plus << 150 << QStringList{visible("frmNagScreen2")} << "ann";
}

// A screen reader that listens for every key (Orca in its laptop layout) lets most of them go: a key that
// comes back from it in time is the user's and works; one handed on only after the bridge stopped waiting
// may be the screen reader's own command, answered too late, and does nothing.
void TestKeyboardUse::keysTheScreenReaderLetGoInTimeWork() {
    QFETCH(QString, screen);
    QFETCH(QString, control);
    QFETCH(X11Key, key);
    QFETCH(int, delay);
    QFETCH(QStringList, expected);
    QFETCH(QString, text);
    QWidget* focused = focusOn(screen, control, !text.isEmpty());
    QVERIFY(focused);
    fixture->desktop.keysScreenReaderTakes = {QKeyCombination(key.modifiers, key.key)};
    // No delay: the bridge is switched off, and the window hands each key straight on.
    std::optional<HandingOnBridge> bridge;
    if (delay >= 0) {
        bridge.emplace(delay);
        // The bridge was switched on after the program started: a first key, which the screen reader lets
        // go too, finds that out.
        pressInWindow(focused->window(), plain(Qt::Key_Shift));
        QTRY_COMPARE(bridge->handedOn, 2);
        QCoreApplication::processEvents();
    }

    pressInWindow(focused->window(), key);

    if (bridge)
        QTRY_COMPARE(bridge->handedOn, 4);
    QTest::qWait(150); // what a key does late (a button's press animation) would have happened by now
    QCOMPARE(outcome(), expected);
    if (!text.isEmpty())
        QCOMPARE(focused->property("text").toString(), text);
}

void TestKeyboardUse::closingAReadingScreenHandsTheKeyboardToTheExitScreen_data() {
    QTest::addColumn<QString>("screen");
    QTest::addColumn<X11Key>("key");
    QTest::addColumn<QString>("control");
    // Before any reading the exit screen is not loaded yet: the close loads it.
    QTest::newRow("main closed by Exit, first time") << "main" << Return << "cmdExit";
    QTest::newRow("result closed by Esc") << "result" << Escape << "cmdBack";
    QTest::newRow("result closed by Exit") << "result" << Space << "cmdExit";
}

void TestKeyboardUse::closingAReadingScreenHandsTheKeyboardToTheExitScreen() {
    QFETCH(QString, screen);
    QFETCH(X11Key, key);
    QFETCH(QString, control);
    QWidget* window = fixture->bringUp(screen);
    auto* focused = window->findChild<QWidget*>(control);
    focused->setFocus(Qt::TabFocusReason);

    press(focused, key);

    frmNagScreen2* exitScreen = fixture->program->windows().nag2();
    QTRY_COMPARE(fixture->visibleWindows(), QStringList{QStringLiteral("frmNagScreen2")});
    QTRY_COMPARE(QApplication::activeWindow(), exitScreen);
    QCOMPARE(QApplication::focusWidget(), exitScreen->cmdClose);
}

QTEST_MAIN(TestKeyboardUse)
#include "tst_keyboard_use.moc"
