#include "ProgramFixture.h"
#include "app/WindowRegistry.h"
#include "referral/frmNagScreen2.h"
#include "screens/frmDisplay.h"
#include "screens/frmMain.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWindow>

using namespace numivex;
using namespace numivex::testing;

namespace {

// Notes every native window that is put on the screen: the toolkit sends a window its show event when it
// maps it, whichever widget it belongs to.
class MappedWindows : public QObject {
    Q_OBJECT
public:
    MappedWindows() { qApp->installEventFilter(this); }
    ~MappedWindows() override { qApp->removeEventFilter(this); }
    bool contains(const QWindow* window) const { return mapped_.contains(window); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWindowType())
            mapped_.append(static_cast<QWindow*>(watched));
        return false;
    }

private:
    QList<const QWindow*> mapped_;
};

} // namespace

// A step that shows the exit screen and hides it again never puts it on the screen; closing a reading screen
// still puts it there, on top of the other windows, with the keyboard.
class TestExitScreenOnScreen : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void findOutLoadsTheExitScreenWithoutMappingIt();
    void backKeepsTheExitScreenOffTheScreen();
    void closingAReadingScreenPutsTheExitScreenOnTop_data();
    void closingAReadingScreenPutsTheExitScreenOnTop();

private:
    void read();
    // What reaches the screen once the event being handled is done.
    static void finishTheStep() { QCoreApplication::sendPostedEvents(); }
    void verifyLoadedAndOffTheScreen(const MappedWindows& mapped);
    WindowRegistry& windows() { return fixture->program->windows(); }
    std::unique_ptr<ProgramFixture> fixture;
};

void TestExitScreenOnScreen::init() {
    fixture = std::make_unique<ProgramFixture>();
    fixture->startQuietly();
}

void TestExitScreenOnScreen::cleanup() {
    fixture.reset();
}

void TestExitScreenOnScreen::read() {
    windows().main()->txtNumber->setText(QStringLiteral("123456789"));
    windows().main()->cmdNext->click();
}

void TestExitScreenOnScreen::verifyLoadedAndOffTheScreen(const MappedWindows& mapped) {
    QVERIFY(windows().isNag2Loaded());
    frmNagScreen2* exitScreen = windows().nag2();
    QVERIFY(!exitScreen->isVisible());
    if (const QWindow* native = exitScreen->windowHandle()) {
        QVERIFY(!mapped.contains(native));
        QVERIFY(!native->isVisible());
    }
}

void TestExitScreenOnScreen::findOutLoadsTheExitScreenWithoutMappingIt() {
    QVERIFY(!windows().isNag2Loaded());
    const MappedWindows mapped;
    read();
    finishTheStep();
    verifyLoadedAndOffTheScreen(mapped);
    QCOMPARE(fixture->visibleWindows(), QStringList{QStringLiteral("frmDisplay")});
    QVERIFY(windows().display()->windowHandle()->isVisible());
}

void TestExitScreenOnScreen::backKeepsTheExitScreenOffTheScreen() {
    read();
    finishTheStep();
    const MappedWindows mapped;
    windows().display()->cmdBack->click();
    finishTheStep();
    verifyLoadedAndOffTheScreen(mapped);
    QCOMPARE(fixture->visibleWindows(), QStringList{QStringLiteral("frmMain")});
}

void TestExitScreenOnScreen::closingAReadingScreenPutsTheExitScreenOnTop_data() {
    QTest::addColumn<bool>("afterAReading");
    QTest::newRow("main screen, exit screen not loaded yet") << false;
    QTest::newRow("result screen, exit screen loaded and hidden") << true;
}

void TestExitScreenOnScreen::closingAReadingScreenPutsTheExitScreenOnTop() {
    QFETCH(bool, afterAReading);
    if (afterAReading) {
        read();
        finishTheStep();
        windows().display()->cmdExit->click();
    } else {
        windows().main()->cmdExit->click();
    }
    finishTheStep();
    frmNagScreen2* exitScreen = windows().nag2();
    QVERIFY(exitScreen->isVisible());
    QVERIFY(exitScreen->windowHandle() && exitScreen->windowHandle()->isVisible());
    QVERIFY(exitScreen->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Only its load step shows it without activation: the user closed a reading screen, and the exit screen,
    // now the only window, takes the keyboard on its Exit button.
    QTRY_COMPARE(QApplication::activeWindow(), exitScreen);
    QCOMPARE(QApplication::focusWidget(), exitScreen->cmdClose);
    QCOMPARE(fixture->visibleWindows(), QStringList{QStringLiteral("frmNagScreen2")});
}

QTEST_MAIN(TestExitScreenOnScreen)
#include "tst_exit_screen_on_screen.moc"
