/*
 * Exercises start-up: each test builds its own ProgramFixture, may script the fixture's desktop
 * (instance lock, message answers, random draws) or prepare the settings store on disk, then calls
 * program->start(). It then inspects what the desktop recorded (messages and their stacking,
 * opened addresses, exit codes, seed count) together with the visible windows and the stored
 * setting. The data-driven store test adds lock files, a read-only folder, a full disk or a file
 * size limit, and checks that start stays under a time bound and leaves the file as expected.
 */
#include "ProgramFixture.h"
#include "RestrictedFolders.h"
#include "app/WindowRegistry.h"
#include "app/frmNagScreen.h"
#include "kit/ClickableLabel.h"
#include "screens/frmDisplay.h"
#include "screens/frmMain.h"
#include "web/PublisherSite.h"
#include "web/UpdateReminder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <cmath>

using namespace numivex;
using namespace numivex::testing;

namespace {

// The brand label a click in the bottom band reaches: the one in front.
QString frontBrandLabel(ReadingScreen* screen) {
    // The point lies inside lblCobrand; childAt returns the topmost child of Frame5 there, so
    // whichever overlapping label was raised answers.
    const QPoint centre = screen->lblCobrand->geometry().center();
    return screen->Frame5->childAt(centre)->objectName();
}

} // namespace

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void firstStartShowsOnlyTheMainScreenAndRecordsToday();
    void reminderIsAnsweredBeforeTheMainScreenShows();
    void secondCopyIsRefusedAndEndsWithoutAWindow();
    void startGoesOnWhenTheStoreCannotBeWritten();
    void startIsPromptAndLeavesTheStoreSound_data();
    void startIsPromptAndLeavesTheStoreSound();
    void labelDrawBringsOneOfferToTheFront_data();
    void labelDrawBringsOneOfferToTheFront();
    void roundingTakesHalvesToEven_data();
    void roundingTakesHalvesToEven();
    void startupWindowIsNeverShown();
    void theIconIsDrawnFromItsBuiltInSizes();
};

void TestStartup::firstStartShowsOnlyTheMainScreenAndRecordsToday() {
    ProgramFixture fixture;
    fixture.program->start();
    QVERIFY(fixture.desktop.messages.isEmpty());
    QCOMPARE(fixture.settings.ReadSetting(DurationKey), QStringLiteral("2026-12-12"));
    QCOMPARE(fixture.visibleWindows(), QStringList{QStringLiteral("frmMain")});
    // A normal start is counted as one seeding; the refused second copy below expects none.
    QCOMPARE(fixture.desktop.seedCount, 1);
    QVERIFY(fixture.desktop.exitCodes.isEmpty());
    frmMain* main = fixture.program->windows().main();
    // Focus lands on the number field, so typing goes straight into it.
    QCOMPARE(main->focusWidget(), main->txtNumber);
}

void TestStartup::reminderIsAnsweredBeforeTheMainScreenShows() {
    ProgramFixture fixture;
    // A stored value earlier than the one a first start records, which is what brings the update
    // question here.
    fixture.settings.WriteSetting(DurationKey, QStringLiteral("2026-11-01"));
    fixture.desktop.answers = {MessageAnswer::Yes};
    QStringList visibleWhileAsked;
    // Snapshot of the visible windows taken while the message is up; it must be empty, so the main
    // screen is only shown after the answer.
    fixture.desktop.whileMessageShown = [&](const RecordedMessage&) {
        visibleWhileAsked = fixture.visibleWindows();
    };
    fixture.program->start();
    QCOMPARE(fixture.desktop.messageTexts(), QStringList{UpdateQuestion});
    // Above the program's own windows only: the user may go on in another program while it waits.
    QCOMPARE(fixture.desktop.messages.first().stacking, MessageStacking::OverOwnWindows);
    QVERIFY(visibleWhileAsked.isEmpty());
    // The scripted Yes answer is what opens the download page; the main screen still appears
    // afterwards.
    QCOMPARE(
        fixture.desktop.openedAddresses,
        QStringList{QStringLiteral(NUMIVEX_BASE_ADDRESS "/numivex-free/ssd.php?page=download-web-page")});
    QCOMPARE(fixture.visibleWindows(), QStringList{QStringLiteral("frmMain")});
}

void TestStartup::secondCopyIsRefusedAndEndsWithoutAWindow() {
    ProgramFixture fixture;
    // The fixture reports the single-instance lock as taken, as if another copy were running.
    fixture.desktop.instanceLockFree = false;
    fixture.settings.WriteSetting(DurationKey, QStringLiteral("2026-01-01")); // would bring the reminder
    QStringList visibleWhileRefused;
    fixture.desktop.whileMessageShown = [&](const RecordedMessage&) {
        visibleWhileRefused = fixture.visibleWindows();
    };

    fixture.program->start();

    QCOMPARE(fixture.desktop.messages.size(), 1);
    verifyMessage(fixture.desktop.messages.first(), QStringLiteral("Application is already running"));
    // Above other programs: the running copy's exit screen, which stays above them, must not hide it.
    QCOMPARE(fixture.desktop.messages.first().stacking, MessageStacking::OverAllPrograms);
    QVERIFY(visibleWhileRefused.isEmpty());
    QCOMPARE(fixture.desktop.exitCodes, QList<int>{0});
    QCOMPARE(fixture.desktop.events.last(), QStringLiteral("end: 0"));
    QVERIFY(fixture.program->hasEnded());
    QVERIFY(fixture.program->windows().windowCollection().isEmpty());
    QVERIFY(!fixture.program->windows().isMainLoaded());
    // No seeding and the stored value left as written: the refusal comes before either step.
    QCOMPARE(fixture.desktop.seedCount, 0);
    QCOMPARE(fixture.settings.ReadSetting(DurationKey), QStringLiteral("2026-01-01"));
}

void TestStartup::startGoesOnWhenTheStoreCannotBeWritten() {
    ProgramFixture fixture;
    // A plain file where the store's folder should go, so the folder cannot be created; start must
    // still reach the main screen without any message.
    QFile blocker(fixture.folder.filePath(QStringLiteral("NumivexApp")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    fixture.program->start();
    QVERIFY(fixture.desktop.messages.isEmpty());
    QCOMPARE(fixture.visibleWindows(), QStringList{QStringLiteral("frmMain")});
}

void TestStartup::startIsPromptAndLeavesTheStoreSound_data() {
    QTest::addColumn<QString>("beside");      // what lies beside the file: "", "folder" or a lock's contents
    QTest::addColumn<QString>("restriction"); // "", "read-only", "full disk" or "size limit"
    QTest::addColumn<QByteArray>("before");   // the file's contents; "-" for no file
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<bool>("asks"); // whether the update question comes

    // Marks a file absent before start, or expected absent after.
    const QByteArray none = "-";
    const QByteArray today = "[Settings]\nDuration=2026-12-12\n";
    // due and answered differ only in the stored value; the hand-written comment line and the
    // 300-character Other entry must survive the rewrite byte for byte.
    const QByteArray due =
        "; by hand\n[Other]\nkey=" + QByteArray(300, 'k') + "\n\n[Settings]\nDuration=2026-11-01\n";
    const QByteArray answered =
        "; by hand\n[Other]\nkey=" + QByteArray(300, 'k') + "\n\n[Settings]\nDuration=2026-12-12\n";

    const auto row = [](const char* name, const QString& beside, const QString& restriction,
                        const QByteArray& before, const QByteArray& after, bool asks) {
        QTest::newRow(name) << beside << restriction << before << after << asks;
    };
    // Each of these three rows holds a value of another kind under the same key, and each is
    // expected to end as the plain first-start file.
    const QByteArray list = "[Settings]\nDuration=a, b\n";
    const QByteArray byteArray = "[Settings]\nDuration=@ByteArray(2026-11-01)\n";
    const QByteArray variant = "[Settings]\nDuration=@Variant(\\0\\0\\0\\xe\\0%\\x8a\\x8c)\n";
    row("lock folder beside, first start", "folder", "", none, today, false);
    row("lock folder beside, reminder due", "folder", "", due, answered, true);
    row("garbage lock beside, first start", "\x01\xff garbage", "", none, today, false);
    row("empty lock beside, reminder due", "", "", due, answered, true);
    // Read as Qt's own reader reads them: a list is no text (a first start), a byte array holding a date and
    // a date serialised in binary (2023-12-22) are that date.
    row("a list", "-", "", list, today, false);
    row("a byte array holding a date", "-", "", byteArray, today, true);
    row("a date serialised in binary", "-", "", variant, today, true);
    // Under every restriction the file is expected unchanged, or still absent, yet the question
    // still comes when the reminder is due.
    row("read-only folder, first start", "-", "read-only", none, none, false);
    row("read-only folder, reminder due", "-", "read-only", due, due, true);
    row("full disk, reminder due", "-", "full disk", due, due, true);
    row("size limit, reminder due", "-", "size limit", due, due, true);
}

void TestStartup::startIsPromptAndLeavesTheStoreSound() {
    QFETCH(QString, beside);
    QFETCH(QString, restriction);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(bool, asks);
    constexpr qint64 PromptMs = 2000; // the whole start-up, main screen included

    ProgramFixture fixture;
    const QString storeFolder = fixture.folder.filePath(QStringLiteral("NumivexApp"));
    const QString store = fixture.settings.filePath();
    // The store folder is made up front so the small disk can be mounted on it and the folder
    // restricted later.
    QVERIFY(QDir().mkpath(storeFolder));
    std::unique_ptr<SmallDisk> disk;
    if (restriction == QStringLiteral("full disk")) {
        disk = std::make_unique<SmallDisk>(storeFolder, 8192);
        // Rows needing an environment this process cannot set up are skipped rather than failed.
        if (!disk->isMounted())
            QSKIP("this process may not mount a small disk");
    }
    const auto write = [](const QString& path, const QByteArray& contents) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(contents), contents.size());
    };
    if (before != "-")
        write(store, before);
    // "-" leaves nothing beside the file, "folder" makes a lock directory with a subfolder inside,
    // and any other text, even an empty one, becomes the lock file's contents.
    if (beside == QStringLiteral("folder"))
        QVERIFY(QDir().mkpath(store + QStringLiteral(".lock/inside")));
    else if (beside != QStringLiteral("-"))
        write(store + QStringLiteral(".lock"), beside.toLatin1());
    // Filling the disk after the files are written leaves them in place but no room for a rewrite.
    if (disk)
        disk->fillUp();
    std::unique_ptr<ReadOnlyFolder> readOnly;
    // Made read-only only after the files are in place, since writing them afterwards would fail.
    if (restriction == QStringLiteral("read-only")) {
        readOnly = std::make_unique<ReadOnlyFolder>(storeFolder);
        if (!readOnly->isReadOnly())
            QSKIP("this process can make no folder read-only");
    }
    std::unique_ptr<FileSizeLimit> limit;
    if (restriction == QStringLiteral("size limit"))
        limit = std::make_unique<FileSizeLimit>(before.size() / 2);

    QElapsedTimer clock;
    clock.start();
    fixture.program->start();
    const qint64 elapsed = clock.elapsed();
    // The limit is lifted as soon as start returns, before the checks read the file.
    limit.reset();

    QVERIFY2(elapsed < PromptMs, qPrintable(QStringLiteral("%1 ms").arg(elapsed)));
    QCOMPARE(fixture.visibleWindows(), QStringList{QStringLiteral("frmMain")});
    QCOMPARE(fixture.desktop.messageTexts(), asks ? QStringList{UpdateQuestion} : QStringList{});
    QFile file(store);
    // A file that cannot be opened compares as "-", matching rows that expect no file.
    QCOMPARE(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("-"), after);
}

void TestStartup::labelDrawBringsOneOfferToTheFront_data() {
    QTest::addColumn<float>("draw");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("front");
    const float elevenTwelfths = 11.0f / 12.0f;
    const float justUnder = std::nextafter(elevenTwelfths, 0.0f);
    const float justOver = std::nextafter(elevenTwelfths, 1.0f);
    QVERIFY(double(justUnder) < 11.0 / 12.0);
    QVERIFY(double(justOver) > 11.0 / 12.0);
    // The expected numbers fit 6 × draw + 1 rounded half to even: 0.25 gives 2.5 → 2, 0.75 gives
    // 5.5 → 6, and exactly 11/12 would give 6.5 → 6, so just under stays at 6 while just over
    // reaches 7.
    QTest::newRow("r = 0") << 0.0f << 1 << "lblCobrand";
    QTest::newRow("r = 0.25: 2.5 rounds to 2") << 0.25f << 2 << "lblFullBrand";
    QTest::newRow("r = 0.4") << 0.4f << 3 << "lblCobrand";
    QTest::newRow("r = 0.5") << 0.5f << 4 << "lblFullBrand";
    QTest::newRow("r = 0.75: 5.5 rounds to 6") << 0.75f << 6 << "lblFullBrand";
    QTest::newRow("just under 11/12") << justUnder << 6 << "lblFullBrand";
    QTest::newRow("just over 11/12: as made") << justOver << 7 << "lblFullBrand";
    QTest::newRow("largest draw: as made") << std::nextafter(1.0f, 0.0f) << 7 << "lblFullBrand";
}

void TestStartup::labelDrawBringsOneOfferToTheFront() {
    QFETCH(float, draw);
    QFETCH(int, number);
    QFETCH(QString, front);
    ProgramFixture fixture;
    fixture.desktop.draws = {draw};
    fixture.program->start();
    WindowRegistry& windows = fixture.program->windows();
    QCOMPARE(int(windows.startup()->intCoBrandRandomNumber), number);
    QCOMPARE(frontBrandLabel(windows.main()), front);

    // The result screen's pair is never touched: the co-branding offer stays in front there.
    windows.main()->txtNumber->setText(QStringLiteral("123456789"));
    windows.main()->cmdNext_Click();
    QCOMPARE(frontBrandLabel(windows.display()), QStringLiteral("lblCobrand"));
}

void TestStartup::roundingTakesHalvesToEven_data() {
    QTest::addColumn<float>("value");
    QTest::addColumn<float>("rounded");
    QTest::newRow("1") << 1.0f << 1.0f;
    // Exact halves go to the even neighbour: 1.5 and 2.5 both give 2, 3.5 and 4.5 both give 4.
    QTest::newRow("1.5") << 1.5f << 2.0f;
    QTest::newRow("2.5") << 2.5f << 2.0f;
    QTest::newRow("3.5") << 3.5f << 4.0f;
    QTest::newRow("4.5") << 4.5f << 4.0f;
    QTest::newRow("6.5") << 6.5f << 6.0f;
    // The float neighbours of 2.5 check that only an exact half is a tie: the one just below goes
    // down and the one just above goes up.
    QTest::newRow("2.4999998") << std::nextafter(2.5f, 0.0f) << 2.0f;
    QTest::newRow("2.5000002") << std::nextafter(2.5f, 3.0f) << 3.0f;
    QTest::newRow("6.9") << 6.9f << 7.0f;
}

void TestStartup::roundingTakesHalvesToEven() {
    QFETCH(float, value);
    QFETCH(float, rounded);
    QCOMPARE(roundHalfToEven(value), rounded);
}

void TestStartup::startupWindowIsNeverShown() {
    ProgramFixture fixture;
    fixture.program->start();
    WindowRegistry& windows = fixture.program->windows();
    // The counter is attached after start, so it covers the whole trip to the result screen, back,
    // and out through the exit button.
    const EventCounter shows(windows.startup(), QEvent::Show);
    windows.main()->txtNumber->setText(QStringLiteral("123456789"));
    windows.main()->cmdNext_Click();
    windows.display()->cmdBack_Click();
    windows.main()->cmdExit_Click();
    QCOMPARE(shows.count, 0);
    QVERIFY(!windows.startup()->isVisible());
}

void TestStartup::theIconIsDrawnFromItsBuiltInSizes() {
    ProgramFixture fixture;
    fixture.program->start();
    const QIcon icon = fixture.program->applicationIcon();
    QVERIFY(!icon.isNull());
    QVERIFY(!icon.pixmap(32, 32).isNull());
    // Drawn from the built-in sizes, not scaled from one of them.
    QVERIFY(icon.availableSizes().contains(QSize(16, 16)));
    QVERIFY(icon.availableSizes().contains(QSize(64, 64)));
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
