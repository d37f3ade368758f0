/*
 * Qt Test cases for what the referral form's submit button does with its entries. Submitting
 * either shows one critical message and puts the focus in the field at fault, or builds the
 * referral page's address and opens it through the fixture's recording desktop, with the same
 * address kept in the TellAFriend module. The helper functions parse the opened address the way a
 * PHP page reads its query, so the decoded values can be compared with what was entered. A seeded
 * generator makes random entries for a property test, and spacesTrimmed and withCrLfBreaks model
 * how the form trims entries and reads the message field. Each test gets a fresh fixture with the
 * nag screen up, and fill sets the fields through their prompt wrappers.
 */
#include "ProgramFixture.h"
#include "app/WindowRegistry.h"
#include "kit/PromptTextField.h"
#include "referral/ReferralForm.h"
#include "referral/TellAFriend.h"
#include "referral/frmNagScreen2.h"
#include "screens/frmMain.h"
#include "web/PublisherSite.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>
#include <QUrl>

using namespace numivex;
using namespace numivex::testing;

namespace {

// A marker used in the test data to mean "leave this field as it starts", so fill skips it and the
// field keeps its prompt.
const QString Untouched = QStringLiteral("<untouched>");
// The tests expect the program's query to be appended directly after this address, whose own query
// already carries the page key.
const QString ReferralPage =
    QStringLiteral(NUMIVEX_BASE_ADDRESS "/numivex-free/ssd.php?page=vxms-refer-a-friend");
// Sent, percent-encoded, as the value of taf6.
const QString ProductFolder = QStringLiteral(NUMIVEX_BASE_ADDRESS "/numivex-free/");

// The query as a PHP page reads it: pairs split at "&" and the first "=", "+" read as a space, %XX decoded.
QList<std::pair<QString, QString>> phpQuery(const QString& address) {
    QList<std::pair<QString, QString>> pairs;
    // indexOf returns -1 when there is no "?", and adding 1 gives 0, so the whole address is then
    // read as the query.
    const QString query = address.mid(address.indexOf(QLatin1Char('?')) + 1);
    for (const QString& piece : query.split(QLatin1Char('&'))) {
        const qsizetype equals = piece.indexOf(QLatin1Char('='));
        // Plus signs become spaces before percent-decoding, so an encoded %2B still comes out as a
        // plus; for example "a+b%2Bc" gives "a b+c".
        const auto decode = [](QString text) {
            text.replace(QLatin1Char('+'), QLatin1Char(' '));
            return QUrl::fromPercentEncoding(text.toLatin1());
        };
        pairs.append({decode(piece.left(equals)), decode(piece.mid(equals + 1))});
    }
    return pairs;
}

// The bytes a PHP page gets for a query value: "+" is a space, %XX the byte XX, anything else itself.
QByteArray phpDecoded(const QByteArray& text) {
    // Works on bytes rather than text, so invalid UTF-8 in a value shows up as it is instead of
    // being replaced during decoding.
    QByteArray bytes;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        bool twoHexDigits = false;
        // The two characters after "%" are read only when both are present.
        const int value = i + 2 < text.size() ? text.mid(i + 1, 2).toInt(&twoHexDigits, 16) : 0;
        // toInt would accept a sign as the first of the two characters, so "+" or "-" there leaves
        // the "%" literal; "%41" becomes byte 0x41, while "%zz" stays as three characters.
        if (c == '%' && twoHexDigits && QByteArrayView("+-").indexOf(text.at(i + 1)) < 0) {
            bytes += char(value);
            i += 2;
        } else {
            bytes += c == '+' ? ' ' : c;
        }
    }
    return bytes;
}

// The query of an address as the page receives it (the browser keeps what follows "#"), split at "&" and
// the first "=" of each pair, both halves decoded.
QList<std::pair<QByteArray, QByteArray>> phpQueryBytes(const QByteArray& address) {
    QList<std::pair<QByteArray, QByteArray>> pairs;
    // The part after "#" is dropped.
    const QByteArray sent = address.contains('#') ? address.left(address.indexOf('#')) : address;
    const QByteArray query = sent.mid(sent.indexOf('?') + 1);
    for (const QByteArray& piece : query.split('&')) {
        const qsizetype equals = piece.indexOf('=');
        // A piece without "=" becomes a key with an empty value.
        if (equals < 0)
            pairs.append({phpDecoded(piece), {}});
        else
            pairs.append({phpDecoded(piece.left(equals)), phpDecoded(piece.mid(equals + 1))});
    }
    return pairs;
}

// Removes only U+0020 spaces, unlike QString::trimmed, which would also remove tabs and line
// breaks; the form keeps a tab in a name and a CR LF at the end of a message.
QString spacesTrimmed(QString text) {
    while (text.startsWith(QLatin1Char(' ')))
        text.remove(0, 1);
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

// The message field reads every kind of line break as CR LF; every other character stays.
QString withCrLfBreaks(const QString& text) {
    QString read;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Example: "a\r\nb\n\r" gives "a\r\nb\r\n\r\n", because the CR before the LF is skipped
        // and the final CR becomes a break of its own.
        const char16_t c = text.at(i).unicode();
        // mid past the end returns an empty string, so a CR at the very end still counts as a
        // break.
        if (c == u'\r' && text.mid(i + 1, 1) == QStringLiteral("\n"))
            continue; // the LF that follows makes the one break
        if (c == u'\r' || c == u'\n' || c == 0x2028 || c == 0x2029 || c == 0xfdd0 || c == 0xfdd1)
            read += QStringLiteral("\r\n");
        else
            read += text.at(i);
    }
    return read;
}

// Random entries of every kind a user can type or paste: printable ASCII with the query's own signs,
// control characters, line breaks of every kind, non-ASCII and characters beyond the 16-bit range.
class EntryMaker {
public:
    // The same seed always produces the same sequence of entries, which lets a reported failing
    // round be repeated.
    explicit EntryMaker(quint32 seed) : random_(seed) {}

    // Draws a length from 0 to longest inclusive, then fills that many picks: half the time
    // printable ASCII, a quarter of the time a control character, and a quarter of the time a
    // piece from the list. Because a piece can add more than one UTF-16 unit, the result may be
    // longer than the number of picks.
    QString text(int longest) {
        static const QStringList pieces{
            QStringLiteral("\r"),
            QStringLiteral("\n"),
            QStringLiteral("\r\n"),
            QStringLiteral("\n\r"),
            QStringLiteral("\u00e9"),
            QStringLiteral("\u00df"),
            QStringLiteral("\u65e5"),
            QStringLiteral("\u00a0"),
            QStringLiteral("\u2028"),
            QStringLiteral("\u2029"),
            QStringLiteral("\ufeff"),
            QStringLiteral("\ufffd"),
            QStringLiteral("\ufdd0"),
            QStringLiteral("\ufdd1"),
            QStringLiteral("\ufffc"),
            QStringLiteral("e\u0301"),
            QStringLiteral("\u200b"),
            QStringLiteral("\U0001F600"),
            QStringLiteral("\U0001D11E"),
            QStringLiteral("\U0010FFFD"),
            QStringLiteral("\U0001F1EF\U0001F1F5"),
        };
        QString text;
        const int length = int(random_.bounded(longest + 1));
        for (int i = 0; i < length; ++i) {
            switch (random_.bounded(4)) {
            case 0:
            case 1: // printable ASCII, spaces, "&", "=", "+", "%" and "#" among it
                // bounded(0x5f) gives 0 to 0x5e, so the characters run from 0x20 to 0x7e
                // inclusive.
                text += QChar(char16_t(0x20 + random_.bounded(0x5f)));
                break;
            case 2: {
                const int control = int(random_.bounded(33));
                // A draw of 32 is turned into 0x7f, so the 33 possible draws cover codes 0 to 31
                // and DEL.
                text += QChar(char16_t(control == 32 ? 0x7f : control));
                break;
            }
            default:
                text += pieces.at(random_.bounded(int(pieces.size())));
                break;
            }
        }
        return text;
    }

    // An entry that the form's checks let through: not empty and not the prompt once trimmed.
    QString filledIn(const QString& prompt, int longest) {
        // The random text may be empty, and then the prepended "x" is the whole entry.
        QString entry = text(longest);
        // None of the prompts passed in starts with "x", so after the prepend the trimmed entry is
        // neither empty nor the prompt.
        if (spacesTrimmed(entry).isEmpty() || spacesTrimmed(entry) == prompt)
            entry.prepend(QLatin1Char('x'));
        return entry;
    }

    // An address with an "@" and a "." in it, and anything else around them.
    QString address() { return text(8) + QLatin1Char('@') + text(8) + QLatin1Char('.') + text(4); }

private:
    QRandomGenerator random_;
};

} // namespace

class TestReferralSubmission : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void eachFormGivesOneMessageOrOneAddress_data();
    void eachFormGivesOneMessageOrOneAddress();
    void theFieldAtFaultIsEnteredWhenTheWindowComesBack();
    void entriesAreCopiedBeforeAnyCheck();
    void untouchedMessageTravelsAsPromptAndLineBreak();
    void valuesArriveAsTypedWhateverTheyHold_data();
    void valuesArriveAsTypedWhateverTheyHold();
    void moduleChecksReportMissingAddresses_data();
    void moduleChecksReportMissingAddresses();
    void submittingResetsNothing();
    void randomEntriesArriveAsEntered();
    void addressesLongerThanTheLimitAreRefused_data();
    void addressesLongerThanTheLimitAreRefused();

private:
    // Sets the five fields in the order name, own address, friend's name, friend's address,
    // message, and leaves alone any field whose entry is Untouched.
    void fill(const QString& name, const QString& email, const QString& friendName,
              const QString& friendEmail, const QString& message);
    ReferralForm* form() { return fixture->program->windows().nag2()->Frame2; }
    std::unique_ptr<ProgramFixture> fixture;
};

void TestReferralSubmission::init() {
    fixture = std::make_unique<ProgramFixture>();
    fixture->startQuietly();
    fixture->program->windows().main()->close();
}

void TestReferralSubmission::cleanup() {
    fixture.reset();
}

// Setting the text through the PromptTextField wrappers means the message field is filled the way
// messageReadsAsEnteredWithCrLfBreaks reads it, with breaks returned as CR LF.
void TestReferralSubmission::fill(const QString& name, const QString& email, const QString& friendName,
                                  const QString& friendEmail, const QString& message) {
    ReferralForm* f = form();
    const std::pair<PromptTextField*, QString> entries[] = {{&f->name(), name},
                                                            {&f->email(), email},
                                                            {&f->friendName(), friendName},
                                                            {&f->friendEmail(), friendEmail},
                                                            {&f->message(), message}};
    for (const auto& [field, entry] : entries)
        if (entry != Untouched)
            field->setText(entry);
}

// Columns: the five entries, the expected message (empty when the form goes through), the query
// expected after the page address, and the object name of the widget that should hold the focus
// afterwards.
void TestReferralSubmission::eachFormGivesOneMessageOrOneAddress_data() {
    QTest::addColumn<QStringList>("entries"); // name, own address, friend's name, friend's address, message
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("query"); // after the page key, when the form goes through
    QTest::addColumn<QString>("fault"); // the field that has the keyboard after the message
    const QString u = Untouched;
    const QString distinct = QStringLiteral("Please Enter Distinct Email Addresses");
    const QString proper = QStringLiteral("Please Enter Proper Email Address");
    // QUrl::toPercentEncoding leaves only letters, digits and "-._~" as they are, so the folder's
    // ":" and "/" are sent as %XX.
    const QString folder = QString::fromLatin1(QUrl::toPercentEncoding(ProductFolder));
    // Both prompts still differ from each other, so the distinct-address check passes and the
    // proper-address check reports the own address first.
    QTest::newRow("untouched form") << QStringList{u, u, u, u, u} << proper << ""
                                    << "txtEmail";
    QTest::newRow("same addresses") << QStringList{"Bob", "a@b.c", "Ann", "a@b.c", u} << distinct << ""
                                    << "txtFriendEmail";
    // The distinct-address check comes before the "@" check: identical addresses without "@" still
    // get the distinct message.
    QTest::newRow("same, without @") << QStringList{"Bob", "abc", "Ann", "abc", u} << distinct << ""
                                     << "txtFriendEmail";
    QTest::newRow("same after trimming")
        << QStringList{"Bob", " a@b.c", "Ann", "a@b.c  ", u} << distinct << ""
        << "txtFriendEmail";
    QTest::newRow("both empty") << QStringList{"Bob", "", "Ann", "", u} << distinct << ""
                                << "txtFriendEmail";
    QTest::newRow("own without @") << QStringList{"Bob", "ab.c", "Ann", "x@y.z", u} << proper << ""
                                   << "txtEmail";
    QTest::newRow("friend's without @") << QStringList{"Bob", "a@b.c", "Ann", "xy.z", u} << proper << ""
                                        << "txtFriendEmail";
    QTest::newRow("own without .") << QStringList{"Bob", "a@bc", "Ann", "x@y.z", u} << proper << ""
                                   << "txtEmail";
    // A missing "@" in the friend's address is reported before a missing "." in the own address,
    // so the focus goes to txtFriendEmail.
    QTest::newRow("own without ., friend's without @")
        << QStringList{"Bob", "a@bc", "Ann", "xy.z", u} << proper << ""
        << "txtFriendEmail";
    QTest::newRow("friend's without .") << QStringList{"Bob", "a@b.c", "Ann", "x@yz", u} << proper << ""
                                        << "txtFriendEmail";
    QTest::newRow("name untouched") << QStringList{u, "a@b.c", "Ann", "x@y.z", u} << "Please Enter Your Name"
                                    << ""
                                    << "txtName";
    QTest::newRow("name only spaces")
        << QStringList{"   ", "a@b.c", "Ann", "x@y.z", u} << "Please Enter Your Name"
        << ""
        << "txtName";
    // Here the focus stays on cmdSubmit, because the message field is not given the focus.
    QTest::newRow("message emptied") << QStringList{"Bob", "a@b.c", "Ann", "x@y.z", ""}
                                     << "Please Enter Your Message"
                                     << ""
                                     << "cmdSubmit";
    // The bare prompt counts as missing, while the untouched prompt followed by its line break
    // goes through (see untouchedMessageTravelsAsPromptAndLineBreak).
    QTest::newRow("message is the bare prompt")
        << QStringList{"Bob", "a@b.c", "Ann", "x@y.z", "Your Message"} << "Please Enter Your Message"
        << ""
        << "cmdSubmit";
    QTest::newRow("friend's name untouched")
        << QStringList{"Bob", "a@b.c", u, "x@y.z", u} << "Please Enter Your Friend's Name"
        << ""
        << "txtFriendName";
    QTest::newRow("friend's name with spaces around the prompt")
        << QStringList{"Bob", "a@b.c", " Friend's Name ", "x@y.z", u} << "Please Enter Your Friend's Name"
        << ""
        << "txtFriendName";
    // The values are sent in the order name, own address, message, friend's name, friend's
    // address, folder, with "@" sent as %40.
    QTest::newRow("goes through")
        << QStringList{"Bob", "bob@example.com", "Ann", "ann@example.org", "Hi"} << ""
        << "&taf1=Bob&taf2=bob%40example.com&taf3=Hi&taf4=Ann&taf5=ann%40example.org&taf6=" + folder
        << "cmdSubmit";
    // Addresses that differ only in case count as distinct.
    QTest::newRow("addresses differing in case")
        << QStringList{"Bob", "A@b.c", "Ann", "a@b.c", "Hi"} << ""
        << "&taf1=Bob&taf2=A%40b.c&taf3=Hi&taf4=Ann&taf5=a%40b.c&taf6=" + folder << "cmdSubmit";
    // The check needs an "@" and a "." somewhere in the address; the dot need not come after the
    // "@".
    QTest::newRow("dot only before @")
        << QStringList{"Bob", "a.b@c", "Ann", "x.y@z", "Hi"} << ""
        << "&taf1=Bob&taf2=a.b%40c&taf3=Hi&taf4=Ann&taf5=x.y%40z&taf6=" + folder << "cmdSubmit";
    // Spaces around each entry are trimmed before sending, and addresses compare equal only after
    // trimming.
    QTest::newRow("spaces around entries")
        << QStringList{" Bob  ", " a@b.c ", "  Ann", "x@y.z ", " Hi "} << ""
        << "&taf1=Bob&taf2=a%40b.c&taf3=Hi&taf4=Ann&taf5=x%40y.z&taf6=" + folder << "cmdSubmit";
}

void TestReferralSubmission::eachFormGivesOneMessageOrOneAddress() {
    QFETCH(QStringList, entries);
    QFETCH(QString, message);
    QFETCH(QString, query);
    QFETCH(QString, fault);
    fill(entries[0], entries[1], entries[2], entries[3], entries[4]);
    ProgramFixture::activate(fixture->program->windows().nag2());
    form()->cmdSubmit->setFocus(Qt::TabFocusReason);
    // Space activates the focused button, as a keyboard user would submit.
    QTest::keyClick(form()->cmdSubmit, Qt::Key_Space);
    // After a message the keyboard is in the field to correct, so that a screen reader says which.
    QCOMPARE(QApplication::focusWidget()->objectName(), fault);
    if (message.isEmpty()) {
        QVERIFY(fixture->desktop.messages.isEmpty());
        QCOMPARE(fixture->desktop.openedAddresses, QStringList{ReferralPage + query});
        // The stored address is the same one that was opened.
        QCOMPARE(fixture->program->tellAFriend().strTellAFriendURL, ReferralPage + query);
    } else {
        QCOMPARE(fixture->desktop.messages.size(), 1);
        verifyMessage(fixture->desktop.messages.first(), message, MessageIcon::Critical);
        QVERIFY(fixture->desktop.openedAddresses.isEmpty());
    }
}

// The message box takes the window's activation while it is open; the focus given to the field meanwhile
// arrives with the window coming back, and counts as the user moving into the field: its prompt goes.
void TestReferralSubmission::theFieldAtFaultIsEnteredWhenTheWindowComesBack() {
    frmNagScreen2* screen = fixture->program->windows().nag2();
    fill(Untouched, QStringLiteral("a@b.c"), QStringLiteral("Ann"), QStringLiteral("x@y.z"), Untouched);
    ProgramFixture::activate(screen);
    form()->cmdSubmit->setFocus(Qt::TabFocusReason);
    // A plain widget is shown and activated inside the message callback, so the screen loses
    // activation just as it would behind a real message box.
    QWidget box; // stands for the message box
    fixture->desktop.whileMessageShown = [&box](const RecordedMessage&) {
        box.show();
        ProgramFixture::activate(&box);
    };
    QTest::keyClick(form()->cmdSubmit, Qt::Key_Space);
    QCOMPARE(fixture->desktop.messageTexts(), QStringList{QStringLiteral("Please Enter Your Name")});
    QVERIFY(!screen->isActiveWindow());
    box.hide();
    ProgramFixture::activate(screen);
    // The focus given while the message was up is already on txtName once the screen is active
    // again.
    QCOMPARE(QApplication::focusWidget(), form()->txtName);
    // Clearing the prompt happens after the window comes back, so the check waits for it.
    QTRY_COMPARE(form()->txtName->text(), QString());
    // Left blank, it shows its prompt again as ever.
    QTest::keyClick(form()->txtName, Qt::Key_Tab);
    QCOMPARE(form()->txtName->text(), QStringLiteral("Your Name"));
}

// The values are copied into the TellAFriend module, trimmed of spaces, even when a check then
// refuses the form: " Bob " arrives as "Bob", and the message keeps its CR LF.
void TestReferralSubmission::entriesAreCopiedBeforeAnyCheck() {
    fill(QStringLiteral(" Bob "), QStringLiteral("same@x.y"), QStringLiteral("Ann "),
         QStringLiteral(" same@x.y"), Untouched);
    form()->cmdSubmit->click();
    QCOMPARE(fixture->desktop.messageTexts(),
             QStringList{QStringLiteral("Please Enter Distinct Email Addresses")});
    const TellAFriend& referral = fixture->program->tellAFriend();
    QCOMPARE(referral.strYourName, QStringLiteral("Bob"));
    QCOMPARE(referral.strYourEmail, QStringLiteral("same@x.y"));
    QCOMPARE(referral.strYourMessage, QStringLiteral("Your Message\r\n"));
    QCOMPARE(referral.strFriendName, QStringLiteral("Ann"));
    QCOMPARE(referral.strFriendEmail, QStringLiteral("same@x.y"));
}

// Spaces are sent as %20 rather than "+", and CR LF as %0D%0A.
void TestReferralSubmission::untouchedMessageTravelsAsPromptAndLineBreak() {
    fill(QStringLiteral("Bob"), QStringLiteral("bob@example.com"), QStringLiteral("Ann"),
         QStringLiteral("ann@example.org"), Untouched);
    form()->cmdSubmit->click();
    QCOMPARE(fixture->desktop.openedAddresses.size(), 1);
    QVERIFY(fixture->desktop.openedAddresses.first().contains(
        QStringLiteral("&taf3=Your%20Message%0D%0A&taf4=")));
}

// same() adds a row whose sent values equal the typed ones and uses the name as the row's title.
// The values contain the query's own signs "&", "#", "=", "+" and "%", already-encoded sequences,
// tabs, CR LF and non-ASCII text, all of which must come back unchanged.
void TestReferralSubmission::valuesArriveAsTypedWhateverTheyHold_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("sentName");
    QTest::addColumn<QString>("sentMessage");
    const auto same = [](const char* name, const char* message) {
        QTest::newRow(name) << QString::fromUtf8(name) << QString::fromUtf8(message)
                            << QString::fromUtf8(name) << QString::fromUtf8(message);
    };
    // The message looks like a further query parameter, but it must arrive as the value of taf3
    // and not as an extra pair.
    same("Bob & Ann #1 = +x%41; /?", "a&taf5=evil@x.y");
    same("Bob\tSmith", "line one\r\nline two\r\n");
    same("100% %20 %%", "%0D%0A");
    same("Zoë Ørsted 日本語", "Grüße");
    same("Bob 😀", "🎉 party");
    // Only the outer spaces are removed; the plus and the double space inside stay.
    QTest::newRow("spaces around, plus and spaces inside") << " a + b  c "
                                                           << "  x  "
                                                           << "a + b  c"
                                                           << "x";
}

void TestReferralSubmission::valuesArriveAsTypedWhateverTheyHold() {
    QFETCH(QString, name);
    QFETCH(QString, message);
    QFETCH(QString, sentName);
    QFETCH(QString, sentMessage);
    // The plus in the own address must arrive as a plus, not as a space.
    const QString email = QStringLiteral("bob+tag@example.com");
    const QString friendName = QStringLiteral("O'Neil & Sons");
    const QString friendEmail = QStringLiteral("ann.o'neil@example.org");
    fill(name, email, friendName, friendEmail, message);
    form()->cmdSubmit->click();
    QVERIFY(fixture->desktop.messages.isEmpty());
    QCOMPARE(fixture->desktop.openedAddresses.size(), 1);
    const QString address = fixture->desktop.openedAddresses.first();
    QVERIFY(address.startsWith(ReferralPage + QStringLiteral("&taf1=")));
    // Every character lies between 33 and 126, so spaces and non-ASCII characters must all be
    // percent-encoded.
    for (const QChar c : address) // nothing but plain printable ASCII reaches the browser
        QVERIFY2(c.unicode() > 32 && c.unicode() < 127, qPrintable(address));

    const QList<std::pair<QString, QString>> expected{
        {"page", "vxms-refer-a-friend"}, {"taf1", sentName},   {"taf2", email},
        {"taf3", sentMessage},           {"taf4", friendName}, {"taf5", friendEmail},
        {"taf6", ProductFolder},
    };
    // The list is compared in full, pair by pair and in order, so an injected parameter or a
    // missing one fails the test.
    QCOMPARE(phpQuery(address), expected);
}

// Columns: the own and friend's address, the user's message entry, and the one message expected.
void TestReferralSubmission::moduleChecksReportMissingAddresses_data() {
    QTest::addColumn<QString>("ownAddress");
    QTest::addColumn<QString>("friendsAddress");
    QTest::addColumn<QString>("entry"); // the user's message
    QTest::addColumn<QString>("message");
    QTest::newRow("own address empty") << ""
                                       << "x@y.z"
                                       << "Hi"
                                       << "Please Enter Your Email";
    QTest::newRow("own address the prompt") << "Your Email Address"
                                            << "x@y.z"
                                            << "Hi"
                                            << "Please Enter Your Email";
    // The own address is checked before the message, the message before the friend's name and address.
    QTest::newRow("own address and message missing") << ""
                                                     << "x@y.z"
                                                     << ""
                                                     << "Please Enter Your Email";
    QTest::newRow("message and friend's address missing") << "a@b.c"
                                                          << ""
                                                          << "Your Message"
                                                          << "Please Enter Your Message";
    // An address of spaces only counts as empty.
    QTest::newRow("friend's address empty") << "a@b.c"
                                            << "  "
                                            << "Hi"
                                            << "Please Enter Your Friend's Email";
    QTest::newRow("friend's address the prompt") << "a@b.c"
                                                 << "Friend's Email Address"
                                                 << "Hi"
                                                 << "Please Enter Your Friend's Email";
}

// The test sets the module's strings directly and calls Submit_TellAFriend, bypassing the form and
// its checks.
void TestReferralSubmission::moduleChecksReportMissingAddresses() {
    // The button's own checks keep these from ever reaching the module; the module checks them all the same.
    QFETCH(QString, ownAddress);
    QFETCH(QString, friendsAddress);
    QFETCH(QString, entry);
    QFETCH(QString, message);
    TellAFriend& referral = fixture->program->tellAFriend();
    referral.strYourName = QStringLiteral("Bob");
    referral.strYourEmail = ownAddress;
    referral.strYourMessage = entry;
    referral.strFriendName = QStringLiteral("Ann");
    referral.strFriendEmail = friendsAddress;
    referral.Submit_TellAFriend();
    // Only the first check that fails raises a message.
    QCOMPARE(fixture->desktop.messageTexts(), QStringList{message});
    QVERIFY(fixture->desktop.openedAddresses.isEmpty());
}

// Submitting twice opens the same address twice. The fields keep their entries as typed, including
// the spaces around " Bob ", no confirmation is shown, the nag screen stays the only visible
// window, and no exit code is recorded.
void TestReferralSubmission::submittingResetsNothing() {
    fill(QStringLiteral(" Bob "), QStringLiteral("bob@example.com"), QStringLiteral("Ann"),
         QStringLiteral("ann@example.org"), Untouched);
    form()->cmdSubmit->click();
    form()->cmdSubmit->click();
    QCOMPARE(fixture->desktop.openedAddresses.size(), 2);
    QCOMPARE(fixture->desktop.openedAddresses.at(0), fixture->desktop.openedAddresses.at(1));
    QVERIFY(fixture->desktop.messages.isEmpty()); // no confirmation either
    QCOMPARE(form()->txtName->text(), QStringLiteral(" Bob "));
    QCOMPARE(form()->message().text(), QStringLiteral("Your Message\r\n"));
    QCOMPARE(fixture->visibleWindows(), QStringList{QStringLiteral("frmNagScreen2")});
    QVERIFY(fixture->desktop.exitCodes.isEmpty());
}

void TestReferralSubmission::randomEntriesArriveAsEntered() {
    // A property: whatever the entries, the page reads back exactly what was entered (trimmed of spaces).
    const quint32 seed = qEnvironmentVariableIsSet("NUMIVEX_PROPERTY_SEED")
                             ? quint32(qEnvironmentVariableIntValue("NUMIVEX_PROPERTY_SEED"))
                             : 20261212u;
    constexpr int Rounds = 3000;
    EntryMaker make(seed);
    RecordingDesktop& desktop = fixture->desktop;
    for (int round = 0; round < Rounds; ++round) {
        const QString name = make.filledIn(QStringLiteral("Your Name"), 30);
        const QString email = make.address();
        const QString friendName = make.filledIn(QStringLiteral("Friend's Name"), 30);
        QString friendEmail = make.address();
        // Appending "z" makes the trimmed friend's address longer than the own address, so the
        // distinct-address check cannot refuse the round.
        if (spacesTrimmed(friendEmail) == spacesTrimmed(email))
            friendEmail += QLatin1Char('z');
        const QString message = make.filledIn(QStringLiteral("Your Message"), 60);
        fill(name, email, friendName, friendEmail, message);
        // The recorded lists are cleared for every round, so each round checks only its own
        // output.
        desktop.messages.clear();
        desktop.openedAddresses.clear();
        form()->cmdSubmit->click();

        const QString where = QStringLiteral("seed %1, round %2").arg(seed).arg(round);
        QVERIFY2(desktop.messages.isEmpty() && desktop.openedAddresses.size() == 1, qPrintable(where));
        const QByteArray address = desktop.openedAddresses.first().toLatin1();
        // Random entries this short keep the address within the 8,000-character limit tested
        // below.
        QVERIFY2(address.size() <= 8000, qPrintable(where));
        for (const char c : address) // nothing but plain printable ASCII reaches the browser
            QVERIFY2(c > 32 && c < 127, qPrintable(where));
        // The browser gets it through QUrl, which must hand it on untouched.
        QCOMPARE(QUrl::fromEncoded(address, QUrl::StrictMode).toEncoded(), address);
        // The expected values are the UTF-8 bytes of the trimmed entries, with the message's
        // breaks first turned into CR LF as the field reads them.
        const QList<std::pair<QByteArray, QByteArray>> expected{
            {"page", "vxms-refer-a-friend"},
            {"taf1", spacesTrimmed(name).toUtf8()},
            {"taf2", spacesTrimmed(email).toUtf8()},
            {"taf3", spacesTrimmed(withCrLfBreaks(message)).toUtf8()},
            {"taf4", spacesTrimmed(friendName).toUtf8()},
            {"taf5", spacesTrimmed(friendEmail).toUtf8()},
            {"taf6", ProductFolder.toUtf8()},
        };
        const QList<std::pair<QByteArray, QByteArray>> received = phpQueryBytes(address);
        // On a mismatch the sent and received values are printed in hex for each differing pair
        // before the round fails.
        if (received != expected) {
            for (qsizetype i = 0; i < qMin(received.size(), expected.size()); ++i)
                if (received.at(i) != expected.at(i))
                    qWarning() << expected.at(i).first << "sent" << expected.at(i).second.toHex(' ')
                               << "received" << received.at(i).second.toHex(' ');
            QFAIL(qPrintable(where));
        }
    }
}

// Each row gives how far beyond 8,000 characters the address should go and the name's final
// character, which may take several encoded characters.
void TestReferralSubmission::addressesLongerThanTheLimitAreRefused_data() {
    QTest::addColumn<int>("beyond");   // characters by which the address exceeds 8,000
    QTest::addColumn<QString>("last"); // the name's last character
    QTest::newRow("exactly at the limit") << 0 << "a";
    QTest::newRow("one over") << 1 << "a";
    QTest::newRow("at the limit, ending in a two-byte character") << 0 << QStringLiteral("\u00e9");
    QTest::newRow("one over, ending in a two-byte character") << 1 << QStringLiteral("\u00e9");
    QTest::newRow("beyond what one program argument can hold") << 200000 << "a";
}

void TestReferralSubmission::addressesLongerThanTheLimitAreRefused() {
    QFETCH(int, beyond);
    QFETCH(QString, last);
    constexpr qsizetype Limit = 8000;
    const QString email = QStringLiteral("bob@example.com");
    const QString friendEmail = QStringLiteral("ann@example.org");
    const QString message = QStringLiteral("Hi");
    // The address of a one-letter name tells how long the rest of it is.
    fill(QStringLiteral("a"), email, QStringLiteral("Ann"), friendEmail, message);
    form()->cmdSubmit->click();
    QCOMPARE(fixture->desktop.openedAddresses.size(), 1);
    // Everything in the address except the one-letter name.
    const qsizetype rest = fixture->desktop.openedAddresses.first().size() - 1;
    const QString earlier = fixture->program->tellAFriend().strTellAFriendURL;
    fixture->desktop.openedAddresses.clear();

    // The encoded length of the last character: 1 for "a", and 6 for the two-byte é sent as two
    // %XX sequences.
    const qsizetype lastEncoded = QUrl::toPercentEncoding(last).size();
    // Sizes the name so that the address comes to Limit plus beyond: rest, plus the a's, plus the
    // encoded last character. If rest were 150, beyond 0 and last "a", the name would be 7849 a's
    // followed by "a", and the address would be exactly 8000 characters long.
    const QString name = QString(Limit - rest + beyond - lastEncoded, QLatin1Char('a')) + last;
    fill(name, email, QStringLiteral("Ann"), friendEmail, message);
    form()->cmdSubmit->click();
    if (beyond == 0) {
        QVERIFY(fixture->desktop.messages.isEmpty());
        QCOMPARE(fixture->desktop.openedAddresses.size(), 1);
        // An address of exactly 8,000 characters is still opened.
        QCOMPARE(fixture->desktop.openedAddresses.first().size(), Limit);
        return;
    }
    QCOMPARE(fixture->desktop.messages.size(), 1);
    verifyMessage(
        fixture->desktop.messages.first(),
        QStringLiteral("Your entries are too long to send. Please shorten your name, email addresses or "
                       "message."),
        MessageIcon::Critical);
    // The longest entry is the one to shorten.
    QCOMPARE(fixture->program->windows().nag2()->focusWidget(), form()->txtName);
    QVERIFY(fixture->desktop.openedAddresses.isEmpty());
    // The module keeps the address from the earlier submission, so a refused submission stores
    // nothing new.
    QCOMPARE(fixture->program->tellAFriend().strTellAFriendURL, earlier);
    // Every entry stays in its field, to be shortened.
    QCOMPARE(form()->txtName->text(), name);
    QCOMPARE(form()->txtEmail->text(), email);
    QCOMPARE(form()->message().text(), message);
}

// QTEST_MAIN creates the application and runs every slot; the .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestReferralSubmission)
#include "tst_referral_submission.moc"
