#include "ProgramFixture.h"
#include "app/WindowRegistry.h"
#include "kit/PromptTextField.h"
#include "referral/ReferralForm.h"
#include "referral/frmNagScreen2.h"
#include "screens/frmMain.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace numivex;
using namespace numivex::testing;

namespace {

const QString NoSpace = QStringLiteral("Email Address Cannot Contain Space");

} // namespace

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
    void pastedSpacesStay();
    void longEntriesAreKeptWhole();
    void tabOrderRunsThroughTheFormAsDesigned();

private:
    ReferralForm* form() { return fixture->program->windows().nag2()->Frame2; }
    std::unique_ptr<ProgramFixture> fixture;
};

void TestReferralFields::init() {
    fixture = std::make_unique<ProgramFixture>();
    fixture->startQuietly();
    fixture->program->windows().main()->close(); // brings up the exit screen
}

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
    QCOMPARE(f->message().text(), QStringLiteral("Your Message\r\n"));
    QCOMPARE(f->message().text().size(), 14);
    QCOMPARE(f->cmdSubmit->text(), QStringLiteral("Refer A Friend &Now"));
    // The message field lies below the frame's edge: in the form, but never seen.
    QVERIFY(f->txtMessage->geometry().top() > f->height());
    QVERIFY(!f->txtMessage->isHidden());
}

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
    QTest::newRow("untouched message kept on focus") << "message"
                                                     << "Your Message\r\n"
                                                     << "got"
                                                     << "Your Message\r\n";
    QTest::newRow("untouched message kept on leaving") << "message"
                                                       << "Your Message\r\n"
                                                       << "lost"
                                                       << "Your Message\r\n";
    QTest::newRow("emptied message gets the bare prompt") << "message"
                                                          << ""
                                                          << "lost"
                                                          << "Your Message";
    QTest::newRow("bare message prompt cleared") << "message"
                                                 << "Your Message"
                                                 << "got"
                                                 << "";
    QTest::newRow("line break only is not empty") << "message"
                                                  << "\r\n"
                                                  << "lost"
                                                  << "\r\n";
}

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
    const auto& [prompt, handlers] = fields.value(field);
    prompt->setText(before);
    (f->*(event == QLatin1String("got") ? handlers.first : handlers.second))();
    QCOMPARE(prompt->text(), after);
    QVERIFY(fixture->desktop.messages.isEmpty());
}

void TestReferralFields::realFocusMovesRunTheHandlers() {
    frmNagScreen2* screen = fixture->program->windows().nag2();
    ReferralForm* f = form();
    ProgramFixture::activate(screen);
    f->txtName->setFocus(Qt::TabFocusReason);
    QCOMPARE(f->txtName->text(), QString());
    f->txtEmail->setFocus(Qt::TabFocusReason);
    QCOMPARE(f->txtName->text(), QStringLiteral("Your Name"));
    QCOMPARE(f->txtEmail->text(), QString());
    // Tabbing into the untouched message field leaves its text as it is.
    f->txtMessage->setFocus(Qt::TabFocusReason);
    QCOMPARE(f->message().text(), QStringLiteral("Your Message\r\n"));
    QCOMPARE(f->txtEmail->text(), QStringLiteral("Your Email Address"));
}

void TestReferralFields::eachHandlerTouchesOnlyItsOwnField() {
    ReferralForm* f = form();
    f->txtFriendName_GotFocus();
    QCOMPARE(f->txtFriendName->text(), QString());
    QCOMPARE(f->txtName->text(), QStringLiteral("Your Name"));
    QCOMPARE(f->txtEmail->text(), QStringLiteral("Your Email Address"));
    QCOMPARE(f->txtFriendEmail->text(), QStringLiteral("Friend's Email Address"));
    QCOMPARE(f->message().text(), QStringLiteral("Your Message\r\n"));
}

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
    auto* box = screen->findChild<QLineEdit*>(field);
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
    QCOMPARE(screen->focusWidget(), box);
}

void TestReferralFields::longEntriesAreKeptWhole() {
    const QString longName(40000, QLatin1Char('n'));
    form()->name().setText(longName);
    QCOMPARE(form()->txtName->text().size(), longName.size());
}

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
    QCOMPARE(screen->focusWidget(), screen->cmdClose);
    QCOMPARE(tabOrder(screen->cmdClose),
             QStringList({"cmdClose", "Check1", "picNagscreen2Icon", "txtName", "cmdSubmit", "txtEmail",
                          "txtFriendEmail", "txtFriendName", "txtMessage"}));
    // Tab in the name field goes to the button, not to the address next to it.
    ProgramFixture::activate(screen);
    form()->txtName->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form()->txtName, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form()->cmdSubmit);
}

QTEST_MAIN(TestReferralFields)
#include "tst_referral_fields.moc"
