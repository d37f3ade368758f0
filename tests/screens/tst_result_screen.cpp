/*
 * Drives the result screen, frmDisplay, through a fresh ProgramFixture per test. Each reading
 * starts on the main screen by typing an entry and clicking Next; the test then acts on the result
 * screen and checks which windows are visible or loaded and what the desktop recorded. Covers
 * leaving through Back, through File then Back, and through Esc, as well as focus and tab order, a
 * new screen for every reading, and the fixed layout.
 */
#include "ProgramFixture.h"
#include "app/WindowRegistry.h"
#include "screens/frmDisplay.h"
#include "screens/frmMain.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace numivex;
using namespace numivex::testing;

class TestResultScreen : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void backShowsOnlyTheMainScreenWithTheNumberKept_data();
    void backShowsOnlyTheMainScreenWithTheNumberKept();
    void focusStartsOnBackAndEnterRunsIt();
    void escRunsExit();
    void everyReadingGetsAFreshScreen();
    void screenIsLaidOutAsDesigned();

private:
    frmDisplay* read(const QString& entry);
    std::unique_ptr<ProgramFixture> fixture;
};

void TestResultScreen::init() {
    fixture = std::make_unique<ProgramFixture>();
    fixture->startQuietly();
}

void TestResultScreen::cleanup() {
    fixture.reset();
}

frmDisplay* TestResultScreen::read(const QString& entry) {
    frmMain* main = fixture->program->windows().main();
    main->txtNumber->setText(entry);
    main->cmdNext->click();
    return fixture->program->windows().display();
}

void TestResultScreen::backShowsOnlyTheMainScreenWithTheNumberKept_data() {
    QTest::addColumn<bool>("throughMenu");
    QTest::newRow("Back button") << false;
    QTest::newRow("File, Back") << true;
}

void TestResultScreen::backShowsOnlyTheMainScreenWithTheNumberKept() {
    QFETCH(bool, throughMenu);
    frmDisplay* display = read(QStringLiteral("123456789"));
    if (throughMenu)
        display->mnuFileBack->trigger();
    else
        display->cmdBack->click();

    WindowRegistry& windows = fixture->program->windows();
    // Back shows the main screen alone with the entry kept, unloads the result screen but leaves
    // frmNagScreen2 loaded, and neither shows a message nor ends the program.
    QCOMPARE(fixture->visibleWindows(), QStringList{QStringLiteral("frmMain")});
    QCOMPARE(windows.main()->txtNumber->text(), QStringLiteral("123456789"));
    QVERIFY(!windows.isDisplayLoaded());
    QVERIFY(windows.isNag2Loaded()); // loaded and hidden
    QVERIFY(fixture->desktop.messages.isEmpty());
    QVERIFY(fixture->desktop.exitCodes.isEmpty());
}

void TestResultScreen::focusStartsOnBackAndEnterRunsIt() {
    frmDisplay* display = read(QStringLiteral("123456789"));
    QCOMPARE(display->focusWidget(), display->cmdBack);
    QCOMPARE(tabOrder(display->cmdBack), QStringList({QStringLiteral("cmdBack"), QStringLiteral("cmdExit")}));
    // The window is made active so the key press reaches it; Return then acts on Back, which has
    // focus, and the main screen returns.
    ProgramFixture::activate(display);
    QTest::keyClick(display, Qt::Key_Return);
    QCOMPARE(fixture->visibleWindows(), QStringList{QStringLiteral("frmMain")});
}

void TestResultScreen::escRunsExit() {
    frmDisplay* display = read(QStringLiteral("123456789"));
    ProgramFixture::activate(display);
    QTest::keyClick(display, Qt::Key_Escape);
    // Exit closes the result screen, which hands over to the exit screen; the main screen stays hidden.
    QVERIFY(!fixture->program->windows().isDisplayLoaded());
    QCOMPARE(fixture->visibleWindows(), QStringList{QStringLiteral("frmNagScreen2")});
    QVERIFY(fixture->program->windows().isMainLoaded());
    // No exit code is recorded: closing hands over to frmNagScreen2 and does not end the program.
    QVERIFY(fixture->desktop.exitCodes.isEmpty());
}

void TestResultScreen::everyReadingGetsAFreshScreen() {
    // A QPointer clears itself when its window is deleted, so isNull after the flush proves the
    // old screen was destroyed, not just hidden.
    QPointer<frmDisplay> first = read(QStringLiteral("999999999"));
    QCOMPARE(first->lblThoughtReading->text(), QStringLiteral("84"));
    first->cmdBack->click();
    flushDeletedWindows();
    QVERIFY(first.isNull());

    frmDisplay* second = read(QStringLiteral("000000000"));
    // The new screen shows the new reading's values, with focus back on Back, so nothing carries
    // over from the first.
    QCOMPARE(second->lblThoughtReading->text(), QStringLiteral("3"));
    QCOMPARE(second->lblThoughtDesc->text(),
             QStringLiteral("  Of an ailment, personal illness, fever, heat, anger"));
    QCOMPARE(second->focusWidget(), second->cmdBack);
    QCOMPARE(fixture->visibleWindows(), QStringList{QStringLiteral("frmDisplay")});
}

void TestResultScreen::screenIsLaidOutAsDesigned() {
    frmDisplay* display = read(QStringLiteral("123456789"));
    QCOMPARE(display->windowTitle(), QStringLiteral("Numivex v1.10"));
    QCOMPARE(display->centralWidget()->size(), QSize(577, 305));
    // Equal minimum and maximum sizes keep the window from being resized.
    QCOMPARE(display->minimumSize(), display->maximumSize());
    QCOMPARE(display->lblThoughtReading->geometry(), QRect(264, 40, 49, 41));
    QCOMPARE(display->lblThoughtReading->palette().color(QPalette::Window), QColor(255, 255, 192));
    QCOMPARE(display->lblThoughtReading->font().pointSizeF(), 24.0);
    QVERIFY(display->lblThoughtDesc->wordWrap());
    QCOMPARE(display->cmdBack->text(), QStringLiteral("&Back"));
    QCOMPARE(display->cmdExit->text(), QStringLiteral("&Exit"));
    QCOMPARE(display->cmdBack->geometry(), QRect(496, 16, 76, 31));
}

QTEST_MAIN(TestResultScreen)
#include "tst_result_screen.moc"
