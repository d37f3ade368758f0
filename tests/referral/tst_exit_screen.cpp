/*
 * Checks the exit screen, frmNagScreen2, inside a program started quietly by a fresh
 * ProgramFixture for each test. The fixture's desktop records opened addresses and exit codes and
 * hands out preset random draws, so tests read those lists instead of a browser or a real exit.
 * The screen is created and shown by its load step on the first call to exitScreen, so any draw a
 * test wants must be set before that first call. The tests cover the message picked, the look,
 * focus, the check box and link that open pages, the ways to close, the referral form, and
 * stacking above other programs.
 */
#include "ProgramFixture.h"
#include "app/WindowRegistry.h"
#include "app/frmNagScreen.h"
#include "kit/ClickableLabel.h"
#include "kit/Look.h"
#include "referral/ExitScreenTexts.h"
#include "referral/ReferralForm.h"
#include "referral/frmNagScreen2.h"
#include "screens/frmMain.h"
#include "web/PublisherSite.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <cmath>
#include <optional>

using namespace numivex;
using namespace numivex::testing;

namespace {

// The address the fixture should record for a page key on the publisher site, built from the base
// address macro.
QString page(const char* key) {
    return QStringLiteral(NUMIVEX_BASE_ADDRESS "/numivex-free/ssd.php?page=") + key;
}

} // namespace

class TestExitScreen : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void loadStepPicksOneOfFourSupportMessages_data();
    void loadStepPicksOneOfFourSupportMessages();
    void loadStepSetsCaptionIconAndShowsOnTop();
    void loadStepDoesNotTakeTheFocus();
    void messageStaysWhileTheScreenIsHiddenAndShown();
    void checkBoxActsAsALink_data();
    void checkBoxActsAsALink();
    void familyLinkOpensTheSoftwaresPage();
    void everyWayOfClosingEndsTheProgram_data();
    void everyWayOfClosingEndsTheProgram();
    void successfulReferralLeavesTheScreenOpen();
    void openedPageMayComeAboveTheScreen_data();
    void openedPageMayComeAboveTheScreen();

private:
    // Reached through the program's window registry; the first call triggers the screen's load
    // step.
    frmNagScreen2* exitScreen() { return fixture->program->windows().nag2(); }
    std::unique_ptr<ProgramFixture> fixture;
};

void TestExitScreen::init() {
    fixture = std::make_unique<ProgramFixture>();
    // A new program for each test, so no draw, opened address or exit code carries over.
    fixture->startQuietly();
}

void TestExitScreen::cleanup() {
    fixture.reset();
}

void TestExitScreen::loadStepPicksOneOfFourSupportMessages_data() {
    QTest::addColumn<float>("draw");
    QTest::addColumn<int>("index");
    // The message index is the draw times four, rounded down: 0.25 gives 1 and 0.75 gives 3. The
    // float just under 1 still gives 3, and the one just under 0.25 gives 0.
    QTest::newRow("0") << 0.0f << 0;
    QTest::newRow("0.25") << 0.25f << 1;
    QTest::newRow("0.5") << 0.5f << 2;
    QTest::newRow("0.75") << 0.75f << 3;
    QTest::newRow("just under 1") << std::nextafter(1.0f, 0.0f) << 3;
    QTest::newRow("just under 0.25") << std::nextafter(0.25f, 0.0f) << 0;
}

void TestExitScreen::loadStepPicksOneOfFourSupportMessages() {
    QFETCH(float, draw);
    QFETCH(int, index);
    // The load step seeds the generator once before drawing.
    const int seedsBefore = fixture->desktop.seedCount;
    // Set before exitScreen() so the load step draws this value.
    fixture->desktop.draws = {draw};
    const auto messages = exitscreen::supportMessages();
    QCOMPARE(exitScreen()->Label2->text(), messages.at(static_cast<std::size_t>(index)));
    QCOMPARE(fixture->desktop.seedCount, seedsBefore + 1);
    for (const QString& message : messages)
        QVERIFY(message.contains(QStringLiteral(NUMIVEX_BASE_ADDRESS).mid(7)));
    // The four messages are distinct, so each index picks a different one.
    QCOMPARE(QSet<QString>(messages.begin(), messages.end()).size(), 4);
}

void TestExitScreen::loadStepSetsCaptionIconAndShowsOnTop() {
    frmNagScreen2* screen = exitScreen();
    QCOMPARE(screen->windowTitle(), QStringLiteral("Numivex v1.10"));
    QCOMPARE(screen->lblNagScreen2Caption->text(), QStringLiteral("Numivex v1.10"));
    const QIcon icon = fixture->program->applicationIcon();
    // Compared as 32x32 images, since icons cannot be compared directly.
    QCOMPARE(screen->windowIcon().pixmap(32, 32).toImage(), icon.pixmap(32, 32).toImage());
    QCOMPARE(screen->picNagscreen2Icon->pixmap().toImage(), icon.pixmap(32, 32).toImage());
    // Shown by the load step itself and kept above other programs.
    QVERIFY(screen->isVisible());
    QVERIFY(screen->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Shown without activation by the load step only (loadStepDoesNotTakeTheFocus); later showings activate.
    QVERIFY(!screen->testAttribute(Qt::WA_ShowWithoutActivating));
    QCOMPARE(screen->size(), QSize(741, 315));
    QCOMPARE(screen->palette().color(QPalette::Window), QColor(Qt::white));
    QCOMPARE(screen->Frame6->title(), QStringLiteral("Download Vellumor Softwares"));
    QCOMPARE(screen->lblGoToHome->text(), QStringLiteral("Click Here To Visit Vellumor Softwares"));
    QCOMPARE(screen->cmdClose->text(), QStringLiteral("E&xit"));
    // Focus rests on the Exit button.
    QCOMPARE(screen->focusWidget(), screen->cmdClose);
    QVERIFY(!screen->Check1->isChecked());
    QVERIFY(screen->Check1->text().contains(QStringLiteral(NUMIVEX_BASE_ADDRESS).mid(7)));
}

void TestExitScreen::loadStepDoesNotTakeTheFocus() {
    frmMain* main = fixture->program->windows().main();
    ProgramFixture::activate(main);
    // The load step shows the screen without activation, so the main window keeps the focus.
    exitScreen(); // created, shown by its load step
    QVERIFY(exitScreen()->isVisible());
    QCOMPARE(QApplication::activeWindow(), main);
}

void TestExitScreen::messageStaysWhileTheScreenIsHiddenAndShown() {
    // The load step consumes this draw; the later 0.1 must stay untouched.
    fixture->desktop.draws = {0.6f};
    const QString message = exitScreen()->Label2->text();
    exitScreen()->hide();
    fixture->desktop.draws = {0.1f};
    exitScreen()->show();
    QCOMPARE(exitScreen()->Label2->text(), message);
    // The draw list still holds 0.1, so showing the screen again did not draw a second message.
    QCOMPARE(fixture->desktop.draws, QList<float>{0.1f}); // no second draw
}

void TestExitScreen::checkBoxActsAsALink_data() {
    // Where the mouse clicks inside the designed rectangle, 479 x 37 at (2, 136); none for the space bar.
    QTest::addColumn<std::optional<QPoint>>("where");
    // Points inside the check box's own rectangle, from the box itself to the far corners, all act
    // as the link.
    QTest::newRow("mouse on the box") << std::optional(QPoint(8, 18));
    QTest::newRow("mouse right of the text") << std::optional(QPoint(476, 18));
    QTest::newRow("mouse above the text, top left") << std::optional(QPoint(0, 0));
    QTest::newRow("mouse below the text, bottom right") << std::optional(QPoint(478, 36));
    QTest::newRow("space bar") << std::optional<QPoint>();
}

void TestExitScreen::checkBoxActsAsALink() {
    QFETCH(std::optional<QPoint>, where);
    QCheckBox* link = exitScreen()->Check1;
    // The layout keeps the designed geometry, so the points in the table fall inside it.
    QCOMPARE(link->geometry(), QRect(2, 136, 479, 37));
    const auto press = [&] {
        if (where)
            QTest::mouseClick(link, Qt::LeftButton, Qt::NoModifier, *where);
        else
            QTest::keyClick(link, Qt::Key_Space);
    };
    press();
    // The press opens the home page and leaves the box unchecked, so a second press opens the page
    // again rather than unchecking.
    QVERIFY(!link->isChecked());
    QCOMPARE(fixture->desktop.openedAddresses, QStringList{page("home-page")});
    press();
    QVERIFY(!link->isChecked());
    QCOMPARE(fixture->desktop.openedAddresses, QStringList({page("home-page"), page("home-page")}));
    // Only the main window and the exit screen are open: the link opens no window of the program.
    QCOMPARE(fixture->visibleWindows(),
             QStringList({QStringLiteral("frmMain"), QStringLiteral("frmNagScreen2")}));
}

void TestExitScreen::familyLinkOpensTheSoftwaresPage() {
    QTest::mouseClick(exitScreen()->lblGoToHome, Qt::LeftButton);
    QCOMPARE(fixture->desktop.openedAddresses, QStringList{page("vellumorsoftwares")});
    // Following the link does not end the program.
    QVERIFY(fixture->desktop.exitCodes.isEmpty());
}

void TestExitScreen::everyWayOfClosingEndsTheProgram_data() {
    QTest::addColumn<QString>("way");
    QTest::newRow("Exit button") << "button";
    QTest::newRow("Alt+X") << "access key";
    QTest::newRow("title-bar close") << "frame";
}

void TestExitScreen::everyWayOfClosingEndsTheProgram() {
    QFETCH(QString, way);
    // Closing the main window is how the exit screen usually comes up; the test then closes that
    // screen.
    fixture->program->windows().main()->close(); // the usual way here
    frmNagScreen2* screen = exitScreen();
    if (way == QLatin1String("button")) {
        QTest::mouseClick(screen->cmdClose, Qt::LeftButton);
    } else if (way == QLatin1String("access key")) {
        ProgramFixture::activate(screen);
        // Alt+X reaches the Exit button through the access key in its caption, E&xit, which needs
        // the screen active.
        QTest::keyClick(screen, Qt::Key_X, Qt::AltModifier); // the button answers after its press animation
    } else {
        screen->close();
    }
    // Each way ends the program with exit code 0; QTRY waits because the access-key path finishes
    // later.
    QTRY_COMPARE(fixture->desktop.exitCodes, QList<int>{0});
    // All of the program's windows are gone, and closing opened no page.
    QVERIFY(fixture->program->windows().windowCollection().isEmpty());
    QVERIFY(fixture->desktop.openedAddresses.isEmpty());
}

void TestExitScreen::successfulReferralLeavesTheScreenOpen() {
    // Every name and address is filled in so the form is accepted.
    ReferralForm* form = exitScreen()->Frame2;
    form->txtName->setText(QStringLiteral("Bob"));
    form->txtEmail->setText(QStringLiteral("bob@example.com"));
    form->txtFriendName->setText(QStringLiteral("Ann"));
    form->txtFriendEmail->setText(QStringLiteral("ann@example.org"));
    form->cmdSubmit->click();
    // The accepted form opens one address; the screen stays, keeps what was typed and does not end
    // the program.
    QCOMPARE(fixture->desktop.openedAddresses.size(), 1);
    QVERIFY(exitScreen()->isVisible());
    QCOMPARE(form->txtName->text(), QStringLiteral("Bob"));
    QVERIFY(fixture->desktop.exitCodes.isEmpty());
}

void TestExitScreen::openedPageMayComeAboveTheScreen_data() {
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("opens"); // a page
    QTest::newRow("the visit check box") << "check box" << true;
    QTest::newRow("the family link") << "family link" << true;
    QTest::newRow("the form sent") << "form" << true;
    QTest::newRow("the form refused: no friend's name") << "form without a name" << false;
    QTest::newRow("nothing opened") << "nothing" << false;
}

void TestExitScreen::openedPageMayComeAboveTheScreen() {
    QFETCH(QString, way);
    QFETCH(bool, opens);
    frmNagScreen2* screen = exitScreen();
    QVERIFY(QTest::qWaitForWindowExposed(screen));
    // Moved first so that the check below shows the place survives the change of stacking.
    screen->move(screen->pos() + QPoint(37, 21)); // where the user put it
    const QRect place = screen->frameGeometry();
    // The screen starts out kept above other programs.
    QVERIFY(screen->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    if (way == QLatin1String("check box")) {
        QTest::keyClick(screen->Check1, Qt::Key_Space);
    } else if (way == QLatin1String("family link")) {
        QTest::mouseClick(screen->lblGoToHome, Qt::LeftButton);
    } else if (way.startsWith(QLatin1String("form"))) {
        ReferralForm* form = screen->Frame2;
        form->txtName->setText(QStringLiteral("Bob"));
        form->txtEmail->setText(QStringLiteral("bob@example.com"));
        // Only "form" fills the friend's name; "form without a name" leaves it empty so the form
        // is refused.
        if (way == QLatin1String("form"))
            form->txtFriendName->setText(QStringLiteral("Ann"));
        form->txtFriendEmail->setText(QStringLiteral("ann@example.org"));
        form->txtMessage->setPlainText(QStringLiteral("Look"));
        form->cmdSubmit->click();
    }
    QCOMPARE(fixture->desktop.openedAddresses.size(), opens ? 1 : 0);
    // Lets the flag change reach the native window before its handle is checked.
    QCoreApplication::processEvents();
    // Above other programs until a page has opened from it; then the browser may come to the front.
    QCOMPARE(screen->windowFlags().testFlag(Qt::WindowStaysOnTopHint), !opens);
    // The native window's flags must agree with the widget's own.
    QCOMPARE(screen->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint), !opens);
    // Still there, where it was, as it was: nothing but its stacking changes.
    QVERIFY(screen->isVisible());
    QCOMPARE(screen->frameGeometry(), place);
    // Apart from the stays-on-top flag, the window flags are still those of the fixed-border
    // window style.
    QCOMPARE(screen->windowFlags() | Qt::WindowStaysOnTopHint,
             look::fixedBorder(Qt::Window) | Qt::WindowStaysOnTopHint);
}

QTEST_MAIN(TestExitScreen)
#include "tst_exit_screen.moc"
