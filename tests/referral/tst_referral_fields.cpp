/*
 * Qt Test cases for the referral form that sits on the nag screen shown when the program's main
 * window closes. Each test starts a fresh program fixture, closes its main window and then drives
 * the form's fields in one of three ways: directly through their text wrappers, through their
 * focus handlers, or with real keys, pastes and input-method events. The fixture's desktop records
 * messages, opened addresses and exit codes instead of showing or acting on them, so the tests
 * read those lists back. The checks cover prompts that appear and vanish with the focus, spaces
 * refused in the two address fields, message text read with CR LF breaks, and the tab order around
 * the hidden message field.
 */
#include "ProgramFixture.h"
#include "X11Keys.h"
#include "app/WindowRegistry.h"
#include "kit/PromptTextField.h"
#include "referral/ReferralForm.h"
#include "referral/frmNagScreen2.h"
#include "screens/frmMain.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>

using namespace numivex;
using namespace numivex::testing;

namespace {

// The exact text of the message the address fields raise for a typed space; several tests compare
// recorded messages against it.
const QString NoSpace = QStringLiteral("Email Address Cannot Contain Space");

} // namespace

// Each private slot is one test, and each slot ending in _data supplies the rows for the test of
// the same name.
class TestReferralFields : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void fieldsStartWithTheirPrompts();
    void promptComesAndGoesWithTheFocus_data();
    void promptComesAndGoesWithTheFocus();
    void realFocusMovesRunTheHandlers();
    void eachHandlerTouchesOnlyItsOwnField();
    void emailFieldsRefuseATypedSpace_data();
    void emailFieldsRefuseATypedSpace();
    void keysInTheAddressFields_data();
    void keysInTheAddressFields();
    void composedSpacesAreRefusedToo();
    void enterInTheMessageFieldStartsANewLine();
    void pastedSpacesStay();
    void longEntriesAreKeptWhole();
    void messageReadsAsEnteredWithCrLfBreaks_data();
    void messageReadsAsEnteredWithCrLfBreaks();
    void typedLineBreaksReadAsCrLf();
    void pastedLineBreaksReadAsCrLf();
    void editingKeepsTheTextAroundIt();
    void tabOrderRunsThroughTheFormAsDesigned();
    void theHiddenMessageFieldNeverTakesTheFocus_data();
    void theHiddenMessageFieldNeverTakesTheFocus();

private:
    // Looks the form up through the window registry on every call, so it always belongs to the
    // current fixture; it is only usable between init and cleanup.
    ReferralForm* form() { return fixture->program->windows().nag2()->Frame2; }
    std::unique_ptr<ProgramFixture> fixture;
};

// Runs before every test, so each one starts from a newly started program with the nag screen
// already up.
void TestReferralFields::init() {
    fixture = std::make_unique<ProgramFixture>();
    fixture->startQuietly();
    fixture->program->windows().main()->close(); // brings up the exit screen
}

// Destroying the fixture after every test takes its windows and recorded desktop lists with it, so
// no test sees another's messages.
void TestReferralFields::cleanup() {
    fixture.reset();
}

void TestReferralFields::fieldsStartWithTheirPrompts() {
    ReferralForm* f = form();
    QCOMPARE(f->title(), QStringLiteral("Refer A Friend"));
    QCOMPARE(f->txtName->text(), QStringLiteral("Your Name"));
    QCOMPARE(f->txtEmail->text(), QStringLiteral("Your Email Address"));
    QCOMPARE(f->txtFriendName->text(), QStringLiteral("Friend's Name"));
    QCOMPARE(f->txtFriendEmail->text(), QStringLiteral("Friend's Email Address"));
    // The untouched message field reads its prompt followed by CR LF.
    QCOMPARE(f->message().text(), QStringLiteral("Your Message\r\n"));
    // "Your Message" is 12 characters and the CR LF adds 2, giving 14; a break read as a single
    // character would give 13 and fail here.
    QCOMPARE(f->message().text().size(), 14);
    QCOMPARE(f->cmdSubmit->text(), QStringLiteral("Refer A Friend &Now"));
    // The message field lies below the frame's edge: in the form, but never seen.
    QVERIFY(f->txtMessage->geometry().top() > f->height());
    // The field is placed out of view rather than hidden with hide(), so it still counts as shown
    // inside the form.
    QVERIFY(!f->txtMessage->isHidden());
}

// Each row names a field key, the text set before, the handler to call ("got" or "lost") and the
// text expected afterwards. The focus handler clears a field only when its text, trimmed of
// spaces, equals that field's own prompt. A lower-case prompt or a prompt with a tab is kept. The
// lost-focus handler restores the prompt only to an empty or spaces-only field.
void TestReferralFields::promptComesAndGoesWithTheFocus_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("after");
    QTest::newRow("prompt cleared") << "name"
                                    << "Your Name"
                                    << "got"
                                    << "";
    QTest::newRow("prompt with spaces around cleared") << "name"
                                                       << "  Your Name  "
                                                       << "got"
                                                       << "";
    QTest::newRow("lower-case prompt kept") << "name"
                                            << "your name"
                                            << "got"
                                            << "your name";
    QTest::newRow("prompt with a tab kept") << "name"
                                            << "\tYour Name"
                                            << "got"
                                            << "\tYour Name";
    QTest::newRow("a name kept") << "friendName"
                                 << "Ann"
                                 << "got"
                                 << "Ann";
    QTest::newRow("email prompt cleared") << "email"
                                          << "Your Email Address"
                                          << "got"
                                          << "";
    QTest::newRow("friend's email prompt cleared") << "friendEmail"
                                                   << "Friend's Email Address"
                                                   << "got"
                                                   << "";
    // The email field holding the name field's prompt is left alone, so each field compares only
    // against its own prompt.
    QTest::newRow("other field's prompt kept") << "email"
                                               << "Your Name"
                                               << "got"
                                               << "Your Name";
    QTest::newRow("empty gets its prompt") << "name"
                                           << ""
                                           << "lost"
                                           << "Your Name";
    QTest::newRow("only spaces get the prompt") << "friendName"
                                                << "   "
                                                << "lost"
                                                << "Friend's Name";
    QTest::newRow("spaces around a name stay") << "name"
                                               << " Bob "
                                               << "lost"
                                               << " Bob ";
    // The trailing CR LF stops the untouched message from matching its bare prompt, so gaining the
    // focus leaves it as it is; row 147 shows that the bare prompt itself is cleared.
    QTest::newRow("untouched message kept on focus") << "message"
                                                     << "Your Message\r\n"
                                                     << "got"
                                                     << "Your Message\r\n";
    QTest::newRow("untouched message kept on leaving") << "message"
                                                       << "Your Message\r\n"
                                                       << "lost"
                                                       << "Your Message\r\n";
    // An emptied message gets the prompt back without the line break that the starting text
    // carries.
    QTest::newRow("emptied message gets the bare prompt") << "message"
                                                          << ""
                                                          << "lost"
                                                          << "Your Message";
    QTest::newRow("bare message prompt cleared") << "message"
                                                 << "Your Message"
                                                 << "got"
                                                 << "";
    // A lone line break counts as text, so leaving the field does not bring the prompt back.
    QTest::newRow("line break only is not empty") << "message"
                                                  << "\r\n"
                                                  << "lost"
                                                  << "\r\n";
}

// The handlers are called directly through member-function pointers, with no real focus change, so
// only their own effect on the text is measured.
void TestReferralFields::promptComesAndGoesWithTheFocus() {
    QFETCH(QString, field);
    QFETCH(QString, before);
    QFETCH(QString, event);
    QFETCH(QString, after);
    ReferralForm* f = form();
    const QHash<QString,
                std::pair<PromptTextField*, std::pair<void (ReferralForm::*)(), void (ReferralForm::*)()>>>
        fields{
            {"name", {&f->name(), {&ReferralForm::txtName_GotFocus, &ReferralForm::txtName_LostFocus}}},
            {"email", {&f->email(), {&ReferralForm::txtEmail_GotFocus, &ReferralForm::txtEmail_LostFocus}}},
            {"friendName",
             {&f->friendName(),
              {&ReferralForm::txtFriendName_GotFocus, &ReferralForm::txtFriendName_LostFocus}}},
            {"friendEmail",
             {&f->friendEmail(),
              {&ReferralForm::txtFriendEmail_GotFocus, &ReferralForm::txtFriendEmail_LostFocus}}},
            {"message",
             {&f->message(), {&ReferralForm::txtMessage_GotFocus, &ReferralForm::txtMessage_LostFocus}}},
        };
    // Every row's field must be one of the table's keys, because QHash::value returns a pair
    // holding a null field pointer for an unknown key.
    const auto& [prompt, handlers] = fields.value(field);
    prompt->setText(before);
    (f->*(event == QLatin1String("got") ? handlers.first : handlers.second))();
    QCOMPARE(prompt->text(), after);
    // None of the focus handlers ever raises a message.
    QVERIFY(fixture->desktop.messages.isEmpty());
}

void TestReferralFields::realFocusMovesRunTheHandlers() {
    frmNagScreen2* screen = fixture->program->windows().nag2();
    ReferralForm* f = form();
    // Qt delivers focus-in and focus-out events only while the widget's window is active, so the
    // screen has to be activated before setFocus can run the handlers.
    ProgramFixture::activate(screen);
    f->txtName->setFocus(Qt::TabFocusReason);
    // QTRY_COMPARE keeps the event loop running until the text matches, because the prompt is
    // cleared only after the focus change has been delivered.
    QTRY_COMPARE(f->txtName->text(), QString());
    f->txtEmail->setFocus(Qt::TabFocusReason);
    // Leaving the empty name field brings its prompt back at once, without any wait.
    QCOMPARE(f->txtName->text(), QStringLiteral("Your Name"));
    QTRY_COMPARE(f->txtEmail->text(), QString());
    // Tabbing into the untouched message field leaves its text as it is.
    f->txtMessage->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents(); // the prompt goes after the focus change is told
    // The text is unchanged because the untouched message does not match its bare prompt, as the
    // data rows above also show.
    QCOMPARE(f->message().text(), QStringLiteral("Your Message\r\n"));
    QCOMPARE(f->txtEmail->text(), QStringLiteral("Your Email Address"));
}

// Running one field's focus handler clears that field and leaves every other field with its
// starting prompt.
void TestReferralFields::eachHandlerTouchesOnlyItsOwnField() {
    ReferralForm* f = form();
    f->txtFriendName_GotFocus();
    QCOMPARE(f->txtFriendName->text(), QString());
    QCOMPARE(f->txtName->text(), QStringLiteral("Your Name"));
    QCOMPARE(f->txtEmail->text(), QStringLiteral("Your Email Address"));
    QCOMPARE(f->txtFriendEmail->text(), QStringLiteral("Friend's Email Address"));
    QCOMPARE(f->message().text(), QStringLiteral("Your Message\r\n"));
}

// Each row gives the field's object name, the text expected after typing "a b", and how many
// messages should be recorded. The address fields drop the space and raise one message, while the
// name fields keep it.
void TestReferralFields::emailFieldsRefuseATypedSpace_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("messages");
    QTest::newRow("own address") << "txtEmail"
                                 << "ab" << 1;
    QTest::newRow("friend's address") << "txtFriendEmail"
                                      << "ab" << 1;
    QTest::newRow("name") << "txtName"
                          << "a b" << 0;
    QTest::newRow("friend's name") << "txtFriendName"
                                   << "a b" << 0;
}

void TestReferralFields::emailFieldsRefuseATypedSpace() {
    QFETCH(QString, field);
    QFETCH(QString, after);
    QFETCH(int, messages);
    frmNagScreen2* screen = fixture->program->windows().nag2();
    // The field is found by object name anywhere on the screen, so the row's name must match the
    // widget's objectName exactly.
    auto* box = screen->findChild<QLineEdit*>(field);
    // Clearing the prompt first means the result holds only the typed characters.
    box->clear();
    box->setFocus();
    // A real message box takes the focus away while it is open.
    fixture->desktop.whileMessageShown = [&](const RecordedMessage&) { screen->cmdClose->setFocus(); };
    QTest::keyClicks(box, QStringLiteral("a b"));
    QCOMPARE(box->text(), after);
    QCOMPARE(fixture->desktop.messages.size(), messages);
    if (messages) {
        verifyMessage(fixture->desktop.messages.first(), NoSpace, MessageIcon::Critical);
    }
    // The callback moved the focus to cmdClose while the message was up, yet the focus ends back
    // in the box where the space was refused.
    QCOMPARE(screen->focusWidget(), box);
}

// Rows give the field, its starting text, the caret position, the key, the expected text and
// whether a space message is expected. With "ab" and the caret at 1, an inserted character lands
// between the two letters, for example "axb" or "a@b".
void TestReferralFields::keysInTheAddressFields_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("caret"); // -1: the whole entry selected
    QTest::addColumn<X11Key>("key");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("refused");
    QTest::newRow("own, space") << "txtEmail"
                                << "ab" << 1 << Space << "ab" << true;
    QTest::newRow("friend's, space") << "txtFriendEmail"
                                     << "ab" << 1 << Space << "ab" << true;
    QTest::newRow("own, letter") << "txtEmail"
                                 << "ab" << 1 << typed('x') << "axb" << false;
    QTest::newRow("own, at sign") << "txtEmail"
                                  << "ab" << 1 << typed('@') << "a@b" << false;
    QTest::newRow("own, keypad plus")
        << "txtEmail"
        << "ab" << 1 << keypad(Qt::Key_Plus, QStringLiteral("+")) << "a+b" << false;
    QTest::newRow("own, Backspace") << "txtEmail"
                                    << "ab" << 1 << Backspace << "b" << false;
    // Delete removes the character after the caret, so the caret is at 0 here, while Backspace at
    // caret 1 removes the one before it; both leave "b".
    QTest::newRow("own, Delete") << "txtEmail"
                                 << "ab" << 0 << Delete << "b" << false;
    QTest::newRow("friend's, keypad Delete") << "txtFriendEmail"
                                             << "ab" << 0 << keypad(Qt::Key_Delete) << "b" << false;
    // With the whole entry selected, Shift+Delete cuts everything, and no message is raised
    // because nothing is typed.
    QTest::newRow("own, Shift+Delete cuts") << "txtEmail"
                                            << "ab" << -1 << ShiftDelete << "" << false;
    QTest::newRow("own, Ctrl+\\") << "txtEmail"
                                  << "ab" << 1 << ctrl('\\') << "ab" << false;
    // An Alt combination that no button takes types nothing, not even the space the filter refuses.
    QTest::newRow("own, Alt+Space") << "txtEmail"
                                    << "ab" << 1
                                    << X11Key{Qt::Key_Space, Qt::AltModifier, QStringLiteral(" ")} << "ab"
                                    << false;
    QTest::newRow("friend's, Alt+A") << "txtFriendEmail"
                                     << "ab" << 1 << alt('a') << "ab" << false;
}

// prepareField sets the starting text and caret for the row, the key goes to the box, and
// afterwards the test checks the text, the single message or the absence of one, that the focus is
// still in the box, and that no exit code was recorded.
void TestReferralFields::keysInTheAddressFields() {
    QFETCH(QString, field);
    QFETCH(QString, before);
    QFETCH(int, caret);
    QFETCH(X11Key, key);
    QFETCH(QString, after);
    QFETCH(bool, refused);
    frmNagScreen2* screen = fixture->program->windows().nag2();
    ProgramFixture::activate(screen);
    auto* box = screen->findChild<QLineEdit*>(field);
    prepareField(box, before, caret);
    fixture->desktop.whileMessageShown = [&](const RecordedMessage&) { screen->cmdClose->setFocus(); };

    press(box, key);

    QCOMPARE(box->text(), after);
    if (refused) {
        QCOMPARE(fixture->desktop.messages.size(), 1);
        verifyMessage(fixture->desktop.messages.first(), NoSpace, MessageIcon::Critical);
    } else {
        QVERIFY(fixture->desktop.messages.isEmpty());
    }
    QCOMPARE(QApplication::focusWidget(), box);
    // None of these keys may end the program.
    QVERIFY(fixture->desktop.exitCodes.isEmpty());
}

void TestReferralFields::composedSpacesAreRefusedToo() {
    // Characters composed through the desktop's input method arrive together; a space among them is refused.
    QLineEdit* box = form()->txtEmail;
    box->setText(QStringLiteral("ab"));
    QInputMethodEvent event;
    event.setCommitString(QStringLiteral("\u00b4 \u00e9"));
    QApplication::sendEvent(box, &event);
    // Only the space is dropped; the two other committed characters are added after "ab", where
    // setText left the cursor.
    QCOMPARE(box->text(), QStringLiteral("ab\u00b4\u00e9"));
    // The whole commit raises exactly one message.
    QCOMPARE(fixture->desktop.messageTexts(), QStringList(1, NoSpace));
}

void TestReferralFields::enterInTheMessageFieldStartsANewLine() {
    // The field is hidden below the frame, but Tab reaches it and it takes what is typed.
    frmNagScreen2* screen = fixture->program->windows().nag2();
    ProgramFixture::activate(screen);
    QPlainTextEdit* message = form()->txtMessage;
    message->setFocus(Qt::TabFocusReason);
    // Moving to the end keeps the starting prompt and places the typed text after its line break.
    message->moveCursor(QTextCursor::End);
    press(message, typed('a'));
    press(message, Return);
    press(message, KeypadEnter);
    press(message, typed('b'));
    // Return and keypad Enter each add one CR LF break, so "a", two breaks and "b" follow the
    // prompt and its own break.
    QCOMPARE(form()->message().text(), QStringLiteral("Your Message\r\na\r\n\r\nb"));
    // Nothing is recorded on the desktop and the screen stays visible, so Enter in this field
    // neither submits nor closes the screen.
    QVERIFY(fixture->desktop.events.isEmpty());
    QVERIFY(screen->isVisible());
}

void TestReferralFields::longEntriesAreKeptWhole() {
    const QString longName(40000, QLatin1Char('n'));
    form()->name().setText(longName);
    // QLineEdit's default maximum length is 32767, so 40000 characters can be kept whole only
    // because the field's limit is higher than that.
    QCOMPARE(form()->txtName->text().size(), longName.size());
}

// Each row gives the text set into the message field and the text it reads back. Lone CR, lone LF,
// CR LF, the two Unicode separators and the two frame marks each read as one CR LF. Tab, form
// feed, vertical tab, NUL and the no-break space are kept as they are. For example, "\r\r\n\n"
// reads as a lone CR, then a CR LF pair, then a lone LF, which gives three CR LF breaks.
void TestReferralFields::messageReadsAsEnteredWithCrLfBreaks_data() {
    QTest::addColumn<QString>("entered");
    QTest::addColumn<QString>("read");
    QTest::newRow("lone CR") << "one\rtwo"
                             << "one\r\ntwo";
    QTest::newRow("lone LF") << "one\ntwo"
                             << "one\r\ntwo";
    QTest::newRow("CR LF") << "one\r\ntwo"
                           << "one\r\ntwo";
    // LF then CR is two separate breaks, not one pair.
    QTest::newRow("LF CR") << "one\n\rtwo"
                           << "one\r\n\r\ntwo";
    QTest::newRow("CR CR LF LF") << "\r\r\n\n"
                                 << "\r\n\r\n\r\n";
    QTest::newRow("line separator") << QStringLiteral("one\u2028two") << "one\r\ntwo";
    QTest::newRow("paragraph separator") << QStringLiteral("one\u2029two") << "one\r\ntwo";
    QTest::newRow("no-break space") << QStringLiteral("one\u00a0two") << QStringLiteral("one\u00a0two");
    QTest::newRow("the document's frame marks") << QStringLiteral("a\ufdd0b\ufdd1c") << "a\r\nb\r\nc";
    QTest::newRow("tab, form feed, vertical tab") << "a\tb\fc\vd"
                                                  << "a\tb\fc\vd";
    QTest::newRow("NUL") << QString(QChar(0)) + QStringLiteral("x")
                         << QString(QChar(0)) + QStringLiteral("x");
    // Characters outside the 16-bit range, stored as surrogate pairs, keep their place on either
    // side of the converted break.
    QTest::newRow("astral") << QStringLiteral("\U0001F600\r\U0001D11E")
                            << QStringLiteral("\U0001F600\r\n\U0001D11E");
    QTest::newRow("breaks at both ends") << "\nmiddle\r"
                                         << "\r\nmiddle\r\n";
    QTest::newRow("nothing") << ""
                             << "";
}

void TestReferralFields::messageReadsAsEnteredWithCrLfBreaks() {
    QFETCH(QString, entered);
    QFETCH(QString, read);
    form()->message().setText(entered);
    QCOMPARE(form()->message().text(), read);
}

// The three keys each give one CR LF.
void TestReferralFields::typedLineBreaksReadAsCrLf() {
    frmNagScreen2* screen = fixture->program->windows().nag2();
    ReferralForm* f = form();
    ProgramFixture::activate(screen);
    f->message().setText(QStringLiteral("a"));
    f->txtMessage->setFocus(Qt::TabFocusReason);
    f->txtMessage->moveCursor(QTextCursor::End);
    QTest::keyClick(f->txtMessage, Qt::Key_Return);
    QTest::keyClicks(f->txtMessage, QStringLiteral("b"));
    // Shift+Return in a Qt text edit inserts a Unicode line separator rather than a new paragraph,
    // and that character also reads as CR LF.
    QTest::keyClick(f->txtMessage, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(f->txtMessage, QStringLiteral("c"));
    QTest::keyClick(f->txtMessage, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(f->message().text(), QStringLiteral("a\r\nb\r\nc\r\n"));
}

// Breaks of every kind in pasted text read as CR LF and the trailing no-break space stays, so the
// conversion applies to pasted text as well as typed text.
void TestReferralFields::pastedLineBreaksReadAsCrLf() {
    ReferralForm* f = form();
    f->message().setText(QStringLiteral("x"));
    f->txtMessage->moveCursor(QTextCursor::End);
    QApplication::clipboard()->setText(QStringLiteral("a\nb\rc\r\nd\u2028e\u00a0"));
    f->txtMessage->paste();
    QCOMPARE(f->message().text(), QStringLiteral("xa\r\nb\r\nc\r\nd\r\ne\u00a0"));
}

// Edits are made through a QTextCursor, which counts each line break as one position in the
// document even though the field reads it back as two characters.
void TestReferralFields::editingKeepsTheTextAroundIt() {
    ReferralForm* f = form();
    f->message().setText(QStringLiteral("one\ntwo\rthree"));
    QTextCursor cursor = f->txtMessage->textCursor();
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral("!"));
    QCOMPARE(f->message().text(), QStringLiteral("one\r\ntwo\r\nthree!"));
    // Take out "two" and the break after it.
    cursor.setPosition(4);
    cursor.setPosition(8, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    QCOMPARE(f->message().text(), QStringLiteral("one\r\nthree!"));
    cursor.setPosition(3);
    cursor.insertBlock(); // as Enter puts it in
    QCOMPARE(f->message().text(), QStringLiteral("one\r\n\r\nthree!"));
}

// The space check applies only to typed characters: pasted text keeps its spaces, even at either
// end, and raises no message.
void TestReferralFields::pastedSpacesStay() {
    ReferralForm* f = form();
    f->txtEmail->clear();
    QApplication::clipboard()->setText(QStringLiteral(" a b@c.d "));
    f->txtEmail->paste();
    QCOMPARE(f->txtEmail->text(), QStringLiteral(" a b@c.d "));
    QVERIFY(fixture->desktop.messages.isEmpty());
}

void TestReferralFields::tabOrderRunsThroughTheFormAsDesigned() {
    frmNagScreen2* screen = fixture->program->windows().nag2();
    // The close button holds the focus when the screen first comes up.
    QCOMPARE(screen->focusWidget(), screen->cmdClose);
    // The expected chain lists object names in the order Tab visits them starting from cmdClose,
    // and the message field does not appear in it.
    QCOMPARE(tabOrder(screen->cmdClose),
             QStringList({"cmdClose", "Check1", "picNagscreen2Icon", "txtName", "cmdSubmit", "txtEmail",
                          "txtFriendEmail", "txtFriendName"}));
    // Tab in the name field goes to the button, not to the address next to it.
    ProgramFixture::activate(screen);
    form()->txtName->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form()->txtName, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form()->cmdSubmit);
}

// Both directions are tried, because the hidden field must be skipped whether the user tabs
// forwards or backwards.
void TestReferralFields::theHiddenMessageFieldNeverTakesTheFocus_data() {
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("Tab") << Qt::KeyboardModifiers(Qt::NoModifier);
    QTest::newRow("Shift+Tab") << Qt::KeyboardModifiers(Qt::ShiftModifier);
}

// Nothing of the message field shows (it lies below its frame's edge): what was typed there would go to
// the friend unseen. Its text still goes with the submission.
void TestReferralFields::theHiddenMessageFieldNeverTakesTheFocus() {
    QFETCH(Qt::KeyboardModifiers, modifiers);
    frmNagScreen2* screen = fixture->program->windows().nag2();
    ReferralForm* f = form();
    ProgramFixture::activate(screen);
    QStringList visited;
    // Twenty presses is more than twice the eight stops in the chain checked by the tab-order
    // test, so each direction goes round the screen at least twice.
    for (int i = 0; i < 20; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, modifiers);
        visited.append(QApplication::focusWidget()->objectName());
        // On failure the message lists every widget visited so far, which shows the path that led
        // into the field.
        QVERIFY2(QApplication::focusWidget() != f->txtMessage, qPrintable(visited.join(QLatin1Char(' '))));
    }
    // This confirms the loop really went round the form, reaching the last stop in the designed
    // order.
    QVERIFY(visited.contains(QStringLiteral("txtFriendName")));
    // A mouse click on the field's viewport does not give it the focus either.
    QTest::mouseClick(f->txtMessage->viewport(), Qt::LeftButton);
    QVERIFY(QApplication::focusWidget() != f->txtMessage);
    // The field keeps its untouched starting text.
    QCOMPARE(f->message().text(), QStringLiteral("Your Message\r\n"));
}

// QTEST_MAIN creates the application and runs every slot; the .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestReferralFields)
#include "tst_referral_fields.moc"
