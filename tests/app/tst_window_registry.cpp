/*
 * Tests the registry of the program's windows, each test through a fresh ProgramFixture: a window
 * is made on its first reference and left hidden, the collection lists windows in the order they
 * were loaded, a closed window drops out at once and is made anew on the next reference, and
 * start() leaves only the main screen visible. names() turns a collection into object names so
 * that each check reads as a list of class names.
 */
#include "ProgramFixture.h"
#include "app/WindowRegistry.h"
#include "app/frmNagScreen.h"
#include "screens/frmDisplay.h"
#include "screens/frmMain.h"

#include <QLineEdit>

#include <QPointer>
#include <QTest>

using namespace numivex;
using namespace numivex::testing;

namespace {

// Object names in the collection's order, so a duplicate or a missing window shows up in the
// compared list.
QStringList names(const QList<QWidget*>& windows) {
    QStringList result;
    for (const QWidget* window : windows)
        result.append(window->objectName());
    return result;
}

} // namespace

class TestWindowRegistry : public QObject {
    Q_OBJECT
private slots:
    void windowsAreCreatedOnFirstReferenceOnly();
    void collectionKeepsTheLoadOrder();
    void closedWindowIsForgottenAndCreatedAfresh();
    void startShowsOnlyTheMainScreen();
};

void TestWindowRegistry::windowsAreCreatedOnFirstReferenceOnly() {
    ProgramFixture fixture;
    WindowRegistry& windows = fixture.program->windows();
    QVERIFY(windows.windowCollection().isEmpty());
    QVERIFY(!windows.isDisplayLoaded());
    frmDisplay* display = windows.display();
    QVERIFY(windows.isDisplayLoaded());
    QCOMPARE(windows.display(), display);
    QCOMPARE(names(windows.windowCollection()), QStringList{QStringLiteral("frmDisplay")});
    QVERIFY(!display->isVisible());
}

// A quiet start loads two windows, and one step past the main screen with a number loads two more;
// the list must keep the order they came in.
void TestWindowRegistry::collectionKeepsTheLoadOrder() {
    ProgramFixture fixture;
    fixture.startQuietly();
    WindowRegistry& windows = fixture.program->windows();
    windows.main()->txtNumber->setText(QStringLiteral("123456789"));
    windows.main()->cmdNext_Click();
    QCOMPARE(names(windows.windowCollection()),
             QStringList({QStringLiteral("frmNagScreen"), QStringLiteral("frmMain"),
                          QStringLiteral("frmDisplay"), QStringLiteral("frmNagScreen2")}));
}

void TestWindowRegistry::closedWindowIsForgottenAndCreatedAfresh() {
    ProgramFixture fixture;
    WindowRegistry& windows = fixture.program->windows();
    QPointer<frmDisplay> first = windows.display();
    first->close();
    // Forgotten as soon as the close completes, before Qt gets round to deleting it.
    QVERIFY(!windows.isDisplayLoaded());
    QVERIFY(!windows.windowCollection().contains(first.data()));
    // Only after the pending deletions run is the old window gone, so display() below has to build
    // a new one.
    flushDeletedWindows();
    QVERIFY(first.isNull());
    QVERIFY(windows.display() != nullptr);
    QVERIFY(windows.isDisplayLoaded());
}

void TestWindowRegistry::startShowsOnlyTheMainScreen() {
    ProgramFixture fixture;
    fixture.program->start();
    QCOMPARE(names(fixture.program->windows().windowCollection()),
             QStringList({QStringLiteral("frmNagScreen"), QStringLiteral("frmMain")}));
    QCOMPARE(fixture.visibleWindows(), QStringList{QStringLiteral("frmMain")});
    QVERIFY(!fixture.program->windows().startup()->isVisible());
}

QTEST_MAIN(TestWindowRegistry)
#include "tst_window_registry.moc"
