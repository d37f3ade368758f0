/*
 * Checks that windows rebuilt by the program reuse one icon and the same button palettes, and
 * tests SharedPalettes on its own. A fresh ProgramFixture is started for each test in init and
 * dropped in cleanup. Qt cache keys identify the data behind an icon or palette, so equal keys
 * across two windows mean the same data was reused rather than an equal copy built. The rebuild
 * tests close a window, let flushDeletedWindows delete it, then open a new one and compare keys.
 */
#include "ProgramFixture.h"
#include "app/WindowRegistry.h"
#include "kit/SharedPalettes.h"
#include "referral/frmNagScreen2.h"
#include "screens/frmAbout.h"
#include "screens/frmDisplay.h"
#include "screens/frmMain.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace numivex;
using namespace numivex::testing;

// The result and about screens are built anew again and again. What the toolkit caches for their drawing is
// keyed by the identity of their icon and their buttons' palettes, so a rebuilt window must bring the same
// icon and palettes as the one before it, or the cache grows with every rebuild.
class TestRebuiltWindows : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void resultScreensShareIconAndButtonPalettes();
    void aboutScreensShareIconAndButtonPalette();
    void everyWindowShowsTheOneDecodedIcon();

    void equalColoursGiveTheSamePalette_data();
    void equalColoursGiveTheSamePalette();
    void aWidgetKeepsASharedPaletteAsItIs();

private:
    frmDisplay* read(const QString& entry);
    WindowRegistry& windows() { return fixture->program->windows(); }
    std::unique_ptr<ProgramFixture> fixture;
};

void TestRebuiltWindows::init() {
    fixture = std::make_unique<ProgramFixture>();
    fixture->startQuietly();
}

void TestRebuiltWindows::cleanup() {
    fixture.reset();
}

// Runs a reading through the main screen's button and returns the result window the registry then
// holds.
frmDisplay* TestRebuiltWindows::read(const QString& entry) {
    windows().main()->txtNumber->setText(entry);
    windows().main()->cmdNext->click();
    return windows().display();
}

void TestRebuiltWindows::resultScreensShareIconAndButtonPalettes() {
    frmDisplay* first = read(QStringLiteral("123456789"));
    const qint64 icon = first->windowIcon().cacheKey();
    const qint64 back = first->cmdBack->palette().cacheKey();
    const qint64 exit = first->cmdExit->palette().cacheKey();
    first->cmdBack->click();
    // Back leaves the old result screen to be deleted later, so pending deletions are flushed
    // before the second reading builds a new one.
    flushDeletedWindows();

    frmDisplay* second = read(QStringLiteral("987654321"));
    // The reading's label shows that the second screen really holds the new entry and is not the
    // old window.
    QCOMPARE(second->lblThoughtReading->text(), QStringLiteral("48"));
    QCOMPARE(second->windowIcon().cacheKey(), icon);
    QCOMPARE(second->cmdBack->palette().cacheKey(), back);
    QCOMPARE(second->cmdExit->palette().cacheKey(), exit);
    // Shared, yet drawn as before: the light grey face with black text on the band's colour.
    QCOMPARE(second->cmdBack->palette().color(QPalette::Button), QColor(224, 224, 224));
    QCOMPARE(second->cmdBack->palette().color(QPalette::ButtonText), QColor(Qt::black));
    QCOMPARE(second->cmdBack->palette().color(QPalette::Window), QColor(0, 64, 64));
}

void TestRebuiltWindows::aboutScreensShareIconAndButtonPalette() {
    frmAbout* first = windows().about();
    const qint64 icon = first->windowIcon().cacheKey();
    const qint64 ok = first->cmdOK->palette().cacheKey();
    first->close();
    flushDeletedWindows();
    // The about screen must be gone from the registry so that about() below builds a new one.
    QVERIFY(!windows().isAboutLoaded());

    frmAbout* second = windows().about();
    QCOMPARE(second->windowIcon().cacheKey(), icon);
    QCOMPARE(second->cmdOK->palette().cacheKey(), ok);
    QCOMPARE(second->cmdOK->palette().color(QPalette::Window), QColor(57, 72, 32));
}

void TestRebuiltWindows::everyWindowShowsTheOneDecodedIcon() {
    const qint64 icon = windows().main()->windowIcon().cacheKey();
    QCOMPARE(read(QStringLiteral("123456789"))->windowIcon().cacheKey(), icon);
    QCOMPARE(windows().nag2()->windowIcon().cacheKey(), icon);
    QCOMPARE(windows().about()->windowIcon().cacheKey(), icon);
    // Equal keys would also pass with an empty icon, so the icon must also give a real 32 by 32
    // pixmap.
    QVERIFY(!windows().main()->windowIcon().pixmap(32, 32).isNull());
}

void TestRebuiltWindows::equalColoursGiveTheSamePalette_data() {
    QTest::addColumn<QColor>("first");
    QTest::addColumn<QColor>("second");
    QTest::addColumn<bool>("shared");
    // Only exactly equal colours share; a difference of one in the blue channel gives a palette of
    // its own.
    QTest::newRow("same colour") << QColor(0, 64, 64) << QColor(0, 64, 64) << true;
    QTest::newRow("other colour") << QColor(0, 64, 64) << QColor(57, 72, 32) << false;
    QTest::newRow("off by one") << QColor(0, 64, 64) << QColor(0, 64, 65) << false;
}

void TestRebuiltWindows::equalColoursGiveTheSamePalette() {
    QFETCH(QColor, first);
    QFETCH(QColor, second);
    QFETCH(bool, shared);
    SharedPalettes palettes;
    QPalette one;
    one.setColor(QPalette::Window, first);
    QPalette other; // built separately: equal colours, but a palette object of its own
    other.setColor(QPalette::Window, second);
    // For equal inputs both results carry one cache key, for different inputs two.
    const QPalette a = palettes.shared(one);
    const QPalette b = palettes.shared(other);
    QCOMPARE(a.cacheKey() == b.cacheKey(), shared);
    // Sharing must hand back the colours it was given.
    QCOMPARE(a.color(QPalette::Window), first);
    QCOMPARE(b.color(QPalette::Window), second);
}

void TestRebuiltWindows::aWidgetKeepsASharedPaletteAsItIs() {
    SharedPalettes palettes;
    QWidget parent;
    QPalette band = parent.palette();
    band.setColor(QPalette::Window, QColor(0, 64, 64));
    parent.setPalette(band);
    auto* button = new QPushButton(&parent);
    QPalette face = button->palette();
    face.setColor(QPalette::Button, QColor(224, 224, 224));
    const QPalette shared = palettes.shared(face);

    // The button must hold the shared palette as is, keeping its cache key.
    button->setPalette(shared);
    QCOMPARE(button->palette().cacheKey(), shared.cacheKey());
    // A change of the parent's palette leaves it alone as well.
    band.setColor(QPalette::WindowText, Qt::yellow);
    // Setting a new palette on the parent must not replace the button's shared one.
    parent.setPalette(band);
    QCOMPARE(button->palette().cacheKey(), shared.cacheKey());
}

QTEST_MAIN(TestRebuiltWindows)
#include "tst_rebuilt_windows.moc"
