/*
 * Drives the program's shutdown paths through a fresh ProgramFixture per test and checks which
 * windows stay visible, which stay loaded and whether the fixture's desktop recorded an exit code.
 * Most tests first take one reading with read, which leaves the result screen open. Closing a
 * reading screen by button, menu or frame is expected to show only the exit screen. Closing that
 * screen or the hidden startup window is expected to end the program with code 0 and empty the
 * window collection. CloseAllAndEnd is checked for close order, single closes and a repeated call.
 */
#include "ProgramFixture.h"
#include "app/WindowRegistry.h"
#include "app/frmNagScreen.h"
#include "referral/frmNagScreen2.h"
#include "screens/frmDisplay.h"
#include "screens/frmMain.h"

#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace numivex;
using namespace numivex::testing;

class TestShutdown : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void closingTheMainScreenShowsTheExitScreen_data();
    void closingTheMainScreenShowsTheExitScreen();
    void closingTheResultScreenShowsTheExitScreen_data();
    void closingTheResultScreenShowsTheExitScreen();
    void backShowsAndHidesTheExitScreenAgain();
    void closingTheExitScreenEndsTheProgram();
    void closingTheStartupWindowEndsTheProgram();
    void closeAllAndEndClosesEachWindowOnceOldestFirst();
    void endingOpensNoPageAndWritesNoSetting();

private:
    void read(const QString& entry);
    WindowRegistry& windows() { return fixture->program->windows(); }
    std::unique_ptr<ProgramFixture> fixture;
};

void TestShutdown::init() {
    // A new fixture for every test, so a program ended by one test never carries into the next;
    // cleanup destroys it again.
    fixture = std::make_unique<ProgramFixture>();
    fixture->startQuietly();
}

void TestShutdown::cleanup() {
    fixture.reset();
}

// Fills the main screen's number field and runs the Next handler directly, which the tests rely on
// to load and show the result screen.
void TestShutdown::read(const QString& entry) {
    windows().main()->txtNumber->setText(entry);
    windows().main()->cmdNext_Click();
}

void TestShutdown::closingTheMainScreenShowsTheExitScreen_data() {
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("afterAReading");
    // Three ways times two starting states gives six rows; in the second state the program has
    // been to the result screen and back, so the exit screen is already loaded but hidden when the
    // main screen closes.
    for (const bool after : {false, true}) {
        const char* when = after ? "after a reading" : "at once";
        QTest::addRow("Exit button, %s", when) << "button" << after;
        QTest::addRow("File, Exit, %s", when) << "menu" << after;
        QTest::addRow("window frame, %s", when) << "frame" << after;
    }
}

void TestShutdown::closingTheMainScreenShowsTheExitScreen() {
    QFETCH(QString, way);
    QFETCH(bool, afterAReading);
    // A QPointer turns null if the screen it watches is deleted, so the comparison below fails
    // rather than matching a new screen created at a reused address.
    QPointer<frmNagScreen2> loadedBefore;
    if (afterAReading) {
        read(QStringLiteral("123456789"));
        windows().display()->cmdBack_Click();
        loadedBefore = windows().nag2();
    }
    frmMain* main = windows().main();
    if (way == QLatin1String("button"))
        main->cmdExit->click();
    else if (way == QLatin1String("menu"))
        main->mnuExit->trigger();
    else
        main->close();

    QCOMPARE(fixture->visibleWindows(), QStringList{QStringLiteral("frmNagScreen2")});
    QVERIFY(!windows().isMainLoaded());
    QVERIFY(windows().isStartupLoaded());
    // An empty exit-code list means closing the main screen did not end the program.
    QVERIFY(fixture->desktop.exitCodes.isEmpty());
    if (afterAReading) // shown again, not loaded again
        QCOMPARE(windows().nag2(), loadedBefore.data());
}

void TestShutdown::closingTheResultScreenShowsTheExitScreen_data() {
    QTest::addColumn<QString>("way");
    QTest::newRow("Exit button") << "button";
    QTest::newRow("File, Exit") << "menu";
    QTest::newRow("window frame") << "frame";
}

void TestShutdown::closingTheResultScreenShowsTheExitScreen() {
    QFETCH(QString, way);
    read(QStringLiteral("123456789"));
    frmDisplay* display = windows().display();
    // Counting starts after the result screen is up, so the zero checked at the end covers only
    // the closing path and the exit screen's close.
    const EventCounter mainShows(windows().main(), QEvent::Show);
    if (way == QLatin1String("button"))
        display->cmdExit->click();
    else if (way == QLatin1String("menu"))
        display->mnuExit->trigger();
    else
        display->close();

    QCOMPARE(fixture->visibleWindows(), QStringList{QStringLiteral("frmNagScreen2")});
    QVERIFY(!windows().isDisplayLoaded());
    QVERIFY(windows().isMainLoaded()); // loaded and hidden
    QVERIFY(fixture->desktop.exitCodes.isEmpty());

    // Leaving the exit screen ends the program; the main screen is never shown again.
    windows().nag2()->close();
    QCOMPARE(fixture->desktop.exitCodes, QList<int>{0});
    QCOMPARE(mainShows.count, 0);
}

void TestShutdown::backShowsAndHidesTheExitScreenAgain() {
    read(QStringLiteral("123456789"));
    frmNagScreen2* exitScreen = windows().nag2();
    // Both counters are attached after the reading, so the single show and single hide they record
    // both come from the Back handler.
    const EventCounter shows(exitScreen, QEvent::Show);
    const EventCounter hides(exitScreen, QEvent::Hide);
    windows().display()->cmdBack_Click();
    QCOMPARE(shows.count, 1); // the result screen's close showed it ...
    QCOMPARE(hides.count, 1); // ... and Back hid it again
    QCOMPARE(fixture->visibleWindows(), QStringList{QStringLiteral("frmMain")});
    QCOMPARE(windows().nag2(), exitScreen);
    QVERIFY(fixture->desktop.exitCodes.isEmpty());
}

void TestShutdown::closingTheExitScreenEndsTheProgram() {
    read(QStringLiteral("123456789"));
    windows().display()->cmdExit_Click();
    windows().nag2()->close();
    QCOMPARE(fixture->desktop.exitCodes, QList<int>{0});
    QVERIFY(fixture->program->hasEnded());
    QVERIFY(windows().windowCollection().isEmpty());
    QVERIFY(fixture->visibleWindows().isEmpty());
}

void TestShutdown::closingTheStartupWindowEndsTheProgram() {
    windows().startup()->close();
    QCOMPARE(fixture->desktop.exitCodes, QList<int>{0});
    QVERIFY(windows().windowCollection().isEmpty());
}

void TestShutdown::closeAllAndEndClosesEachWindowOnceOldestFirst() {
    read(QStringLiteral("123456789"));
    const QList<QWidget*> loaded = windows().windowCollection();
    // One reading loads four windows: the startup window, the main screen, the result screen and
    // the exit screen.
    QCOMPARE(loaded.size(), 4);
    QStringList closed;
    std::vector<std::unique_ptr<EventCounter>> closes;
    for (QWidget* window : loaded)
        closes.push_back(std::make_unique<EventCounter>(window, QEvent::Close));
    struct OrderRecorder : QObject {
        QStringList* order;
        // Returning false lets each Close event go on to its window, so recording the order does
        // not stop any window from closing.
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Close)
                order->append(watched->objectName());
            return false;
        }
    } recorder;
    recorder.order = &closed;
    for (QWidget* window : loaded)
        window->installEventFilter(&recorder);

    // The main screen's close step shows the exit screen on the way; the program ends all the same.
    fixture->program->CloseAllAndEnd();

    QCOMPARE(closed, QStringList({QStringLiteral("frmNagScreen"), QStringLiteral("frmMain"),
                                  QStringLiteral("frmDisplay"), QStringLiteral("frmNagScreen2")}));
    // Exactly one Close event per window, even for the exit screen that the main screen's close
    // step showed.
    for (const auto& counter : closes)
        QCOMPARE(counter->count, 1);
    QCOMPARE(fixture->desktop.exitCodes, QList<int>{0});
    QVERIFY(windows().windowCollection().isEmpty());
    QVERIFY(fixture->visibleWindows().isEmpty());

    // A later call finds the program ended and does nothing more.
    fixture->program->CloseAllAndEnd();
    QCOMPARE(fixture->desktop.exitCodes, QList<int>{0});
}

void TestShutdown::endingOpensNoPageAndWritesNoSetting() {
    // Byte snapshot of the settings file taken after start-up, so any write made by the reading or
    // the shutdown path would show up as a difference.
    const QString settingsFile = fixture->settings.filePath();
    QFile before(settingsFile);
    QVERIFY(before.open(QIODevice::ReadOnly));
    const QByteArray stored = before.readAll();
    before.close();
    read(QStringLiteral("999999999"));
    windows().display()->cmdExit_Click();
    windows().nag2()->close();
    QVERIFY(fixture->desktop.openedAddresses.isEmpty());
    QFile after(settingsFile);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), stored);
}

QTEST_MAIN(TestShutdown)
#include "tst_shutdown.moc"
