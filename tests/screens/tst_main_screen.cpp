/*
 * Exercises the main screen, where a nine-digit number is entered and Find Out shows the reading.
 * Each case starts a fresh program through ProgramFixture and reads results from the messages and
 * opened addresses the fixture's desktop records and from its list of visible windows. The cases
 * go from the bottom up: the key filter called directly with raw codes, then keys and input-method
 * text delivered to the number box, then the entry check, the ways of running Find Out, the result
 * screen it shows and the layout. A refused character shows the single message held in
 * OnlyNumbers, whichever path it came by.
 */
#include "ProgramFixture.h"
#include "X11Keys.h"
#include "app/WindowRegistry.h"
#include "screens/frmDisplay.h"
#include "screens/frmMain.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace numivex;
using namespace numivex::testing;

namespace {

// The one message the key filter and the content check both show; comparing against one constant
// keeps every case in step with it.
const QString OnlyNumbers = QStringLiteral("Please Enter Only Numbers");

} // namespace

class TestMainScreen : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void keyFilterAcceptsOrRefusesEachCode_data();
    void keyFilterAcceptsOrRefusesEachCode();
    void typedKeysReachTheBoxThroughTheFilter_data();
    void typedKeysReachTheBoxThroughTheFilter();
    void composedCharactersPassTheFilter_data();
    void composedCharactersPassTheFilter();
    void boxHoldsAtMostNineCharacters();

    void entryCheckRefusesShortEntries_data();
    void entryCheckRefusesShortEntries();
    void enterEscAndFileEntryRunFindOut_data();
    void enterEscAndFileEntryRunFindOut();

    void findOutShowsOnlyTheResultScreen_data();
    void findOutShowsOnlyTheResultScreen();
    void entriesWithoutNineDigitsAreRefused_data();
    void entriesWithoutNineDigitsAreRefused();

    void screenIsLaidOutAsDesigned();

private:
    // Shortcut to the main screen the fixture loaded at start; it stays the same object for the
    // whole case.
    frmMain* main() { return fixture->program->windows().main(); }
    std::unique_ptr<ProgramFixture> fixture;
};

void TestMainScreen::init() {
    fixture = std::make_unique<ProgramFixture>();
    fixture->startQuietly();
}

void TestMainScreen::cleanup() {
    fixture.reset();
}

void TestMainScreen::keyFilterAcceptsOrRefusesEachCode_data() {
    // The filter takes 16-bit codes, so the rows include both ends of that range and negative
    // values. Among the rows, only 0, 1, 3, 8, 9, 13, 32 and 48 to 57 are accepted.
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("0") << 0 << true;
    QTest::newRow("Ctrl+A 1") << 1 << true;
    QTest::newRow("Ctrl+C 3") << 3 << true;
    QTest::newRow("Backspace 8") << 8 << true;
    QTest::newRow("Tab 9") << 9 << true;
    QTest::newRow("10") << 10 << false;
    QTest::newRow("12") << 12 << false;
    QTest::newRow("Enter 13") << 13 << true;
    QTest::newRow("14") << 14 << false;
    QTest::newRow("Ctrl+V 22") << 22 << false;
    QTest::newRow("Ctrl+X 24") << 24 << false;
    QTest::newRow("Ctrl+Z 26") << 26 << false;
    QTest::newRow("31") << 31 << false;
    QTest::newRow("space 32") << 32 << true;
    QTest::newRow("! 33") << 33 << false;
    QTest::newRow("+ 43") << 43 << false;
    QTest::newRow("- 45") << 45 << false;
    QTest::newRow(". 46") << 46 << false;
    QTest::newRow("/ 47") << 47 << false;
    QTest::newRow("0 48") << 48 << true;
    QTest::newRow("5 53") << 53 << true;
    QTest::newRow("9 57") << 57 << true;
    QTest::newRow(": 58") << 58 << false;
    QTest::newRow("A 65") << 65 << false;
    QTest::newRow("a 97") << 97 << false;
    QTest::newRow("DEL 127") << 127 << false;
    // 0xFF11 - 0x10000 is -239, which as a 16-bit value has the same bits as the full-width digit
    // one; it is refused like any other character that is not an ASCII digit.
    QTest::newRow("full-width one") << 0xFF11 - 0x10000 << false;
    QTest::newRow("32767") << 32767 << false;
    QTest::newRow("-1") << -1 << false;
    QTest::newRow("-32768") << -32768 << false;
}

void TestMainScreen::keyFilterAcceptsOrRefusesEachCode() {
    QFETCH(int, code);
    QFETCH(bool, accepted);
    // The filter takes its code by reference and clears it to refuse a key, so the value it leaves
    // behind shows its verdict.
    auto filtered = static_cast<std::int16_t>(code);
    main()->txtNumber_KeyPress(filtered);
    if (accepted) {
        // An accepted code comes back unchanged and no message is shown.
        QCOMPARE(int(filtered), code);
        QVERIFY(fixture->desktop.messages.isEmpty());
    } else {
        // A refused code comes back as 0 and exactly one message is shown.
        QCOMPARE(int(filtered), 0);
        QCOMPARE(fixture->desktop.messages.size(), 1);
        verifyMessage(fixture->desktop.messages.first(), OnlyNumbers);
    }
}

void TestMainScreen::typedKeysReachTheBoxThroughTheFilter_data() {
    QTest::addColumn<QString>("before");
    // A caret of -1 selects the whole entry, so the copy and cut rows act on all of "12" or
    // "12345".
    QTest::addColumn<int>("caret"); // -1: the whole entry selected
    QTest::addColumn<X11Key>("key");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("caretAfter");
    QTest::addColumn<bool>("refused");
    const auto shift = Qt::ShiftModifier;
    // Each row gives the text and caret before the key, then the text, caret and refusal expected
    // after it; a refused key leaves both text and caret as they were.
    QTest::newRow("digit") << "12" << 2 << typed('3') << "123" << 3 << false;
    QTest::newRow("letter") << "12" << 2 << typed('a') << "12" << 2 << true;
    QTest::newRow("plus") << "12" << 2 << typed('+') << "12" << 2 << true;
    QTest::newRow("full stop") << "12" << 2 << typed('.') << "12" << 2 << true;
    QTest::newRow("space") << "12" << 2 << Space << "12 " << 3 << false;
    QTest::newRow("backspace") << "12" << 2 << Backspace << "1" << 1 << false;
    // Copying leaves the text as it is; with the whole entry selected the caret ends at 2, its
    // end.
    QTest::newRow("Ctrl+C copies") << "12" << -1 << ctrl('c') << "12" << 2 << false;
    QTest::newRow("Ctrl+V refused") << "12" << 2 << ctrl('v') << "12" << 2 << true;
    // Cut is refused even with the whole entry selected, so the text stays and no clipboard check
    // applies to this row.
    QTest::newRow("Ctrl+X refused") << "12" << -1 << ctrl('x') << "12" << 2 << true;

    // Editing keys type nothing: they reach the box untouched, whatever text the desktop gives them.
    QTest::newRow("Delete at Home") << "12345" << 0 << Delete << "2345" << 0 << false;
    QTest::newRow("Delete at the end") << "12" << 2 << Delete << "12" << 2 << false;
    QTest::newRow("Shift+Delete cuts") << "12345" << -1 << ShiftDelete << "" << 0 << false;
    // The test body puts "999" on the clipboard first, so pasting at the end of "12" gives "12999"
    // with the caret at 5.
    QTest::newRow("Shift+Insert pastes") << "12" << 2 << ShiftInsert << "12999" << 5 << false;
    QTest::newRow("keypad Delete") << "12345" << 1 << keypad(Qt::Key_Delete) << "1345" << 1 << false;
    QTest::newRow("keypad Home") << "12345" << 5 << keypad(Qt::Key_Home) << "12345" << 0 << false;
    QTest::newRow("keypad End") << "12345" << 0 << keypad(Qt::Key_End) << "12345" << 5 << false;
    QTest::newRow("keypad Left") << "12345" << 3 << keypad(Qt::Key_Left) << "12345" << 2 << false;
    QTest::newRow("Shift+Home selects")
        << "12345" << 5 << plain(Qt::Key_Home, shift) << "12345" << 0 << false;
    QTest::newRow("Right") << "12345" << 0 << plain(Qt::Key_Right) << "12345" << 1 << false;
    QTest::newRow("F5") << "12345" << 2 << plain(Qt::Key_F5) << "12345" << 2 << false;

    // Keypad digits and signs with Num Lock on are typed characters like any other.
    QTest::newRow("keypad 7") << "12" << 2 << keypad(Qt::Key_7, QStringLiteral("7")) << "127" << 3 << false;
    QTest::newRow("keypad decimal point")
        << "12" << 2 << keypad(Qt::Key_Period, QStringLiteral(".")) << "12" << 2 << true;
    QTest::newRow("keypad plus") << "12" << 2 << keypad(Qt::Key_Plus, QStringLiteral("+")) << "12" << 2
                                 << true;

    // Ctrl with \ ] ^ _ types the codes 28 to 31: refused like every other control code.
    QTest::newRow("Ctrl+\\ (28)") << "12" << 2 << ctrl('\\') << "12" << 2 << true;
    QTest::newRow("Ctrl+] (29)") << "12" << 2 << ctrl(']') << "12" << 2 << true;
    QTest::newRow("Ctrl+^ (30)") << "12" << 2 << ctrl('^') << "12" << 2 << true;
    QTest::newRow("Ctrl+_ (31)") << "12" << 2 << ctrl('_') << "12" << 2 << true;

    // An Alt combination that no menu or button takes types nothing and says nothing.
    QTest::newRow("Alt+X") << "12" << 2 << alt('x') << "12" << 2 << false;
    QTest::newRow("Alt+5") << "12" << 2 << alt('5') << "12" << 2 << false;
    QTest::newRow("Alt+O, the switched-off menu entry") << "12" << 2 << alt('o') << "12" << 2 << false;
}

void TestMainScreen::typedKeysReachTheBoxThroughTheFilter() {
    QFETCH(QString, before);
    QFETCH(int, caret);
    QFETCH(X11Key, key);
    QFETCH(QString, after);
    QFETCH(int, caretAfter);
    QFETCH(bool, refused);
    // Known clipboard content, so the Shift+Insert row has a fixed result and the copy rows can be
    // told apart by what replaces it.
    QApplication::clipboard()->setText(QStringLiteral("999"));
    frmMain* screen = main();
    ProgramFixture::activate(screen);
    QLineEdit* box = screen->txtNumber;
    prepareField(box, before, caret);

    press(box, key);

    QCOMPARE(box->text(), after);
    QCOMPARE(box->cursorPosition(), caretAfter);
    // An accepted key must show no message, and a refused one exactly one OnlyNumbers message.
    QCOMPARE(fixture->desktop.messageTexts(), refused ? QStringList{OnlyNumbers} : QStringList{});
    // No key, refused or not, may show or hide a window.
    QCOMPARE(fixture->visibleWindows(), QStringList{QStringLiteral("frmMain")});
    // Ctrl+C, and Shift+Delete with the whole entry selected, must both leave the whole original
    // entry on the clipboard.
    if (key.key == Qt::Key_C || (key.key == Qt::Key_Delete && caret < 0))
        QCOMPARE(QApplication::clipboard()->text(), before);
}

void TestMainScreen::composedCharactersPassTheFilter_data() {
    QTest::addColumn<QString>("composed");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("refusals");
    // Each row gives the committed text, the box text expected after it and how many refusals it
    // causes; the box starts at "12".
    QTest::newRow("accented letter") << QStringLiteral("\u00e9") << "12" << 1;
    QTest::newRow("digit") << "5"
                           << "125" << 0;
    // The apostrophe is refused while the digit after it is kept, so a committed string is
    // filtered one character at a time, each refusal with its own message.
    QTest::newRow("accent and digit") << "'1"
                                      << "121" << 1;
    // An emoji takes two UTF-16 units but causes only one refusal and adds nothing to the box.
    QTest::newRow("character beyond 16 bits") << QString::fromUtf16(u"\U0001F600") << "12" << 1;
}

void TestMainScreen::composedCharactersPassTheFilter() {
    QFETCH(QString, composed);
    QFETCH(QString, after);
    QFETCH(int, refusals);
    QLineEdit* box = main()->txtNumber;
    box->setText(QStringLiteral("12"));
    // What the desktop's input method sends for a dead key and the key after it.
    QInputMethodEvent event;
    event.setCommitString(composed);
    QApplication::sendEvent(box, &event);
    QCOMPARE(box->text(), after);
    // QStringList(n, text) holds n copies, so the count of refusals is compared as a count of
    // identical messages.
    QCOMPARE(fixture->desktop.messageTexts(), QStringList(refusals, OnlyNumbers));
}

void TestMainScreen::boxHoldsAtMostNineCharacters() {
    QLineEdit* box = main()->txtNumber;
    // Ten digits are typed, but the box's maximum length of nine drops the tenth silently: it is
    // neither added nor reported as refused.
    QTest::keyClicks(box, QStringLiteral("1234567890"));
    QCOMPARE(box->text(), QStringLiteral("123456789"));
    QVERIFY(fixture->desktop.messages.isEmpty());
}

void TestMainScreen::entryCheckRefusesShortEntries_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("message");
    // An empty entry gets its own message; any shorter entry gets the nine-digit message.
    QTest::newRow("empty") << ""
                           << "Please Enter Number !";
    QTest::newRow("one digit") << "1"
                               << "Please Enter A 9 Digit Number!";
    QTest::newRow("eight digits") << "12345678"
                                  << "Please Enter A 9 Digit Number!";
    // Eight spaces get the length message, not OnlyNumbers, so length is checked before content.
    QTest::newRow("eight spaces") << "        "
                                  << "Please Enter A 9 Digit Number!";
}

void TestMainScreen::entryCheckRefusesShortEntries() {
    QFETCH(QString, entry);
    QFETCH(QString, message);
    frmMain* screen = main();
    screen->txtNumber->setText(entry);
    // Focus is put elsewhere first, so the check is seen to move it back to the number box.
    screen->cmdExit->setFocus();
    QVERIFY(!screen->Validate_Number());
    QCOMPARE(fixture->desktop.messages.size(), 1);
    verifyMessage(fixture->desktop.messages.first(), message);
    QCOMPARE(screen->focusWidget(), screen->txtNumber);

    // Find Out stops at the check: nothing else changes.
    screen->cmdExit->setFocus();
    screen->cmdNext->click();
    // The Find Out click shows the same message a second time, after the one from the direct call,
    // and goes no further.
    QCOMPARE(fixture->desktop.messageTexts(), QStringList({message, message}));
    QCOMPARE(screen->focusWidget(), screen->txtNumber);
    QCOMPARE(screen->txtNumber->text(), entry);
    // A refused entry must not load the result screen, not even hidden.
    QVERIFY(!fixture->program->windows().isDisplayLoaded());
    QCOMPARE(fixture->visibleWindows(), QStringList{QStringLiteral("frmMain")});
}

void TestMainScreen::enterEscAndFileEntryRunFindOut_data() {
    QTest::addColumn<QString>("way");
    QTest::newRow("Enter in the box") << "enter";
    QTest::newRow("keypad Enter") << "keypad";
    QTest::newRow("Esc") << "esc";
    QTest::newRow("File, Find Out") << "menu";
}

void TestMainScreen::enterEscAndFileEntryRunFindOut() {
    QFETCH(QString, way);
    frmMain* screen = main();
    ProgramFixture::activate(screen);
    screen->txtNumber->setFocus();
    // One way of asking, used twice: first with an empty box, then with a valid entry, so each way
    // both runs the check and reaches the result.
    const auto ask = [&] {
        if (way == QLatin1String("enter"))
            QTest::keyClick(screen->txtNumber, Qt::Key_Return);
        else if (way == QLatin1String("keypad"))
            QTest::keyClick(screen->txtNumber, Qt::Key_Enter, Qt::KeypadModifier);
        else if (way == QLatin1String("esc"))
            QTest::keyClick(screen->txtNumber, Qt::Key_Escape);
        else
            screen->mnuNext->trigger();
    };
    ask();
    // With the box empty, each way stops at the check with the empty-entry message.
    QCOMPARE(fixture->desktop.messageTexts(), QStringList{QStringLiteral("Please Enter Number !")});

    screen->txtNumber->setText(QStringLiteral("999999999"));
    ask();
    QCOMPARE(fixture->visibleWindows(), QStringList{QStringLiteral("frmDisplay")});
    // 999999999 reads as 84, as in the result-screen rows below.
    QCOMPARE(fixture->program->windows().display()->lblThoughtReading->text(), QStringLiteral("84"));
}

void TestMainScreen::findOutShowsOnlyTheResultScreen_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("reading");
    // The readings are compared to the character, leading spaces included: one space before most,
    // two before the reading for 3.
    QTest::newRow("123456789") << "123456789"
                               << "48"
                               << " Of a dressing room, private place, health, remote news";
    QTest::newRow("000000000") << "000000000"
                               << "3"
                               << "  Of an ailment, personal illness, fever, heat, anger";
    QTest::newRow("999999999") << "999999999"
                               << "84"
                               << " Of a daughter, festival, holiday, lover";
    QTest::newRow("900000000") << "900000000"
                               << "12"
                               << " Of pleasant surroundings, gala, fine things, clothes, personal comforts";
}

void TestMainScreen::findOutShowsOnlyTheResultScreen() {
    QFETCH(QString, entry);
    QFETCH(QString, number);
    QFETCH(QString, reading);
    WindowRegistry& windows = fixture->program->windows();
    // The exit screen starts unloaded, so its loading below can only come from this Find Out.
    QVERIFY(!windows.isNag2Loaded());
    main()->txtNumber->setText(entry);
    main()->cmdNext->click();

    QVERIFY(fixture->desktop.messages.isEmpty());
    QCOMPARE(fixture->visibleWindows(), QStringList{QStringLiteral("frmDisplay")});
    // The first reading loads the exit screen on the way, hidden again before the result shows.
    QVERIFY(windows.isNag2Loaded());
    frmDisplay* display = windows.display();
    QCOMPARE(display->lblThoughtReading->text(), number);
    QCOMPARE(display->lblThoughtDesc->text(), reading);
    // Find Out leaves the entry in the box unchanged.
    QCOMPARE(main()->txtNumber->text(), entry);
}

void TestMainScreen::entriesWithoutNineDigitsAreRefused_data() {
    QTest::addColumn<QString>("pasted");
    QTest::newRow("typed space") << "1234 6789";
    QTest::newRow("nine spaces") << "         ";
    QTest::newRow("letters") << "12345678x";
    QTest::newRow("full-width digits")
        << QString::fromUtf16(u"\uFF11\uFF12\uFF13\uFF14\uFF15\uFF16\uFF17\uFF18\uFF19");
    // Seven digits and a surrogate pair make nine UTF-16 units, so the length check passes and the
    // content check must refuse it.
    QTest::newRow("emoji") << QString::fromUtf16(u"1234567\U0001F600");
}

void TestMainScreen::entriesWithoutNineDigitsAreRefused() {
    QFETCH(QString, pasted);
    frmMain* screen = main();
    // Pasting through the context menu passes no key filter.
    QApplication::clipboard()->setText(pasted);
    screen->txtNumber->paste();
    const QString entry = screen->txtNumber->text();
    // Precondition: every pasted row is at least nine units long, so the refusal comes from the
    // content check and not the length check.
    QVERIFY(entry.size() >= 9);
    screen->cmdExit->setFocus();

    screen->cmdNext->click();

    // Content that is not nine ASCII digits (spaces, letters, full-width digits, emoji) gets the
    // OnlyNumbers message once, unlike shorter entries, which get the nine-digit message.
    QCOMPARE(fixture->desktop.messages.size(), 1);
    verifyMessage(fixture->desktop.messages.first(), OnlyNumbers);
    QCOMPARE(screen->focusWidget(), screen->txtNumber);
    QCOMPARE(screen->txtNumber->text(), entry);
    QCOMPARE(fixture->visibleWindows(), QStringList{QStringLiteral("frmMain")});
    QVERIFY(!fixture->program->windows().isDisplayLoaded());
    // The check stops Find Out before either screen loads, unlike a valid entry, which loads the
    // exit screen on the way.
    QVERIFY(!fixture->program->windows().isNag2Loaded());
}

void TestMainScreen::screenIsLaidOutAsDesigned() {
    frmMain* screen = main();
    QCOMPARE(screen->windowTitle(), QStringLiteral("Numivex v1.10"));
    // The central widget is measured rather than the window, so menu bar and frame do not change
    // the expected size.
    QCOMPARE(screen->centralWidget()->size(), QSize(489, 353));
    // Equal minimum and maximum sizes fix the window's size, in keeping with it having no minimise
    // or maximise button.
    QCOMPARE(screen->minimumSize(), screen->maximumSize());
    QVERIFY(!(screen->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QCOMPARE(screen->txtNumber->geometry(), QRect(157, 152, 177, 25));
    QCOMPARE(screen->txtNumber->maxLength(), 9);
    QCOMPARE(screen->cmdNext->text(), QStringLiteral("&Find Out What is on My Mind?"));
    QCOMPARE(screen->cmdNext->geometry(), QRect(119, 216, 252, 31));
    // The first instruction is centred on the window's axis (x = 245), as the box and Find Out are, in
    // whatever font the desktop has; twice the centre is compared, to the pixel.
    const QRect instruction = screen->lblMsgOne->geometry();
    // Worked example: a left edge of 100 and a width of 290 give 100 * 2 + 290 = 490, exactly
    // centred; a difference of one pixel is allowed for an odd width.
    QVERIFY2(qAbs(instruction.left() * 2 + instruction.width() - 490) <= 1,
             qPrintable(QStringLiteral("%1 + %2").arg(instruction.left()).arg(instruction.width())));
    QCOMPARE(screen->cmdExit->text(), QStringLiteral("&Exit"));
    QCOMPARE(screen->lblMsgOne->text(), QStringLiteral("Close your eyes and take a deep breath."));
    QCOMPARE(screen->lblMsgTwo->text(), QStringLiteral("Think of nine numbers"));
    QCOMPARE(screen->Label1->text(), QStringLiteral("Enter A Nine digit number"));
    QCOMPARE(screen->lblMsgFour->text(), QStringLiteral("Open your eyes slowly."));
    QCOMPARE(screen->lblMsgTwo->palette().color(QPalette::WindowText), QColor(255, 255, 0));
    QCOMPARE(screen->Frame1->palette().color(QPalette::Window), QColor(57, 72, 32));
    QCOMPARE(screen->Frame2->palette().color(QPalette::Window), QColor(0, 64, 64));
    // The focus starts in the number box and moves to Find Out, then Exit.
    QCOMPARE(screen->focusWidget(), screen->txtNumber);
    // Tab from the box visits only Find Out and Exit, in that order.
    QCOMPARE(tabOrder(screen->txtNumber), QStringList({QStringLiteral("txtNumber"), QStringLiteral("cmdNext"),
                                                       QStringLiteral("cmdExit")}));
    // The instruction label takes no focus, so Tab never stops on it.
    QCOMPARE(screen->lblMsgOne->focusPolicy(), Qt::NoFocus);
}

QTEST_MAIN(TestMainScreen)
#include "tst_main_screen.moc"
