#include "platform/QtDesktop.h"

#include "OffscreenMonitors.h"

#include <QApplication>
#include <QCursor>
#include <QMessageBox>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>

using namespace numivex;
using numivex::testing::monitorNamed;
using numivex::testing::useThreeOffscreenMonitors;

Q_DECLARE_METATYPE(numivex::MessageStacking)

namespace {

struct SeenBox {
    QRect frame;
    QWidget* parent = nullptr;
    QWindow* transientParent = nullptr;
    Qt::WindowFlags flags;
    bool placeGiven = false;
};

// Shows a message through the real desktop and notes where the box stands and what it belongs to once it is
// open and waiting for an answer.
SeenBox showAndSee(MessageStacking stacking) {
    SeenBox seen;
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, &seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        seen.frame = box->frameGeometry();
        seen.parent = box->parentWidget();
        seen.transientParent = box->windowHandle()->transientParent();
        seen.flags = box->windowFlags();
        seen.placeGiven = box->testAttribute(Qt::WA_Moved);
        QTest::keyClick(box, Qt::Key_Escape);
    });
    poll->start();
    QtDesktop desktop(QStringList{});
    desktop.showMessage(QStringLiteral("Please Enter Number !"), MessageIcon::Information, MessageButtons::Ok,
                        QStringLiteral("Numivex"), stacking);
    return seen;
}

} // namespace

// Where a message box opens and what it stays above, on a desktop of monitors (a 1024x768 one on the left, a
// 1280x1024 one on its right, a 640x480 one below the left one): over the screen it speaks for, or centred
// on the monitor with the pointer when no screen is showing; above the program's own windows, and above
// other programs only when asked.
class TestMessageBoxPlace : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void boxOpensOverItsScreenAndAboveOnlyWhatItShould_data();
    void boxOpensOverItsScreenAndAboveOnlyWhatItShould();
};

void TestMessageBoxPlace::cleanup() {
    qDeleteAll(QApplication::topLevelWidgets());
}

void TestMessageBoxPlace::boxOpensOverItsScreenAndAboveOnlyWhatItShould_data() {
    // The program's screen: "active", "on top" (kept above other programs, inactive), "showing" (the only one
    // showing, inactive), "none".
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("monitor"); // where that screen, or else the pointer, is
    QTest::addColumn<QPoint>("offset");   // of the screen from its monitor's top-left corner
    QTest::addColumn<MessageStacking>("stacking");
    QTest::addColumn<bool>("clamped"); // the screen lies so near the edge that the box cannot centre

    QTest::newRow("over the active screen")
        << "active"
        << "right" << QPoint(600, 500) << MessageStacking::OverOwnWindows << false;
    QTest::newRow("over the exit screen kept on top, another program active")
        << "on top"
        << "narrow" << QPoint(40, 60) << MessageStacking::OverOwnWindows << false;
    QTest::newRow("over the one screen showing, another program active")
        << "showing"
        << "right" << QPoint(100, 600) << MessageStacking::OverOwnWindows << false;
    QTest::newRow("over a screen partly off the monitor's left edge, whole on the monitor")
        << "active"
        << "narrow" << QPoint(-200, 250) << MessageStacking::OverOwnWindows << true;
    QTest::newRow("no screen showing: the update question on the pointer's monitor")
        << "none"
        << "right" << QPoint(900, 700) << MessageStacking::OverOwnWindows << false;
    QTest::newRow("no screen showing: a refused copy's box, above other programs")
        << "none"
        << "narrow" << QPoint(10, 10) << MessageStacking::OverAllPrograms << false;
}

void TestMessageBoxPlace::boxOpensOverItsScreenAndAboveOnlyWhatItShould() {
    QFETCH(QString, screen);
    QFETCH(QString, monitor);
    QFETCH(QPoint, offset);
    QFETCH(MessageStacking, stacking);
    QFETCH(bool, clamped);
    QScreen* at = monitorNamed(monitor);
    QVERIFY(at);
    // The hidden start-up window: in the corner of the desktop, 1x1, never a box's owner.
    auto* startup = new QWidget;
    startup->setGeometry(0, 0, 1, 1);
    startup->winId();

    QWidget* owner = nullptr;
    if (screen == QStringLiteral("none")) {
        QCursor::setPos(at->geometry().topLeft() + offset);
    } else {
        QCursor::setPos(monitorNamed(QStringLiteral("left"))->geometry().center()); // elsewhere
        if (screen != QStringLiteral("showing")) {
            auto* other = new QWidget; // a screen shown earlier, on another monitor
            other->setGeometry(
                QRect(monitorNamed(QStringLiteral("left"))->geometry().topLeft() + QPoint(50, 50),
                      QSize(300, 200)));
            other->show();
        }
        owner = new QWidget;
        owner->setWindowFlag(Qt::WindowStaysOnTopHint, screen == QStringLiteral("on top"));
        owner->setGeometry(QRect(at->geometry().topLeft() + offset, QSize(489, 300)));
        owner->show();
        QVERIFY(QTest::qWaitForWindowExposed(owner));
        if (screen == QStringLiteral("active")) {
            owner->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(owner));
        } else {
            QApplication::setActiveWindow(nullptr);
            QTRY_VERIFY(!QApplication::activeWindow());
        }
    }

    const SeenBox seen = showAndSee(stacking);

    QVERIFY(seen.frame.isValid());
    QCOMPARE(seen.parent, owner);
    QCOMPARE(seen.transientParent, owner ? owner->windowHandle() : nullptr);
    // Whole on the monitor it speaks for.
    QVERIFY2(at->availableGeometry().contains(seen.frame), qPrintable(QStringLiteral("the box at %1,%2 %3x%4")
                                                                          .arg(seen.frame.x())
                                                                          .arg(seen.frame.y())
                                                                          .arg(seen.frame.width())
                                                                          .arg(seen.frame.height())));
    // Given to the window manager as the box's own place, which they keep: left to them, some open a box
    // transient for a hidden window at that window's place.
    QVERIFY(seen.placeGiven);
    const QPoint centre = owner ? owner->frameGeometry().center() : at->availableGeometry().center();
    const QPoint off = seen.frame.center() - centre;
    if (clamped)
        QVERIFY(off.manhattanLength() > 2);
    else
        QVERIFY2(
            qAbs(off.x()) <= 1 && qAbs(off.y()) <= 1,
            qPrintable(QStringLiteral("%1 off its centre by %2,%3").arg(screen).arg(off.x()).arg(off.y())));
    // A box with a screen is its dialog; one without is a window of its own, transient for nothing.
    QCOMPARE(seen.flags & Qt::WindowType_Mask, owner ? Qt::Dialog : Qt::Window);
    QCOMPARE(seen.flags.testFlag(Qt::WindowStaysOnTopHint), stacking == MessageStacking::OverAllPrograms);
}

// The monitors for the offscreen platform, given before the application starts.
int main(int argc, char** argv) {
    QTemporaryDir folder;
    if (!useThreeOffscreenMonitors(folder))
        return 1;
    QApplication application(argc, argv);
    TestMessageBoxPlace test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_message_box_place.moc"
