#include "OffscreenMonitors.h"
#include "ProgramFixture.h"
#include "app/WindowRegistry.h"
#include "platform/WindowPlacement.h"
#include "referral/frmNagScreen2.h"
#include "screens/frmAbout.h"
#include "screens/frmDisplay.h"
#include "screens/frmMain.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

using namespace numivex;
using namespace numivex::testing;

// Where the program's windows open on a desktop of monitors (a 1024x768 one on the left, a 1280x1024 one on
// its right, a narrow 640x480 one below the left one, drawn by the offscreen platform): on the monitor the
// user is at, whole.
class TestWindowPlacement : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void desktopHasThreeMonitors();
    void firstScreenOpensCentredOnThePointersMonitor_data();
    void firstScreenOpensCentredOnThePointersMonitor();
    void nextScreensFollowTheMonitorOfTheScreenThatWent_data();
    void nextScreensFollowTheMonitorOfTheScreenThatWent();
    void screenShownAgainStaysWhereTheUserPutIt();
    void screenShownAgainOffEveryMonitorComesBackWhole_data();
    void screenShownAgainOffEveryMonitorComesBackWhole();
    void aboutScreenOpensOverItsScreenAndOutOfTheTaskBar();
    void fitHeldBackForAWindowNotYetShownRunsAtItsFirstShow();

private:
    static QScreen* left() { return monitorNamed(QStringLiteral("left")); }
    static QScreen* right() { return monitorNamed(QStringLiteral("right")); }
    // Small enough that the exit screen is wider than it.
    static QScreen* narrow() { return monitorNamed(QStringLiteral("narrow")); }
    frmMain* start(QPoint pointer);
    WindowRegistry& windows() { return fixture->program->windows(); }
    std::unique_ptr<ProgramFixture> fixture;
};

namespace {

// Centred on the monitor's free area to the pixel, and wholly on it; a window wider or taller than the
// monitor shows its top left corner there instead.
void verifyCentredOn(const QWidget* window, const QScreen* monitor) {
    const QRect area = monitor->availableGeometry();
    const QRect frame = window->frameGeometry();
    if (frame.width() > area.width() || frame.height() > area.height()) {
        // Placed before its frame is known, the window's frame or its contents begin at the edge.
        const QRect contents = window->geometry();
        QVERIFY2(area.contains(contents.topLeft()), qPrintable(window->objectName()));
        if (frame.width() > area.width())
            QVERIFY(frame.left() == area.left() || contents.left() == area.left());
        if (frame.height() > area.height())
            QVERIFY(frame.top() == area.top() || contents.top() == area.top());
        return;
    }
    QVERIFY2(area.contains(frame), qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 is not wholly on %6")
                                                  .arg(window->objectName())
                                                  .arg(frame.x())
                                                  .arg(frame.y())
                                                  .arg(frame.width())
                                                  .arg(frame.height())
                                                  .arg(monitor->name())));
    QVERIFY(std::abs(frame.center().x() - area.center().x()) <= 1);
    QVERIFY(std::abs(frame.center().y() - area.center().y()) <= 1);
}

} // namespace

void TestWindowPlacement::init() {
    fixture = std::make_unique<ProgramFixture>();
}

void TestWindowPlacement::cleanup() {
    fixture.reset();
}

frmMain* TestWindowPlacement::start(QPoint pointer) {
    fixture->desktop.pointer = pointer;
    fixture->startQuietly();
    return windows().main();
}

void TestWindowPlacement::desktopHasThreeMonitors() {
    QCOMPARE(QGuiApplication::screens().size(), 3);
    QVERIFY(left() && right() && narrow());
    QCOMPARE(left()->geometry(), QRect(0, 0, 1024, 768));
    QCOMPARE(right()->geometry(), QRect(1024, 0, 1280, 1024));
    QCOMPARE(narrow()->geometry(), QRect(0, 768, 640, 480));
}

void TestWindowPlacement::firstScreenOpensCentredOnThePointersMonitor_data() {
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<QString>("monitor");
    QTest::newRow("pointer on the left") << QPoint(100, 700) << "left";
    QTest::newRow("pointer on the right") << QPoint(2300, 1000) << "right";
    QTest::newRow("pointer off every monitor: the primary") << QPoint(1500, 2000) << "left";
}

void TestWindowPlacement::firstScreenOpensCentredOnThePointersMonitor() {
    QFETCH(QPoint, pointer);
    QFETCH(QString, monitor);
    verifyCentredOn(start(pointer), monitorNamed(monitor));
}

void TestWindowPlacement::nextScreensFollowTheMonitorOfTheScreenThatWent_data() {
    QTest::addColumn<QString>("monitor");
    QTest::newRow("left") << "left";
    QTest::newRow("right") << "right";
    QTest::newRow("narrower than the exit screen") << "narrow";
}

void TestWindowPlacement::nextScreensFollowTheMonitorOfTheScreenThatWent() {
    QFETCH(QString, monitor);
    // The program starts where the pointer is; the user then takes the main screen to the other monitor.
    QScreen* other = monitorNamed(monitor) == right() ? left() : right();
    frmMain* main = start(other->geometry().center());
    const QRect area = monitorNamed(monitor)->availableGeometry();
    main->move(area.topLeft() + QPoint(40, 30));
    main->txtNumber->setText(QStringLiteral("123456789"));
    main->cmdNext_Click();
    verifyCentredOn(windows().display(), monitorNamed(monitor));
    windows().display()->cmdExit->click();
    QCoreApplication::sendPostedEvents();
    verifyCentredOn(windows().nag2(), monitorNamed(monitor));
}

void TestWindowPlacement::screenShownAgainStaysWhereTheUserPutIt() {
    frmMain* main = start(right()->geometry().center());
    const QPoint userPlace = right()->availableGeometry().topLeft() + QPoint(15, 25);
    main->move(userPlace);
    main->txtNumber->setText(QStringLiteral("123456789"));
    main->cmdNext_Click();
    windows().display()->cmdBack_Click();
    QVERIFY(main->isVisible());
    QCOMPARE(main->pos(), userPlace);
}

void TestWindowPlacement::screenShownAgainOffEveryMonitorComesBackWhole_data() {
    QTest::addColumn<QPoint>("place");
    // Left where a monitor was before it went: past the right edge, below the left monitor, far off.
    QTest::newRow("past the right monitor") << QPoint(2200, 300);
    QTest::newRow("below the left monitor, right of the narrow one") << QPoint(700, 900);
    QTest::newRow("far off") << QPoint(-5000, -5000);
}

void TestWindowPlacement::screenShownAgainOffEveryMonitorComesBackWhole() {
    QFETCH(QPoint, place);
    frmMain* main = start(left()->geometry().center());
    main->txtNumber->setText(QStringLiteral("123456789"));
    main->cmdNext_Click();
    // While the result screen shows, the main screen's place comes to lie off every monitor.
    main->move(place);
    QVERIFY(!QGuiApplication::screenAt(main->frameGeometry().center()));
    windows().display()->cmdBack_Click();
    verifyCentredOn(main, left());
}

void TestWindowPlacement::aboutScreenOpensOverItsScreenAndOutOfTheTaskBar() {
    frmMain* main = start(left()->geometry().center());
    main->move(right()->availableGeometry().topLeft() + QPoint(100, 100));
    ProgramFixture::activate(main);
    bool checked = false;
    QTimer::singleShot(0, this, [&] {
        auto* about = qobject_cast<frmAbout*>(QApplication::activeModalWidget());
        QVERIFY(about);
        verifyCentredOn(about, right());
        QCOMPARE(fixture->desktop.keptOutOfTaskBar.size(), 1);
        QCOMPARE(fixture->desktop.keptOutOfTaskBar.first().first, about);
        QCOMPARE(fixture->desktop.keptOutOfTaskBar.first().second, main);
        checked = true;
        about->close();
    });
    QTimer::singleShot(5000, this, [] {
        if (QWidget* stuck = QApplication::activeModalWidget())
            stuck->close();
    });
    main->mnuAbout_Click();
    QVERIFY(checked);
}

void TestWindowPlacement::fitHeldBackForAWindowNotYetShownRunsAtItsFirstShow() {
    // A window of fixed size whose native window measures another size (as after a move to a monitor of
    // another scale) and is not yet on the screen: the fit waits for its first show, however many screen
    // changes come first, and then mends it. The window holds other children (its layout) beside the waiting
    // fit.
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLineEdit(&window));
    window.setFixedSize(300, 200);
    window.winId();
    QWindow* native = window.windowHandle();
    native->setMinimumSize(QSize(0, 0));
    native->setMaximumSize(QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    native->resize(150, 100);
    QCOMPARE(native->size(), QSize(150, 100));
    fitFixedSizeToScale(&window);
    QCoreApplication::sendPostedEvents();
    QTest::qWait(0);
    fitFixedSizeToScale(&window);
    QTest::qWait(0);
    QCOMPARE(native->size(), QSize(150, 100)); // not on the screen: nothing is sent yet
    window.show();
    native->resize(150, 100); // as the window manager reports it while framing, before the window is exposed
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE(native->size(), QSize(300, 200));
}

// The monitors for the offscreen platform, given before the application starts.
int main(int argc, char** argv) {
    QTemporaryDir folder;
    if (!useThreeOffscreenMonitors(folder))
        return 1;
    QApplication application(argc, argv);
    TestWindowPlacement test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_window_placement.moc"
