/*
 * Checks where windows are put back on a monitor. Two slots drive placeOnMonitor with a real
 * widget on the primary screen. One puts the window past an edge of the monitor's free area and
 * expects it moved inside; the other puts it inside and expects its position kept. The
 * table-driven slot calls placeOnMonitorArea on plain rectangles and compares the position it
 * returns, where an empty optional means the window stays where it is.
 */
#include "platform/WindowPlacement.h"

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <optional>

using namespace numivex;

// Lets the optional position and the Showing value travel through QTest data columns.
Q_DECLARE_METATYPE(std::optional<QPoint>)
Q_DECLARE_METATYPE(numivex::Showing)

class TestMonitorArea : public QObject {
    Q_OBJECT
private slots:
    void aWindowOnNoMonitorComesBackWhole_data();
    void aWindowOnNoMonitorComesBackWhole();
    void aWindowOnTheMonitorStaysWhereTheUserPutIt();
    void placeAmongMonitors_data();
    void placeAmongMonitors();
};

void TestMonitorArea::aWindowOnNoMonitorComesBackWhole_data() {
    // Where the window was last shown, on a monitor that has been removed since: the one monitor left is
    // the window's screen for Qt, though the window lies off it.
    QTest::addColumn<QString>("edge"); // of the monitor the window lies beyond
    // For "right" and "bottom" this is the gap from the area's edge to the window's near edge; for
    // "left" it is the gap from the window's right edge to the area's left edge.
    QTest::addColumn<int>("beyond");   // how far the window's near edge lies past it; less than 0: on it
    QTest::newRow("beyond the right edge") << "right" << 1000;
    QTest::newRow("its last 48 pixels on the monitor") << "right" << -48;
    QTest::newRow("below the bottom edge") << "bottom" << 2000;
    QTest::newRow("left of the monitor") << "left" << 3000;
}

void TestMonitorArea::aWindowOnNoMonitorComesBackWhole() {
    QFETCH(QString, edge);
    QFETCH(int, beyond);
    QScreen* monitor = QGuiApplication::primaryScreen();
    const QRect area = monitor->availableGeometry();
    QWidget window;
    window.setFixedSize(489, 300);
    QPoint at = area.topLeft() + QPoint(100, 100);
    // With "right" and -48, the window's left edge lies 48 pixels inside the area. With a width of
    // 489, its centre still lies about 196 pixels beyond the edge, so the check below finds no
    // monitor under it.
    if (edge == QStringLiteral("right"))
        at.setX(area.right() + 1 + beyond);
    else if (edge == QStringLiteral("bottom"))
        at.setY(area.bottom() + 1 + beyond);
    else
        at.setX(area.left() - beyond - window.width());
    window.move(at);
    QVERIFY(!QGuiApplication::screenAt(window.frameGeometry().center()));
    // Qt still names the one monitor as the window's screen although none lies under its centre,
    // so placement has to work from the frame and not from the window's screen.
    QCOMPARE(window.screen(), monitor);

    // The window is never shown; only its geometry is tested.
    placeOnMonitor(&window, monitor, Showing::Again);
    QVERIFY2(area.contains(window.frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                   .arg(window.x())
                                                                   .arg(window.y())
                                                                   .arg(window.width())
                                                                   .arg(window.height())));
}

void TestMonitorArea::aWindowOnTheMonitorStaysWhereTheUserPutIt() {
    QScreen* monitor = QGuiApplication::primaryScreen();
    QWidget window;
    window.setFixedSize(200, 100);
    // Ten and twenty pixels in from the free area's corner, wholly on the monitor, so the window
    // must not move.
    const QPoint at = monitor->availableGeometry().topLeft() + QPoint(10, 20);
    window.move(at);
    placeOnMonitor(&window, monitor, Showing::Again);
    QCOMPARE(window.pos(), at);
}

void TestMonitorArea::placeAmongMonitors_data() {
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("monitor");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<Showing>("showing");
    QTest::addColumn<std::optional<QPoint>>("expected");
    // Two monitors side by side, 1280x1024 each; the left one has a panel of 40 pixels at its bottom.
    const QRect left(0, 0, 1280, 1024);
    // The free area of the left monitor: its full height less the 40-pixel panel.
    const QRect leftFree(0, 0, 1280, 984);
    const QRect right(1280, 0, 1280, 1024);
    const QRect window(0, 0, 489, 300);
    QTest::newRow("its middle on the monitor")
        << window.translated(700, 500) << left << leftFree << Showing::Again << std::optional<QPoint>();
    // The middle at (1744, 250) lies on the right monitor while the left one is asked for, so the
    // window is centred on the left free area: x = (1280 - 489) / 2 = 395 after dropping the half,
    // y = (984 - 300) / 2 = 342.
    QTest::newRow("its middle on the other monitor")
        << window.translated(1500, 100) << left << leftFree << Showing::Again
        << std::optional<QPoint>(QPoint(395, 342));
    QTest::newRow("its middle on the other monitor, shown there")
        << window.translated(1500, 100) << right << right << Showing::Again << std::optional<QPoint>();
    QTest::newRow("its middle on no monitor") << window.translated(2700, 100) << left << leftFree
                                              << Showing::Again << std::optional<QPoint>(QPoint(395, 342));
    // A first showing centres the window even when its middle already lies on the monitor.
    QTest::newRow("its middle on the monitor, shown for the first time")
        << window.translated(700, 500) << left << leftFree << Showing::First
        << std::optional<QPoint>(QPoint(395, 342));
    QTest::newRow("its middle on no monitor, shown for the first time")
        << window.translated(2700, 100) << left << leftFree << Showing::First
        << std::optional<QPoint>(QPoint(395, 342));
    // A frame larger than the free area goes to the area's top-left corner rather than to a
    // negative offset.
    QTest::newRow("wider and taller than the monitor")
        << QRect(3000, 0, 1600, 1200) << left << leftFree << Showing::Again
        << std::optional<QPoint>(QPoint(0, 0));
    // The corner is taken from the free area, so the window lands at (1280, 30) and not at the
    // monitor's (1280, 0).
    QTest::newRow("a free area that does not start at the corner")
        << QRect(3000, 0, 1600, 1200) << right << right.adjusted(0, 30, 0, 0) << Showing::Again
        << std::optional<QPoint>(QPoint(1280, 30));
}

void TestMonitorArea::placeAmongMonitors() {
    QFETCH(QRect, frame);
    QFETCH(QRect, monitor);
    QFETCH(QRect, available);
    QFETCH(Showing, showing);
    QFETCH(std::optional<QPoint>, expected);
    QCOMPARE(placeOnMonitorArea(frame, monitor, available, showing), expected);
}

QTEST_MAIN(TestMonitorArea)
#include "tst_monitor_area.moc"
