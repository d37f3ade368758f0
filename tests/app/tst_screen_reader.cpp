/*
 * Checks through Qt's accessibility interfaces what a screen reader meets on the program's windows
 * and message boxes. Each test gets a fresh ProgramFixture from init, brings a screen up through
 * it, walks that window's accessible tree with accessibleTree, and compares roles, names, states,
 * descriptions and actions against the rows of its _data slot. A modal window blocks inside the
 * call that opens it, so a test that opens one first queues readModal or a lambda on a zero-delay
 * timer. That code runs inside the modal's own event loop, records what it sees and closes the
 * window so the blocked call returns. Link tests clear the fixture desktop's recorded addresses
 * and events first, then count what one act adds.
 */
#include "ProgramFixture.h"
#include "app/WindowRegistry.h"
#include "kit/ClickableLabel.h"
#include "kit/FocusRing.h"
#include "kit/Look.h"
#include "platform/QtDesktop.h"
#include "referral/ExitScreenTexts.h"
#include "referral/frmNagScreen2.h"
#include "screens/PromotionTexts.h"
#include "screens/frmMain.h"
#include "web/PageCatalogue.h"
#include "web/PublisherSite.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace numivex;
using namespace numivex::testing;

namespace {

// The base address macro must be a string literal, because it is joined to the fixed path at
// compile time; the key goes after "page=", so page("co-brand") ends in "?page=co-brand".
QString page(const char* key) {
    return QStringLiteral(NUMIVEX_BASE_ADDRESS "/numivex-free/ssd.php?page=") + key;
}

// Roles a user acts on: each needs a name that says what it is.
bool isInteractiveRole(QAccessible::Role role) {
    // Graphic is not listed here, so the exit screen's icon row can only be found because its
    // widget takes the focus (see takesTheFocus).
    switch (role) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::EditableText:
    case QAccessible::MenuItem:
    case QAccessible::Link:
    case QAccessible::ComboBox:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::ScrollBar:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
        return true;
    default:
        return false;
    }
}

// Returns false when the interface has no QObject or its object is not a widget. Windows are left
// out, so a top-level window that accepts the focus is not counted as one of its own controls.
bool takesTheFocus(const QAccessibleInterface& node) {
    const auto* widget = qobject_cast<const QWidget*>(node.object());
    return widget && !widget->isWindow() && widget->focusPolicy() != Qt::NoFocus;
}

// Every interface below a window, the window's own first.
void collect(QAccessibleInterface* node, QList<QAccessibleInterface*>& all) {
    // Children with no interface are skipped rather than dereferenced, so one gap does not end the
    // walk.
    if (!node)
        return;
    // Parent before children, children in index order: this depth-first order is the "tree order"
    // the helpers below report in.
    all.append(node);
    for (int i = 0; i < node->childCount(); ++i)
        collect(node->child(i), all);
}

// An empty list comes back when the window itself has no interface.
QList<QAccessibleInterface*> accessibleTree(QWidget* window) {
    QList<QAccessibleInterface*> all;
    collect(QAccessible::queryAccessibleInterface(window), all);
    return all;
}

// Used only for failure messages. An object with no name gives a leading space before its class
// name, and the role is printed as its integer value.
QString describe(QAccessibleInterface* node) {
    const QObject* object = node->object();
    return QStringLiteral("%1 (role %2)")
        .arg(object ? object->objectName() + QLatin1Char(' ') + object->metaObject()->className()
                    : QStringLiteral("?"))
        .arg(int(node->role()));
}

// The interactive controls of a window as "role: name", in tree order.
QStringList namedControls(QWidget* window, QStringList& unnamed) {
    QStringList controls;
    for (QAccessibleInterface* node : accessibleTree(window)) {
        // A node is a control if its role is interactive or its widget takes the focus, so a
        // focusable label or image counts as well.
        if (!isInteractiveRole(node->role()) && !takesTheFocus(*node))
            continue;
        // Trimmed, so a name of only spaces counts as missing.
        const QString name = node->text(QAccessible::Name).trimmed();
        if (name.isEmpty())
            unnamed.append(describe(node));
        // Unnamed controls are still listed, with nothing after the colon, so a comparison of the
        // list also shows them.
        controls.append(QStringLiteral("%1: %2").arg(int(node->role())).arg(name));
    }
    return controls;
}

// What a screen reader finds on the modal window open now. The window is closed after the reading,
// whatever it finds, so that it never stays open to block the test.
struct ModalReading {
    // From the window's meta-object, so it includes the namespace, as in "numivex::frmAbout".
    QString className;
    bool messageBox = false;
    // Left as NoRole, with every string empty, when no modal window was open.
    QAccessible::Role role = QAccessible::NoRole;
    bool modal = false;
    QString name;
    QString value;
    QStringList controls;
    QStringList unnamed;
    // What each push button says after its name and role (Where Am I on it).
    QStringList buttonDescriptions;
};

// A caller that queued this when no modal window appeared gets the default reading, and its checks
// on className or role then fail.
ModalReading readModal() {
    ModalReading reading;
    QWidget* window = QApplication::activeModalWidget();
    if (!window)
        return reading;
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(window);
    reading.className = QLatin1String(window->metaObject()->className());
    // qobject_cast also accepts subclasses of QMessageBox.
    reading.messageBox = qobject_cast<QMessageBox*>(window) != nullptr;
    reading.role = node->role();
    reading.modal = node->state().modal;
    reading.name = node->text(QAccessible::Name);
    reading.value = node->text(QAccessible::Value);
    reading.controls = namedControls(window, reading.unnamed);
    // One description per push button, in tree order, so a box with two buttons gives two entries.
    for (QAccessibleInterface* control : accessibleTree(window))
        if (control->role() == QAccessible::PushButton)
            reading.buttonDescriptions.append(control->text(QAccessible::Description));
    // Closed only after every read, because the interfaces belong to the window's widgets. Closing
    // also ends the modal loop, which lets the opening call return.
    window->close();
    return reading;
}

} // namespace

// What a screen reader finds on every window: windows named by their title, every control named, the
// clickable labels as links that act as a click does, and only what is seen reported as showing.
class TestScreenReader : public QObject {
    Q_OBJECT
private slots:
    // Each test starts with a new fixture, so no window or state carries over from the test
    // before.
    void init();
    void cleanup();

    void windowsAreFramesOrDialogsNamedByTheirTitle_data();
    void windowsAreFramesOrDialogsNamedByTheirTitle();
    void everyInteractiveControlHasAName_data();
    void everyInteractiveControlHasAName();
    void clickableLabelsAreLinksThatActAsAClick_data();
    void clickableLabelsAreLinksThatActAsAClick();
    void onlyTheOfferInFrontIsShowing_data();
    void onlyTheOfferInFrontIsShowing();
    void aboutScreenIsModalWhileOpen();
    void messageBoxesAreModalWithNamedButtons_data();
    void messageBoxesAreModalWithNamedButtons();
    void messageBoxesShowTheFocusRingOnTheirButtons();
    void theSiteCheckBoxIsALinkThatSaysItWasFollowed();
    void theAboutScreenReadsItsLinksAsItOpens();
    void reviewFindsTheHeadingsAndNoStrayFrame();

private:
    // Owned here. reviewFindsTheHeadingsAndNoStrayFrame replaces it in the middle of the test.
    std::unique_ptr<ProgramFixture> fixture;
};

void TestScreenReader::init() {
    fixture = std::make_unique<ProgramFixture>();
}

void TestScreenReader::cleanup() {
    fixture.reset();
}

// Roles are stored as int columns and compared as ints. Only the about screen is expected to be a
// dialog.
void TestScreenReader::windowsAreFramesOrDialogsNamedByTheirTitle_data() {
    QTest::addColumn<QString>("screen");
    QTest::addColumn<int>("role");
    QTest::newRow("main") << "main" << int(QAccessible::Window);
    QTest::newRow("result") << "result" << int(QAccessible::Window);
    QTest::newRow("about") << "about" << int(QAccessible::Dialog);
    QTest::newRow("exit") << "exit" << int(QAccessible::Window);
}

void TestScreenReader::windowsAreFramesOrDialogsNamedByTheirTitle() {
    QFETCH(QString, screen);
    QFETCH(int, role);
    fixture->startQuietly();
    QWidget* window = fixture->bringUp(screen);
    QAccessibleInterface* top = QAccessible::queryAccessibleInterface(window);
    QVERIFY(top);
    QCOMPARE(int(top->role()), role);
    QCOMPARE(top->text(QAccessible::Name), QStringLiteral("Numivex v1.10"));
    // The invisible flag must be off, so the window is shown while it is read.
    QVERIFY(!top->state().invisible);
}

void TestScreenReader::everyInteractiveControlHasAName_data() {
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QStringList>("controls");
    // Same "role: name" format as namedControls, so rows compare as plain strings; PushButton is
    // 0x2B, so entry(PushButton, "Exit") gives "43: Exit".
    const auto entry = [](QAccessible::Role role, const QString& name) {
        return QStringLiteral("%1: %2").arg(int(role)).arg(name);
    };
    // The main and result screens share this menu and differ only in their first File entry.
    const auto menuBar = [&](const char* firstFileEntry) {
        return QStringList{
            entry(QAccessible::MenuItem, QStringLiteral("File")),
            entry(QAccessible::MenuItem, QLatin1String(firstFileEntry)),
            entry(QAccessible::MenuItem, QStringLiteral("Exit")),
            entry(QAccessible::MenuItem, QStringLiteral("Help")),
            entry(QAccessible::MenuItem, QStringLiteral("Online Help")),
            entry(QAccessible::MenuItem, QStringLiteral("Visit Us Online")),
            entry(QAccessible::MenuItem, QStringLiteral("Check for Software Update")),
            entry(QAccessible::MenuItem, QStringLiteral("About Software")),
            entry(QAccessible::MenuItem, QStringLiteral("Donate")),
            entry(QAccessible::MenuItem, QStringLiteral("Make Money Online")),
        };
    };
    // The co-branding caption is expected with its access-key markers removed, as a screen reader
    // would say it.
    const QStringList promotionLinks{
        entry(QAccessible::Link, promotion::bannerText()),
        entry(QAccessible::Link, look::withoutAccessKeys(promotion::CoBrandCaption)),
        entry(QAccessible::Link, promotion::FullBrandText),
    };

    // The start-up window must show no control at all, named or unnamed.
    QTest::newRow("start-up window") << "startup" << QStringList{};
    QTest::newRow("main") << "main"
                          << promotionLinks + menuBar("Find Out What is on My Mind?") +
                                 QStringList{
                                     entry(QAccessible::Link, promotion::ProductBlurb),
                                     entry(QAccessible::EditableText, QStringLiteral("Nine-digit number")),
                                     entry(QAccessible::PushButton,
                                           QStringLiteral("Find Out What is on My Mind?")),
                                     entry(QAccessible::PushButton, QStringLiteral("Exit")),
                                 };
    QTest::newRow("result") << "result"
                            << promotionLinks + menuBar("Back") +
                                   QStringList{
                                       entry(QAccessible::PushButton, QStringLiteral("Exit")),
                                       entry(QAccessible::PushButton, QStringLiteral("Back")),
                                   };
    QTest::newRow("about") << "about"
                           << QStringList{
                                  entry(QAccessible::Link,
                                        QStringLiteral("Click here to visit ") + PageAddress::siteName()),
                                  entry(QAccessible::Link, QStringLiteral("Click here for more details")),
                                  entry(QAccessible::PushButton, QStringLiteral("OK")),
                              };
    QTest::newRow("exit") << "exit"
                          << QStringList{
                                 entry(QAccessible::Graphic, QStringLiteral("Numivex icon")),
                                 entry(QAccessible::Link, exitscreen::visitSiteCaption()),
                                 entry(QAccessible::PushButton, QStringLiteral("Exit")),
                                 entry(QAccessible::EditableText, QStringLiteral("Your Name")),
                                 entry(QAccessible::EditableText, QStringLiteral("Your Email Address")),
                                 entry(QAccessible::EditableText, QStringLiteral("Friend's Name")),
                                 entry(QAccessible::EditableText, QStringLiteral("Friend's Email Address")),
                                 entry(QAccessible::EditableText, QStringLiteral("Your Message")),
                                 entry(QAccessible::ScrollBar, QStringLiteral("Your Message scroll bar")),
                                 entry(QAccessible::ScrollBar,
                                       QStringLiteral("Your Message horizontal scroll bar")),
                                 entry(QAccessible::PushButton, QStringLiteral("Refer A Friend Now")),
                                 entry(QAccessible::Link, exitscreen::FamilyLink),
                             };
}

// Unnamed controls are checked first, so a failure lists them by object and class. Both lists are
// then sorted, so only the set of controls matters, not their order.
void TestScreenReader::everyInteractiveControlHasAName() {
    QFETCH(QString, screen);
    QFETCH(QStringList, controls);
    fixture->startQuietly();
    QWidget* window =
        screen == QLatin1String("startup") ? fixture->program->startupWindow() : fixture->bringUp(screen);
    QStringList unnamed;
    QStringList found = namedControls(window, unnamed);
    QVERIFY2(unnamed.isEmpty(), qPrintable(QStringLiteral("unnamed: ") + unnamed.join(QStringLiteral(", "))));
    found.sort();
    controls.sort();
    QCOMPARE(found, controls);
}

void TestScreenReader::clickableLabelsAreLinksThatActAsAClick_data() {
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("address");
    // Label names are the widgets' object names as they stand. Two different labels may open the
    // same page.
    QTest::newRow("main, banner") << "main"
                                  << "Label61" << page("home-page");
    QTest::newRow("main, blurb") << "main"
                                 << "Label2" << page("fully-branded");
    QTest::newRow("main, co-branding offer") << "main"
                                             << "lblCobrand" << page("co-brand");
    QTest::newRow("main, full-branding offer") << "main"
                                               << "lblFullBrand" << page("fully-branded");
    QTest::newRow("result, banner") << "result"
                                    << "Label61" << page("home-page");
    QTest::newRow("result, co-branding offer") << "result"
                                               << "lblCobrand" << page("co-brand");
    QTest::newRow("result, full-branding offer") << "result"
                                                 << "lblFullBrand" << page("fully-branded");
    QTest::newRow("about, home page") << "about"
                                      << "lblHomePage" << page("home-page");
    QTest::newRow("about, details") << "about"
                                    << "Label5" << page("fully-branded");
    QTest::newRow("exit, family page") << "exit"
                                       << "lblGoToHome" << page("vellumorsoftwares");
}

void TestScreenReader::clickableLabelsAreLinksThatActAsAClick() {
    QFETCH(QString, screen);
    QFETCH(QString, label);
    QFETCH(QString, address);
    fixture->startQuietly();
    QWidget* window = fixture->bringUp(screen);
    auto* link = window->findChild<ClickableLabel*>(label);
    QVERIFY(link);
    // Cleared after the screen is up, so the checks below count only the two acts made here.
    fixture->desktop.events.clear();
    fixture->desktop.openedAddresses.clear();

    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(link);
    QVERIFY(node);
    QCOMPARE(node->role(), QAccessible::Link);
    QCOMPARE(node->text(QAccessible::Name), link->text());
    // Out of the Tab chain, as the screens lay it down.
    QCOMPARE(link->focusPolicy(), Qt::NoFocus);
    QVERIFY(!node->state().focusable);
    QAccessibleActionInterface* actions = node->actionInterface();
    QVERIFY(actions);
    QVERIFY(!actions->actionNames().isEmpty());
    // The test requires press to be the first action listed, not just present.
    QCOMPARE(actions->actionNames().first(), QAccessibleActionInterface::pressAction());

    // One press through the action interface, then one real mouse click. Each must open the page
    // once, so two equal addresses and two events are expected.
    actions->doAction(QAccessibleActionInterface::pressAction());
    QTest::mouseClick(link, Qt::LeftButton);

    QCOMPARE(fixture->desktop.openedAddresses, QStringList({address, address}));
    QCOMPARE(fixture->desktop.events.size(), 2);
    // Following a link leaves its screen open.
    QVERIFY(window->isVisible());
}

void TestScreenReader::onlyTheOfferInFrontIsShowing_data() {
    QTest::addColumn<QString>("screen");
    QTest::addColumn<float>("draw");
    QTest::addColumn<QString>("front");
    QTest::addColumn<QString>("covered");
    // The draw handed to the desktop picks which offer is raised: 0.0 here brings the co-branding
    // offer up, 0.2 and 0.99 leave the full-branding one in front.
    QTest::newRow("main, draw brings the co-branding offer up") << "main" << 0.0f << "lblCobrand"
                                                                << "lblFullBrand";
    QTest::newRow("main, draw brings the full-branding offer up") << "main" << 0.2f << "lblFullBrand"
                                                                  << "lblCobrand";
    QTest::newRow("main, draw leaves the order") << "main" << 0.99f << "lblFullBrand"
                                                 << "lblCobrand";
    QTest::newRow("result") << "result" << 0.0f << "lblCobrand"
                            << "lblFullBrand";
}

void TestScreenReader::onlyTheOfferInFrontIsShowing() {
    QFETCH(QString, screen);
    QFETCH(float, draw);
    QFETCH(QString, front);
    QFETCH(QString, covered);
    // Set before startQuietly, so the draw is waiting when the screen is built.
    fixture->desktop.draws = {draw};
    fixture->startQuietly();
    QWidget* window = fixture->bringUp(screen);
    const auto state = [window](const QString& name) {
        return QAccessible::queryAccessibleInterface(window->findChild<ClickableLabel*>(name))->state();
    };
    QVERIFY(!state(front).invisible);
    QVERIFY(!state(front).offscreen);
    // The covered label is still visible as a widget, so only the offscreen flag marks it as
    // hidden behind the other one.
    QVERIFY(state(covered).offscreen);

    // The same when the other one comes to the front later.
    window->findChild<ClickableLabel*>(covered)->raise();
    QVERIFY(state(front).offscreen);
    QVERIFY(!state(covered).offscreen);
    QVERIFY(!state(covered).invisible);
}

void TestScreenReader::aboutScreenIsModalWhileOpen() {
    fixture->startQuietly();
    frmMain* main = fixture->program->windows().main();
    // The main window must not itself report modal, so the flag checked later belongs to the about
    // screen alone.
    QVERIFY(!QAccessible::queryAccessibleInterface(main)->state().modal);
    ModalReading reading;
    // Queued before the trigger, because trigger() opens the about screen modally and returns only
    // after readModal closes it. The timer fires inside that screen's event loop.
    QTimer::singleShot(0, this, [&reading] { reading = readModal(); });
    main->mnuAbout->trigger();
    QCOMPARE(reading.className, QStringLiteral("numivex::frmAbout"));
    QCOMPARE(reading.role, QAccessible::Dialog);
    QVERIFY(reading.modal);
}

void TestScreenReader::messageBoxesAreModalWithNamedButtons_data() {
    QTest::addColumn<int>("buttons");
    QTest::addColumn<QStringList>("names");
    // Buttons are stored as int and cast back to MessageButtons in the test.
    QTest::newRow("OK") << int(MessageButtons::Ok) << QStringList{QStringLiteral("OK")};
    QTest::newRow("Yes and No") << int(MessageButtons::YesNo)
                                << QStringList{QStringLiteral("Yes"), QStringLiteral("No")};
}

void TestScreenReader::messageBoxesAreModalWithNamedButtons() {
    QFETCH(int, buttons);
    QFETCH(QStringList, names);
    // The real message boxes, as the program shows them.
    QtDesktop desktop(QStringList{}); // no instance check: the test never asks for one
    // Uses the fixture's settings but its own desktop and Program, so the box goes through
    // QtDesktop's message path.
    Program program(desktop, fixture->settings);
    ModalReading reading;
    // Same timer pattern as the about test: the box blocks message() until readModal closes it.
    QTimer::singleShot(0, this, [&reading] { reading = readModal(); });
    program.message(QStringLiteral("Please Enter Number !"), MessageIcon::Information,
                    MessageButtons(buttons));

    // A message box of the toolkit's (a class of our own made from it), told as an alert by our interface.
    QVERIFY2(reading.messageBox, qPrintable(reading.className));
    QCOMPARE(reading.role, QAccessible::AlertMessage);
    QVERIFY(reading.modal);
    QCOMPARE(reading.name, QStringLiteral("Numivex"));
    QCOMPARE(reading.value, QStringLiteral("Please Enter Number !"));
    QVERIFY2(reading.unnamed.isEmpty(), qPrintable(reading.unnamed.join(QStringLiteral(", "))));
    QStringList wanted;
    for (const QString& name : names)
        wanted.append(QStringLiteral("%1: %2").arg(int(QAccessible::PushButton)).arg(name));
    // The buttons; the message's own text may take the focus too, so that it can be selected and copied.
    QStringList found;
    // Only push-button entries are kept, because the message text may also show up as a focusable
    // control.
    for (const QString& control : reading.controls)
        if (control.startsWith(QStringLiteral("%1: ").arg(int(QAccessible::PushButton))))
            found.append(control);
    found.sort();
    wanted.sort();
    QCOMPARE(found, wanted);
    // Where Am I on any button says the question again.
    QCOMPARE(reading.buttonDescriptions, QStringList(names.size(), QStringLiteral("Please Enter Number !")));
}

// The focused button of a message box has the same two-tone ring as the screens' controls.
void TestScreenReader::messageBoxesShowTheFocusRingOnTheirButtons() {
    QtDesktop desktop(QStringList{});
    desktop.prepareMessageBoxesWith(showKeyboardFocus);
    QRect ring;
    QRect button;
    // The QTRY macros spin the event loop inside the box until the focus and the ring have been
    // placed. ring and button are captured by reference and filled before the box closes.
    QTimer::singleShot(0, this, [&] {
        QWidget* box = QApplication::activeModalWidget();
        QVERIFY(box);
        QTRY_VERIFY(box->focusWidget());
        auto* drawn = box->findChild<QWidget*>(QStringLiteral("focusRing"));
        QVERIFY(drawn);
        QTRY_VERIFY(drawn->isVisible());
        ring = drawn->geometry();
        // The focused button's rectangle in the box's coordinates, from its top-left corner mapped
        // into the box.
        button = QRect(box->focusWidget()->mapTo(box, QPoint(0, 0)), box->focusWidget()->size());
        box->close();
    });
    desktop.showMessage(QStringLiteral("Please Enter Number !"), MessageIcon::Information, MessageButtons::Ok,
                        QStringLiteral("Numivex"));
    // A non-empty rectangle shows the lambda ran to the end.
    QVERIFY(!button.isEmpty());
    // The ring is 4 pixels larger on every side: a button at (10, 20) sized 80 x 30 expects a ring
    // at (6, 16) sized 88 x 38.
    QCOMPARE(ring, button.adjusted(-4, -4, 4, 4));
}

// The check box that opens the site acts as a link: screen readers meet it as one, named by its caption, and
// hear that it was followed (it unticks itself at once, so its own state says nothing).
void TestScreenReader::theSiteCheckBoxIsALinkThatSaysItWasFollowed() {
    fixture->startQuietly();
    // The exit screen is cast without a check, so bringUp("exit") must return a frmNagScreen2.
    auto* screen = static_cast<frmNagScreen2*>(fixture->bringUp(QStringLiteral("exit")));
    fixture->desktop.openedAddresses.clear();
    // The focus is given first, as a Tab would give it, because the notice goes with the focus.
    screen->Check1->setFocus(Qt::TabFocusReason);
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(screen->Check1);
    QCOMPARE(node->role(), QAccessible::Link);
    QCOMPARE(node->text(QAccessible::Name), exitscreen::visitSiteCaption());
    const SpokenNotice* notice = screen->Check1->notice();
    // queryAccessibleInterface takes a non-const QObject pointer, hence the cast.
    QAccessibleInterface* said = QAccessible::queryAccessibleInterface(const_cast<SpokenNotice*>(notice));
    QCOMPARE(said->role(), QAccessible::Notification);
    // Before any activation the notice is hidden.
    QVERIFY(!notice->isVisible());

    // Space toggles the check box once, which must open the home page exactly once and leave the
    // box unticked.
    QTest::keyClick(screen->Check1, Qt::Key_Space);
    QCOMPARE(fixture->desktop.openedAddresses, QStringList{page("home-page")});
    QVERIFY(!screen->Check1->isChecked());
    const QString followed = QStringLiteral("Opening %1 in your web browser.").arg(PageAddress::siteName());
    QVERIFY(notice->isVisible());
    QCOMPARE(said->text(QAccessible::Name), followed);
    // Visible, so a screen reader announces it, but zero-sized, so it takes no room on screen.
    QVERIFY(notice->size().isEmpty());
    // The action a screen reader runs does the same, and the notice appears anew.
    EventCounter shown(const_cast<SpokenNotice*>(notice), QEvent::Show);
    node->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(fixture->desktop.openedAddresses.size(), 2);
    QCOMPARE(shown.count, 1);
    // It goes with the focus.
    screen->cmdClose->setFocus(Qt::TabFocusReason);
    QVERIFY(!notice->isVisible());
}

// A screen reader reads a dialog's plain labels as it opens, but not its links: they are read with OK, the
// control that holds the keyboard, after its name.
void TestScreenReader::theAboutScreenReadsItsLinksAsItOpens() {
    fixture->startQuietly();
    QWidget* about = fixture->bringUp(QStringLiteral("about"));
    // The description is read from the control that holds the focus when the screen opens, which
    // must be the OK button.
    QCOMPARE(about->focusWidget()->objectName(), QStringLiteral("cmdOK"));
    const QString description =
        QAccessible::queryAccessibleInterface(about->focusWidget())->text(QAccessible::Description);
    QVERIFY2(description.contains(QStringLiteral("Click here to visit ") + PageAddress::siteName()),
             qPrintable(description));
    QVERIFY2(description.contains(QStringLiteral("Click here for more details")), qPrintable(description));
}

// A screen reader's review reads the text of what lies in a group box, not the group's name: the exit
// screen's two headings are labels of their own, lying on the titles. Nothing reads as a bare "frame".
void TestScreenReader::reviewFindsTheHeadingsAndNoStrayFrame() {
    fixture->startQuietly();
    // Each screen is checked on its own fresh program; the fixture is rebuilt at the end of every
    // pass.
    for (const QString& screen : {QStringLiteral("exit"), QStringLiteral("about")}) {
        QWidget* window = fixture->bringUp(screen);
        QStringList texts;
        for (QAccessibleInterface* node : accessibleTree(window)) {
            // No node anywhere may have the Border role, which a screen reader would read as a
            // bare frame.
            QVERIFY2(node->role() != QAccessible::Border, qPrintable(describe(node)));
            if (node->role() == QAccessible::StaticText)
                texts.append(node->text(QAccessible::Name));
        }
        if (screen == QLatin1String("exit")) {
            QVERIFY2(texts.contains(QStringLiteral("Refer A Friend")),
                     qPrintable(texts.join(QLatin1Char('|'))));
            // The second heading is compared with the caption constant rather than with fixed
            // text.
            QVERIFY(texts.contains(exitscreen::FamilyFrameCaption));
            // Each lies on its group's title, inside the group.
            for (const char* name : {"Frame2Heading", "Frame6Heading"}) {
                auto* heading = window->findChild<QWidget*>(QLatin1String(name));
                QVERIFY(heading);
                // Each heading sits inside its group box and starts within 12 pixels of the top,
                // which is where the group's title is drawn.
                QVERIFY(heading->parentWidget()->rect().contains(heading->geometry()));
                QVERIFY(heading->geometry().top() < 12);
            }
        }
        // Rebuilt and started again, so the next screen starts from a fresh program and cleanup
        // gets a started fixture after the last pass.
        fixture.reset();
        fixture = std::make_unique<ProgramFixture>();
        fixture->startQuietly();
    }
}

// Creates the QApplication the widgets need and runs the slots. The moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestScreenReader)
#include "tst_screen_reader.moc"
