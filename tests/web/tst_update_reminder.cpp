/*
 * Tests RemindOfUpdate against a settings file in a temporary folder and a RecordingDesktop that
 * fixes today's date, plays back scripted message-box answers and records the messages shown and
 * the addresses opened. Each test builds a SettingsStore, a RecordingDesktop and a PageCatalogue
 * over that desktop, then calls RemindOfUpdate. It then checks how many questions appeared, what
 * the Duration setting holds afterwards and which addresses were opened. The table-driven case
 * covers the 15-day threshold in both directions and stored text that isn't a date. The other
 * cases pin the exact wording of the question, that the date is saved before the page opens, and a
 * store that can't be written.
 */
#include "ProgramFixture.h"
#include "RecordingDesktop.h"
#include "settings/SettingsStore.h"
#include "web/PageCatalogue.h"
#include "web/PublisherSite.h"
#include "web/UpdateReminder.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace numivex;
using namespace numivex::testing;

// Registers MessageAnswer so QTest::addColumn and QFETCH can carry it as a column type.
Q_DECLARE_METATYPE(numivex::MessageAnswer)

namespace {

// A fixed day handed to the desktop so the day counts are the same on every run; TodayText is its
// ISO form, the value the reminder is expected to store.
const QDate Today(2026, 12, 12);
const QString TodayText = QStringLiteral("2026-12-12");
const QString DownloadPage =
    QStringLiteral(NUMIVEX_BASE_ADDRESS "/numivex-free/ssd.php?page=download-web-page");

// ISO text of a day relative to Today, e.g. -15 gives "2026-11-27" and -14 gives "2026-11-28".
QString daysFromToday(int days) {
    return Today.addDays(days).toString(Qt::ISODate);
}

} // namespace

class TestUpdateReminder : public QObject {
    Q_OBJECT
private slots:
    void remindsWhenTheLastReminderIsFifteenDaysAway_data();
    void remindsWhenTheLastReminderIsFifteenDaysAway();
    void questionIsAskedExactly();
    void dateIsWrittenBeforeTheDownloadPageOpens();
    void unwritableStoreMakesEveryStartAFirstStart();
};

// An empty stored value is a first start: no question, and today is written. Dates 14 days away on
// either side stay untouched. At 15 or more days the question is asked and today is written
// whatever the answer, and only Yes opens the download page.
void TestUpdateReminder::remindsWhenTheLastReminderIsFifteenDaysAway_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<MessageAnswer>("answer");
    QTest::addColumn<bool>("asks");
    QTest::addColumn<QString>("storedAfter");
    QTest::addColumn<bool>("opensDownload");
    const MessageAnswer yes = MessageAnswer::Yes;
    const MessageAnswer no = MessageAnswer::No;
    QTest::newRow("first start") << "" << no << false << TodayText << false;
    QTest::newRow("today") << TodayText << yes << false << TodayText << false;
    QTest::newRow("14 days before") << daysFromToday(-14) << yes << false << daysFromToday(-14) << false;
    QTest::newRow("15 days before, No") << daysFromToday(-15) << no << true << TodayText << false;
    QTest::newRow("15 days before, Yes") << daysFromToday(-15) << yes << true << TodayText << true;
    QTest::newRow("a year before, Yes") << daysFromToday(-365) << yes << true << TodayText << true;
    QTest::newRow("14 days after") << daysFromToday(14) << yes << false << daysFromToday(14) << false;
    QTest::newRow("15 days after, No") << daysFromToday(15) << no << true << TodayText << false;
    QTest::newRow("15 days after, Yes") << daysFromToday(15) << yes << true << TodayText << true;
    // From here each stored value is not a strict yyyy-MM-dd date, and the expectation is that
    // such text is neither asked about nor overwritten.
    QTest::newRow("garbage") << "not a date" << yes << false << "not a date" << false;
    QTest::newRow("short date form") << "11/27/2026" << yes << false << "11/27/2026" << false;
    QTest::newRow("two-digit year") << "26-11-27" << yes << false << "26-11-27" << false;
    QTest::newRow("no such day") << "2026-02-30" << yes << false << "2026-02-30" << false;
    QTest::newRow("space before") << " 2026-11-01" << yes << false << " 2026-11-01" << false;
    QTest::newRow("time after the date") << "2026-11-01T10:00" << yes << false << "2026-11-01T10:00" << false;
}

void TestUpdateReminder::remindsWhenTheLastReminderIsFifteenDaysAway() {
    QFETCH(QString, stored);
    QFETCH(MessageAnswer, answer);
    QFETCH(bool, asks);
    QFETCH(QString, storedAfter);
    QFETCH(bool, opensDownload);
    QTemporaryDir folder;
    SettingsStore settings(folder.filePath(QStringLiteral("NumivexApp.ini")));
    if (!stored.isEmpty()) // as Qt writes it: the store itself writes no text that needs quotes
        QSettings(settings.filePath(), QSettings::IniFormat)
            .setValue(QStringLiteral("Settings/Duration"), stored);
    RecordingDesktop desktop;
    desktop.fixedToday = Today;
    // A single scripted answer; rows that expect no question never use it.
    desktop.answers = {answer};
    PageCatalogue pages(desktop);

    RemindOfUpdate(settings, desktop, pages);

    QCOMPARE(desktop.messages.size(), asks ? 1 : 0);
    QCOMPARE(settings.ReadSetting(DurationKey), storedAfter);
    QCOMPARE(desktop.openedAddresses, opensDownload ? QStringList{DownloadPage} : QStringList{});
}

void TestUpdateReminder::questionIsAskedExactly() {
    QTemporaryDir folder;
    SettingsStore settings(folder.filePath(QStringLiteral("NumivexApp.ini")));
    settings.WriteSetting(DurationKey, QStringLiteral("2025-12-31"));
    RecordingDesktop desktop;
    desktop.fixedToday = QDate(2026, 1, 15); // 15 days later, across the turn of the year
    PageCatalogue pages(desktop);
    RemindOfUpdate(settings, desktop, pages);
    QCOMPARE(desktop.messages.size(), 1);
    // Checks the text, icon and buttons together; the two lines of the question are joined by a
    // bare \r.
    verifyMessage(desktop.messages.first(),
                  QStringLiteral("There maybe an update to this software available\r"
                                 "Do you want to check for an update?"),
                  MessageIcon::Information, MessageButtons::YesNo);
    QCOMPARE(settings.ReadSetting(DurationKey), QStringLiteral("2026-01-15"));
}

void TestUpdateReminder::dateIsWrittenBeforeTheDownloadPageOpens() {
    QTemporaryDir folder;
    SettingsStore settings(folder.filePath(QStringLiteral("NumivexApp.ini")));
    settings.WriteSetting(DurationKey, daysFromToday(-30));
    RecordingDesktop desktop;
    desktop.fixedToday = Today;
    desktop.answers = {MessageAnswer::Yes};
    QString storedWhenOpening;
    // whileOpening runs at the moment an address is opened, so it captures what is already saved
    // then; if the date were stored only after opening, this would still read the value from 30
    // days back.
    desktop.whileOpening = [&](const QString&) { storedWhenOpening = settings.ReadSetting(DurationKey); };
    PageCatalogue pages(desktop);
    RemindOfUpdate(settings, desktop, pages);
    QCOMPARE(storedWhenOpening, TodayText);
}

void TestUpdateReminder::unwritableStoreMakesEveryStartAFirstStart() {
    QTemporaryDir folder;
    // A plain file named "blocked" stands where the store needs a folder, so
    // "blocked/NumivexApp.ini" can never be created.
    QFile blocker(folder.filePath(QStringLiteral("blocked")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    SettingsStore settings(folder.filePath(QStringLiteral("blocked/NumivexApp.ini")));
    RecordingDesktop desktop;
    PageCatalogue pages(desktop);
    // Nothing can be stored, so every start is a first start: no question, no message about the store.
    RemindOfUpdate(settings, desktop, pages);
    // A second call shows that a failed write leaves the next start a first start again, so still
    // no question.
    RemindOfUpdate(settings, desktop, pages);
    QVERIFY(desktop.messages.isEmpty());
    QVERIFY(desktop.openedAddresses.isEmpty());
}

// Runs the test slots without creating a QApplication.
QTEST_APPLESS_MAIN(TestUpdateReminder)
#include "tst_update_reminder.moc"
