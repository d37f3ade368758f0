/*
 * Builds and drives one program per test, plus small checks used by the tests. The constructor
 * relies on member order (folder, desktop, settings, program), so the settings file path and both
 * collaborators exist before the Program is made. Tests call startQuietly, then bringUp or
 * activate to reach a screen.
 */
#include "ProgramFixture.h"

#include "app/WindowRegistry.h"
#include "referral/frmNagScreen2.h"
#include "screens/frmAbout.h"
#include "screens/frmDisplay.h"
#include "screens/frmMain.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

namespace numivex::testing {

ProgramFixture::ProgramFixture()
    : settings(folder.filePath(QStringLiteral("NumivexApp/NumivexApp.ini"))),
      program(std::make_unique<Program>(desktop, settings)) {}

ProgramFixture::~ProgramFixture() {
    // The program is released first and deferred deletions are flushed next, so any window it
    // scheduled with deleteLater is gone before the desktop and settings it used are destroyed.
    program.reset();
    flushDeletedWindows();
}

void ProgramFixture::startQuietly() {
    program->start();
    desktop.events.clear();
    desktop.messages.clear();
    desktop.openedAddresses.clear();
}

QStringList ProgramFixture::visibleWindows() const {
    QStringList names;
    for (const QWidget* window : program->windows().windowCollection())
        if (window->isVisible())
            names.append(window->objectName());
    return names;
}

void ProgramFixture::activate(QWidget* window) {
    window->activateWindow();
    QApplication::setActiveWindow(window);
    // On failure QVERIFY records it and returns from this helper only, so the calling test keeps
    // running.
    QVERIFY(QTest::qWaitForWindowActive(window));
}

QWidget* ProgramFixture::bringUp(const QString& screen) {
    WindowRegistry& windows = program->windows();
    frmMain* main = windows.main();
    // The number is set before the branch so "result" has input for cmdNext_Click, and every
    // screen starts from the same text.
    main->txtNumber->setText(QStringLiteral("123456789"));
    QWidget* window = main;
    if (screen == QLatin1String("result")) {
        main->cmdNext_Click();
        window = windows.display();
    } else if (screen == QLatin1String("about")) {
        frmAbout* about = windows.about();
        about->open();
        window = about;
    } else if (screen == QLatin1String("exit")) {
        main->close();
        window = windows.nag2();
    }
    activate(window);
    return window;
}

void flushDeletedWindows() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace numivex::testing

namespace numivex::testing {

QStringList tabOrder(QWidget* from) {
    QStringList order;
    QWidget* widget = from;
    do {
        // A widget counts when Tab can focus it, it is enabled and it would show with its window;
        // the focus chain is circular, so the loop ends on reaching `from` again.
        if ((widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled() &&
            widget->isVisibleTo(from->window()))
            order.append(widget->objectName());
        widget = widget->nextInFocusChain();
    } while (widget != from);
    return order;
}

} // namespace numivex::testing

namespace numivex::testing {

EventCounter::EventCounter(QObject* watched, QEvent::Type type) : watched_(watched), type_(type) {
    watched->installEventFilter(this);
}

EventCounter::~EventCounter() {
    if (watched_)
        watched_->removeEventFilter(this);
}

bool EventCounter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == type_)
        ++count;
    return QObject::eventFilter(watched, event);
}

} // namespace numivex::testing

namespace numivex::testing {

void verifyMessage(const RecordedMessage& message, const QString& text, MessageIcon icon,
                   MessageButtons buttons) {
    QCOMPARE(message.text, text);
    QCOMPARE(message.icon, icon);
    QCOMPARE(message.buttons, buttons);
    QCOMPARE(message.title, QStringLiteral("Numivex"));
}

} // namespace numivex::testing
