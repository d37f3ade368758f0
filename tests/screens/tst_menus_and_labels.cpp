/*
 * Checks the menus and clickable labels of the main and result screens on a program started inside
 * a ProgramFixture, whose desktop records opened addresses and messages. Each test gets a fresh
 * fixture from init, which cleanup drops, so no window or recorded address carries over. The
 * screen helper reaches the result screen only by entering a nine-digit number on the main screen
 * and running its Next handler, so any test that asks for both screens walks through the main one
 * first. Expected addresses come from page, and label clicks go through the window as a user's
 * would.
 */
#include "ProgramFixture.h"
#include "app/WindowRegistry.h"
#include "kit/ClickableLabel.h"
#include "screens/frmDisplay.h"
#include "screens/frmMain.h"
#include "web/PublisherSite.h"

#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QWindow>

using namespace numivex;
using namespace numivex::testing;

namespace {

// Appends the key as given to the base address and the fixed script path, with no escaping, so
// each key must match exactly what the program sends.
QString page(const QString& key) {
    return QStringLiteral(NUMIVEX_BASE_ADDRESS "/numivex-free/ssd.php?page=") + key;
}

// Entries of a menu or menu bar as "name: caption", separators as "name: -".
QStringList entries(const QList<QAction*>& actions) {
    QStringList listed;
    // Order follows the actions list, so comparisons also check menu order; an action with no
    // object name shows as a bare ": caption", as the bar's submenu entries do.
    for (const QAction* action : actions)
        listed.append(action->objectName() + QStringLiteral(": ") +
                      (action->isSeparator() ? QStringLiteral("-") : action->text()));
    return listed;
}

// A click where the user would click: through the window, so it lands on whatever lies in front there.
void clickInWindow(QWidget* widget) {
    // The centre is mapped into window coordinates because the click goes to the window handle,
    // not the widget, so a widget stacked above this one at that point receives it instead.
    const QPoint centre = widget->mapTo(widget->window(), widget->rect().center());
    QTest::mouseClick(widget->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier, centre);
}

} // namespace

class TestMenusAndLabels : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void eachEntryAndLabelOpensItsPage_data();
    void eachEntryAndLabelOpensItsPage();
    void menuBarsAreLaidOutAsPublished();
    void makeMoneyOnlineIsSwitchedOff();
    void fileFindOutChecksTheEntryAsTheButtonDoes();
    void frontBrandLabelTakesTheClick();
    void labelsLookAsDesigned();

private:
    // Any name other than "main" yields the result screen, and each such call runs a new reading
    // of 123456789 to get there.
    ReadingScreen* screen(const QString& which);
    std::unique_ptr<ProgramFixture> fixture;
};

void TestMenusAndLabels::init() {
    fixture = std::make_unique<ProgramFixture>();
    fixture->desktop.draws = {0.99f}; // the start-up draw leaves the brand labels as the screens made them
    fixture->startQuietly();
}

void TestMenusAndLabels::cleanup() {
    fixture.reset();
}

ReadingScreen* TestMenusAndLabels::screen(const QString& which) {
    WindowRegistry& windows = fixture->program->windows();
    if (which == QLatin1String("main"))
        return windows.main();
    // A nine-digit entry is needed, or Next shows a message instead of the result screen.
    windows.main()->txtNumber->setText(QStringLiteral("123456789"));
    windows.main()->cmdNext_Click();
    return windows.display();
}

void TestMenusAndLabels::eachEntryAndLabelOpensItsPage_data() {
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("key");
    // Seven rows per screen, fourteen in all, then Label2 for the main screen alone, fifteen rows;
    // Label61 and mnuVisit share the home-page key.
    for (const QString& which : {QStringLiteral("main"), QStringLiteral("result")}) {
        const auto row = [&](const char* control, const char* key) {
            QTest::addRow("%s %s", qPrintable(which), control)
                << which << QString::fromLatin1(control) << key;
        };
        row("mnuOnline", "help-web-page");
        row("mnuVisit", "home-page");
        row("mnuUpdate", "download-web-page");
        row("mnuDonate", "donate");
        row("Label61", "home-page");
        row("lblCobrand", "co-brand");
        row("lblFullBrand", "fully-branded");
    }
    QTest::addRow("main Label2") << "main"
                                 << "Label2"
                                 << "fully-branded";
}

void TestMenusAndLabels::eachEntryAndLabelOpensItsPage() {
    QFETCH(QString, screen);
    QFETCH(QString, control);
    QFETCH(QString, key);
    ReadingScreen* window = this->screen(screen);
    // Cleared after the screen is reached, so the reading that got there is not counted and only
    // the two clicks below are recorded.
    fixture->desktop.openedAddresses.clear();
    // Snapshots that prove the clicks open a page and nothing more: no window shown or hidden, and
    // the entered number untouched.
    const QStringList visibleBefore = fixture->visibleWindows();
    const QString numberBefore = fixture->program->windows().main()->txtNumber->text();

    const auto click = [&] {
        // Menu entries are QActions found by object name; anything else must be a ClickableLabel
        // of that name, and the failure message names the missing control.
        if (auto* action = window->findChild<QAction*>(control)) {
            action->trigger();
        } else {
            auto* label = window->findChild<ClickableLabel*>(control);
            QVERIFY2(label, qPrintable(control));
            label->raise(); // the brand labels share one place: click the one asked for
            clickInWindow(label);
        }
    };
    // Clicked twice, so the same entry must open its page again and the expected list holds the
    // address twice.
    click();
    click();

    QCOMPARE(fixture->desktop.openedAddresses, QStringList({page(key), page(key)}));
    QVERIFY(fixture->desktop.messages.isEmpty());
    QCOMPARE(fixture->visibleWindows(), visibleBefore);
    QCOMPARE(fixture->program->windows().main()->txtNumber->text(), numberBefore);
}

void TestMenusAndLabels::menuBarsAreLaidOutAsPublished() {
    ReadingScreen* main = screen(QStringLiteral("main"));
    // File and Help come as unnamed submenu actions, Donate and Make Money Online as named actions
    // straight on the bar.
    QCOMPARE(entries(main->menuBar()->actions()), QStringList({": &File", ": &Help", "mnuDonate: &Donate",
                                                               "mnuMakeMoneyOnline: Make Money &Online"}));
    QCOMPARE(entries(main->mnuFile->actions()),
             QStringList({"mnuNext: &Find Out What is on My Mind?", "mnuExit: E&xit"}));
    QCOMPARE(
        entries(main->mnuHelp->actions()),
        QStringList({"mnuOnline: &Online Help", "mnuVisit: &Visit Us Online", "mnuHelp1: -",
                     "mnuUpdate: Check for Software &Update", "mnuHelp2: -", "mnuAbout: &About Software"}));

    ReadingScreen* result = screen(QStringLiteral("result"));
    QCOMPARE(entries(result->menuBar()->actions()), QStringList({": &File", ": &Help", "mnuDonate: &Donate",
                                                                 "mnuMakeMoneyOnline: Make Money &Online"}));
    // The result screen's File menu has Back in place of Find Out, its Help separators are named
    // mnuFileSep1 and mnuFileSep2, and its Update caption puts the accelerator on C instead of U.
    QCOMPARE(entries(result->mnuFile->actions()), QStringList({"mnuFileBack: &Back", "mnuExit: E&xit"}));
    QCOMPARE(entries(result->mnuHelp->actions()),
             QStringList({"mnuOnline: &Online Help", "mnuVisit: &Visit Us Online", "mnuFileSep1: -",
                          "mnuUpdate: &Check for Software Update", "mnuFileSep2: -",
                          "mnuAbout: &About Software"}));

    // Donate acts from the bar itself: it has no submenu to drop down.
    QVERIFY(main->mnuDonate->menu() == nullptr);
    QCOMPARE(main->mnuFile->title(), QStringLiteral("&File"));
    QCOMPARE(main->mnuHelp->title(), QStringLiteral("&Help"));
}

void TestMenusAndLabels::makeMoneyOnlineIsSwitchedOff() {
    for (const QString& which : {QStringLiteral("main"), QStringLiteral("result")}) {
        ReadingScreen* window = screen(which);
        // Shown but disabled, so triggering it on each screen must open nothing.
        QVERIFY(window->mnuMakeMoneyOnline->isVisible());
        QVERIFY(!window->mnuMakeMoneyOnline->isEnabled());
        window->mnuMakeMoneyOnline->trigger();
    }
    QVERIFY(fixture->desktop.openedAddresses.isEmpty());
}

void TestMenusAndLabels::fileFindOutChecksTheEntryAsTheButtonDoes() {
    frmMain* main = fixture->program->windows().main();
    // Menu and button each check the entry twice, first empty and then with four digits, so the
    // four messages come in pairs in that order.
    main->mnuNext->trigger();
    main->cmdNext->click();
    main->txtNumber->setText(QStringLiteral("1234"));
    main->mnuNext->trigger();
    main->cmdNext->click();
    QCOMPARE(fixture->desktop.messageTexts(),
             QStringList({"Please Enter Number !", "Please Enter Number !", "Please Enter A 9 Digit Number!",
                          "Please Enter A 9 Digit Number!"}));
    // After the refusals focus sits on the entry and no other window has appeared.
    QCOMPARE(main->focusWidget(), main->txtNumber);
    QCOMPARE(fixture->visibleWindows(), QStringList{QStringLiteral("frmMain")});
}

void TestMenusAndLabels::frontBrandLabelTakesTheClick() {
    // As the screens make them, the full-branding offer lies in front on the main screen and the co-branding
    // offer on the result screen; a click in the bottom area opens the page of the one in front.
    ReadingScreen* main = screen(QStringLiteral("main"));
    // This click aims at the co-brand label, but the full-brand label in front on the main screen
    // takes it, hence fully-branded first; on the result screen the reverse holds, twice.
    clickInWindow(main->lblCobrand);
    ReadingScreen* result = screen(QStringLiteral("result"));
    clickInWindow(result->lblFullBrand);
    clickInWindow(result->lblFullBrand);
    QCOMPARE(fixture->desktop.openedAddresses,
             QStringList({page("fully-branded"), page("co-brand"), page("co-brand")}));
}

void TestMenusAndLabels::labelsLookAsDesigned() {
    ReadingScreen* main = screen(QStringLiteral("main"));
    QCOMPARE(main->lblCobrand->text(),
             QStringLiteral(
                 "Co-brand this software for your site.  Increase loyalty and traffic to your site. Put "
                 "your site's name &  link here. See \"Help\" for details.    Click Here for more info "
                 "on co-branding."));
    QCOMPARE(
        main->lblFullBrand->text(),
        QStringLiteral("Home Business Opportunity. Start your own Internet business and make money online. "
                       "Get this software fully branded for your website. Click here for more details."));
    // Only the part of the base address after its first seven characters has to appear in the
    // label's text.
    QVERIFY(main->Label61->text().contains(QStringLiteral(NUMIVEX_BASE_ADDRESS).mid(7)));
    auto* blurb = main->findChild<ClickableLabel*>(QStringLiteral("Label2"));
    QCOMPARE(blurb->text(), QStringLiteral("Know what is on your mind. Numivex can help you reorganize your "
                                           "thoughts and help you find a solution."));
    // Label2 is a ClickableLabel but looks like plain text: no underline and the arrow cursor,
    // unlike the three links checked next.
    QVERIFY(!blurb->font().underline());
    QCOMPARE(blurb->cursor().shape(), Qt::ArrowCursor);
    for (const ClickableLabel* link : {main->Label61, main->lblCobrand, main->lblFullBrand}) {
        QVERIFY(link->font().underline());
        QVERIFY(link->font().bold());
        QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
        // Links take no keyboard focus, so only the mouse reaches them.
        QCOMPARE(link->focusPolicy(), Qt::NoFocus);
    }
    QCOMPARE(main->lblCobrand->palette().color(QPalette::Window), QColor(0, 64, 64));
    QVERIFY(main->lblCobrand->autoFillBackground());
    // Both brand labels fill the same rectangle, which is why stacking order decides which one a
    // click reaches.
    QCOMPARE(main->lblCobrand->geometry(), main->lblFullBrand->geometry());
}

QTEST_MAIN(TestMenusAndLabels)
#include "tst_menus_and_labels.moc"
