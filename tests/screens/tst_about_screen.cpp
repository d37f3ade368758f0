/*
 * Drives the about screen as a user would, starting a fresh program through ProgramFixture for
 * each case. Each case opens the screen from the main or the result screen's About menu entry and
 * acts on it from a zero-delay timer that fires inside the screen's modal loop. Results are read
 * back from what the fixture's desktop recorded (messages, opened addresses) and from its list of
 * visible windows. The cases cover how the screen closes, that its links open pages while it stays
 * open, that the screens beneath take no input, that each opening rebuilds it, and its designed
 * layout.
 */
#include "ProgramFixture.h"
#include "app/WindowRegistry.h"
#include "kit/ClickableLabel.h"
#include "screens/frmAbout.h"
#include "screens/frmDisplay.h"
#include "screens/frmMain.h"
#include "web/PublisherSite.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>

using namespace numivex;
using namespace numivex::testing;

namespace {

// Builds the page address the desktop is expected to be asked to open, so the comparisons below
// match the exact string, query key included.
QString page(const char* key) {
    return QStringLiteral(NUMIVEX_BASE_ADDRESS "/numivex-free/ssd.php?page=") + key;
}

// A user's click on a button, delivered through its window so that a modal window can block it.
void clickThroughWindow(QWidget* widget) {
    // The QWindow overload of mouseClick takes a position relative to the top-level window, so the
    // widget's centre is mapped up to it first.
    const QPoint centre = widget->mapTo(widget->window(), widget->rect().center());
    QTest::mouseClick(widget->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier, centre);
}

} // namespace

// Each slot runs between init and cleanup, so no state from one case (loaded windows, recorded
// messages) reaches the next.
class TestAboutScreen : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void eachWayOfClosingClosesIt_data();
    void eachWayOfClosingClosesIt();
    void linksOpenTheirPagesAndLeaveItOpen();
    void readingScreensTakeNoInputWhileItIsOpen_data();
    void readingScreensTakeNoInputWhileItIsOpen();
    void eachOpeningBuildsItAfresh();
    void screenIsLaidOutAsDesigned();

private:
    // Opens the about screen from a reading screen and runs `whileOpen` inside its modal loop.
    void openAbout(ReadingScreen* from, const std::function<void(frmAbout*)>& whileOpen);
    // Types a valid nine-digit entry and presses Find Out, so the result screen is the one shown,
    // then returns it for use as an opener.
    frmDisplay* showResult();
    // Rebuilt in init and destroyed in cleanup, so every case starts with only the main screen
    // loaded.
    std::unique_ptr<ProgramFixture> fixture;
};

void TestAboutScreen::init() {
    fixture = std::make_unique<ProgramFixture>();
    fixture->startQuietly();
}

void TestAboutScreen::cleanup() {
    fixture.reset();
}

frmDisplay* TestAboutScreen::showResult() {
    frmMain* main = fixture->program->windows().main();
    main->txtNumber->setText(QStringLiteral("123456789"));
    main->cmdNext_Click();
    return fixture->program->windows().display();
}

void TestAboutScreen::openAbout(ReadingScreen* from, const std::function<void(frmAbout*)>& whileOpen) {
    bool ran = false;
    // A zero-delay timer fires only once an event loop runs, and here that is the modal loop the
    // About entry enters, so the about screen is the active modal widget by then. A failing
    // QVERIFY inside returns only from this lambda, leaving `ran` false for the check after the
    // trigger.
    QTimer::singleShot(0, this, [&] {
        auto* about = qobject_cast<frmAbout*>(QApplication::activeModalWidget());
        QVERIFY(about);
        ProgramFixture::activate(about);
        whileOpen(about);
        ran = true;
        if (QApplication::activeModalWidget() == about) // the case left it open: close it for it
            about->close();
    });
    // Backstop: if a case never closes the screen, this closes whatever modal widget is still up
    // after five seconds, so the test fails instead of hanging.
    QTimer::singleShot(5000, this, [] {
        if (QWidget* stuck = QApplication::activeModalWidget())
            stuck->close();
    });
    // Returns only after the modal loop ends, that is, after the screen has been closed.
    from->mnuAbout->trigger();
    QVERIFY(ran);
    // Closing the screen must also unload it from the registry, not merely hide it.
    QVERIFY(!fixture->program->windows().isAboutLoaded());
}

void TestAboutScreen::eachWayOfClosingClosesIt_data() {
    QTest::addColumn<QString>("way");
    QTest::newRow("OK") << "ok";
    QTest::newRow("Enter") << "enter";
    QTest::newRow("Esc") << "esc";
    QTest::newRow("title-bar close") << "frame";
}

void TestAboutScreen::eachWayOfClosingClosesIt() {
    QFETCH(QString, way);
    bool closed = false;
    openAbout(fixture->program->windows().main(), [&](frmAbout* about) {
        // Closing may destroy the screen, so a QPointer is used; a destroyed screen and a hidden
        // one both count as closed.
        QPointer<frmAbout> guard(about);
        if (way == QLatin1String("ok"))
            about->cmdOK->click();
        else if (way == QLatin1String("enter"))
            QTest::keyClick(about, Qt::Key_Return);
        else if (way == QLatin1String("esc"))
            QTest::keyClick(about, Qt::Key_Escape);
        else
            about->close();
        closed = guard.isNull() || !guard->isVisible();
    });
    QVERIFY(closed);
    // Closing by any of the four ways must open no page and must bring back only the main screen.
    QVERIFY(fixture->desktop.openedAddresses.isEmpty());
    QCOMPARE(fixture->visibleWindows(), QStringList{QStringLiteral("frmMain")});
}

void TestAboutScreen::linksOpenTheirPagesAndLeaveItOpen() {
    openAbout(fixture->program->windows().main(), [&](frmAbout* about) {
        // Both links are plain clicks on labels; the order of the expected addresses below follows
        // the order of these clicks.
        QTest::mouseClick(about->lblHomePage, Qt::LeftButton);
        QTest::mouseClick(about->Label5, Qt::LeftButton);
        QVERIFY(about->isVisible());
        QCOMPARE(QApplication::activeModalWidget(), about);
    });
    // The home-page link opens its page first, then the details link opens the branding page, and
    // neither closes the screen.
    QCOMPARE(fixture->desktop.openedAddresses, QStringList({page("home-page"), page("fully-branded")}));
}

void TestAboutScreen::readingScreensTakeNoInputWhileItIsOpen_data() {
    QTest::addColumn<bool>("fromResult");
    QTest::newRow("main screen") << false;
    QTest::newRow("result screen") << true;
}

void TestAboutScreen::readingScreensTakeNoInputWhileItIsOpen() {
    QFETCH(bool, fromResult);
    frmMain* main = fixture->program->windows().main();
    main->txtNumber->clear();
    ReadingScreen* opener = main;
    // The target is chosen so that a click that got through would leave a trace: a message on the
    // main screen, or a window change on the result screen.
    QPushButton* target = main->cmdNext; // with an empty box a click would ask for a number
    if (fromResult) {
        frmDisplay* display = showResult();
        opener = display;
        target = display->cmdBack; // a click would bring back the main screen
    }
    // Snapshot taken before opening, so any window the blocked clicks showed or hid would show up
    // in the comparison below.
    const QStringList visible = fixture->visibleWindows();

    openAbout(opener, [&](frmAbout*) {
        clickThroughWindow(target);
        // Label61 on either reading screen is a link to the home page, so a click reaching it
        // would record an opened address.
        clickThroughWindow(opener->Label61);
    });
    QVERIFY(fixture->desktop.messages.isEmpty());
    QVERIFY(fixture->desktop.openedAddresses.isEmpty());
    QCOMPARE(fixture->visibleWindows(), visible);

    // The same clicks count once the about screen is closed.
    clickThroughWindow(opener->Label61);
    // With the modal screen gone, the same link click now opens the home page once.
    QCOMPARE(fixture->desktop.openedAddresses, QStringList{page("home-page")});
    clickThroughWindow(target);
    if (fromResult)
        QCOMPARE(fixture->visibleWindows(), QStringList{QStringLiteral("frmMain")});
    else
        QCOMPARE(fixture->desktop.messageTexts(), QStringList{QStringLiteral("Please Enter Number !")});
}

void TestAboutScreen::eachOpeningBuildsItAfresh() {
    QPointer<frmAbout> first;
    openAbout(fixture->program->windows().main(), [&](frmAbout* about) {
        first = about;
        about->Label1->setText(QStringLiteral("changed"));
    });
    // Only once deletions are processed must the first instance be gone; the QPointer turning null
    // proves it was destroyed, not just hidden.
    flushDeletedWindows();
    QVERIFY(first.isNull());
    openAbout(fixture->program->windows().main(), [&](frmAbout* about) {
        // The earlier change to Label1 must not carry over: a new screen shows its designed text
        // again.
        QVERIFY(about->Label1->text().startsWith(QStringLiteral("Numivex tells you")));
    });
}

void TestAboutScreen::screenIsLaidOutAsDesigned() {
    // Opened from the result screen, so the layout is checked with the about screen on top of the
    // display rather than the main screen.
    openAbout(showResult(), [&](frmAbout* about) {
        QCOMPARE(about->windowTitle(), QStringLiteral("Numivex v1.10"));
        QCOMPARE(about->size(), QSize(423, 264));
        QCOMPARE(about->palette().color(QPalette::Window), QColor(57, 72, 32));
        QCOMPARE(about->Label2->text(), QStringLiteral("Numivex v1.10"));
        QCOMPARE(about->Label1->text(),
                 QStringLiteral(
                     "Numivex tells you what is going on in your mind. This is thought reading software "
                     "based on the principles of Kabbalah Numerology."));
        QCOMPARE(about->Label6->text(),
                 QStringLiteral(
                     "Home Business Opportunity. Start your own Internet business and make money online. "
                     "Get this software fully branded for your website."));
        // Each wrapped text fits its label with a pixel to spare, for descenders drawn at a monitor's scale.
        for (const QLabel* label : {about->Label1, about->Label6})
            QVERIFY2(label->height() > label->heightForWidth(label->width()),
                     qPrintable(QStringLiteral("%1: %2 pixels for a text of %3")
                                    .arg(label->objectName())
                                    .arg(label->height())
                                    .arg(label->heightForWidth(label->width()))));
        QCOMPARE(about->Label5->text(), QStringLiteral("Click here for more details"));
        // Only the tail is compared: the label must end with the base address without its first
        // seven characters.
        QVERIFY(about->lblHomePage->text().endsWith(QStringLiteral(NUMIVEX_BASE_ADDRESS).mid(7)));
        QCOMPARE(about->cmdOK->text(), QStringLiteral("&OK"));
        QCOMPARE(about->cmdOK->geometry(), QRect(328, 232, 84, 23));
        // On opening, the keyboard focus starts on OK, which is why Enter closes the screen in the
        // closing cases.
        QCOMPARE(about->focusWidget(), about->cmdOK);
        QVERIFY(!about->picIcon->pixmap().isNull());
    });
}

QTEST_MAIN(TestAboutScreen)
#include "tst_about_screen.moc"
