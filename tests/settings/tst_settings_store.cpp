#include "RestrictedFolders.h"
#include "settings/SettingsStore.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace numivex;
using namespace numivex::testing;

namespace {

constexpr qint64 PromptMs = 1000; // no read or write of the store may take longer

QByteArray fileContents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(no file)");
}

} // namespace

class TestSettingsStore : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void neverWrittenReadsEmpty();
    void valuesRoundTripThroughTheFile_data();
    void valuesRoundTripThroughTheFile();
    void secondWriteReplacesTheFirst();
    void valueIsOnDiskWhenWriteReturns();
    void damagedFileNeverBreaksReadingOrWriting_data();
    void damagedFileNeverBreaksReadingOrWriting();
    void unwritableStoreIsSkippedSilently();
    void valueIsReadAsItsRawText_data();
    void valueIsReadAsItsRawText();
    void writeKeepsEverythingElseOfTheFile_data();
    void writeKeepsEverythingElseOfTheFile();
    void nothingBesideTheFileHoldsTheWriteUp_data();
    void nothingBesideTheFileHoldsTheWriteUp();
    void failedWriteLeavesTheFileWhole_data();
    void failedWriteLeavesTheFileWhole();
    void onlyAPlainFileIsReadOrReplaced_data();
    void onlyAPlainFileIsReadOrReplaced();
    void fileIsNamedAfterTheRunningExecutable();
    void aFileSizeLimitSkipsTheStore_data();
    void aFileSizeLimitSkipsTheStore();
    void whatAnotherUserOwnsIsNotReplaced_data();
    void whatAnotherUserOwnsIsNotReplaced();

private:
    QString storePath() const { return folder->filePath(QStringLiteral("NumivexApp/NumivexApp.ini")); }
    QString storeFolder() const { return folder->filePath(QStringLiteral("NumivexApp")); }
    void writeStore(const QByteArray& contents) const;
    std::unique_ptr<QTemporaryDir> folder;
};

void TestSettingsStore::init() {
    folder = std::make_unique<QTemporaryDir>();
}

void TestSettingsStore::cleanup() {
    // Let the temporary folder go even where a test took away the right to change it.
    ::chmod(QFile::encodeName(storeFolder()).constData(), 0700);
}

void TestSettingsStore::writeStore(const QByteArray& contents) const {
    QVERIFY(QDir().mkpath(storeFolder()));
    QFile file(storePath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(contents), contents.size());
}

void TestSettingsStore::neverWrittenReadsEmpty() {
    const SettingsStore store(storePath());
    QCOMPARE(store.ReadSetting(QStringLiteral("Duration")), QString());
    QVERIFY(!QFile::exists(storePath())); // reading creates nothing
}

void TestSettingsStore::valuesRoundTripThroughTheFile_data() {
    QTest::addColumn<QString>("value");
    QTest::newRow("date") << "2026-12-12";
    QTest::newRow("comma") << "a,b";
    QTest::newRow("ini punctuation") << "x=y;z#[Settings]";
    QTest::newRow("quotes and backslash") << "\"C:\\\\\"";
    QTest::newRow("line break") << "one\r\ntwo";
    QTest::newRow("non-ASCII") << QString::fromUtf8("Zoë 日本 😀");
    QTest::newRow("looks like a variant") << "@Variant(abc)";
    QTest::newRow("spaces around") << "  padded  ";
    QTest::newRow("tab and other controls") << QStringLiteral("a\tb\x01c\x7f");
    QTest::newRow("backslash escapes as text") << "\\x0041 \\n \\";
    QTest::newRow("quoted") << "\"quoted\"";
    QTest::newRow("half a character") << QString(QChar(0xD800)) + QStringLiteral("x");
}

void TestSettingsStore::valuesRoundTripThroughTheFile() {
    QFETCH(QString, value);
    {
        SettingsStore writer(storePath());
        QVERIFY(writer.WriteSetting(QStringLiteral("Duration"), value));
    }
    // A store opened afresh, as on the next start, reads the same text back.
    const SettingsStore reader(storePath());
    QCOMPARE(reader.ReadSetting(QStringLiteral("Duration")), value);
}

void TestSettingsStore::secondWriteReplacesTheFirst() {
    SettingsStore store(storePath());
    QVERIFY(store.WriteSetting(QStringLiteral("Duration"), QStringLiteral("2026-01-01")));
    QVERIFY(store.WriteSetting(QStringLiteral("Duration"), QStringLiteral("2026-02-02")));
    QCOMPARE(SettingsStore(storePath()).ReadSetting(QStringLiteral("Duration")),
             QStringLiteral("2026-02-02"));
    QFile file(storePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll().count("Duration"), 1);
}

void TestSettingsStore::valueIsOnDiskWhenWriteReturns() {
    SettingsStore store(storePath());
    store.WriteSetting(QStringLiteral("Duration"), QStringLiteral("2026-12-12"));
    QFile file(storePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray contents = file.readAll();
    QVERIFY2(contents.contains("[Settings]"), contents.constData());
    QVERIFY2(contents.contains("Duration=2026-12-12"), contents.constData());
}

void TestSettingsStore::damagedFileNeverBreaksReadingOrWriting_data() {
    QTest::addColumn<QByteArray>("damage");
    QTest::newRow("binary garbage") << QByteArray("\x00\xff\xfe[\x01Sett\x00ings\n=\xff\xff", 16);
    QTest::newRow("unclosed section") << QByteArray("[Settings\nDuration=2026-01-01\n");
    QTest::newRow("key without value") << QByteArray("[Settings]\nDuration\n");
    QTest::newRow("half a UTF-8 character") << QByteArray("[Settings]\nDuration=\xe6\x97\n");
    QTest::newRow("a list, not text") << QByteArray("[Settings]\nDuration=2026, 01, 01\n");
}

void TestSettingsStore::damagedFileNeverBreaksReadingOrWriting() {
    QFETCH(QByteArray, damage);
    writeStore(damage);

    SettingsStore store(storePath());
    store.ReadSetting(QStringLiteral("Duration")); // whatever survives of the damage; reading returns
    QVERIFY(store.WriteSetting(QStringLiteral("Duration"), QStringLiteral("2026-12-12")));
    QCOMPARE(SettingsStore(storePath()).ReadSetting(QStringLiteral("Duration")),
             QStringLiteral("2026-12-12"));
    // The damage is not ours to repair: every line the value did not stand on is still there.
    const QByteArray after = fileContents(storePath());
    for (const QByteArray& line : damage.split('\n'))
        if (!line.startsWith("Duration"))
            QVERIFY2(after.contains(line), line.toHex().constData());
}

void TestSettingsStore::unwritableStoreIsSkippedSilently() {
    // The store's folder cannot be made: a plain file stands where it should be.
    QFile blocker(folder->filePath(QStringLiteral("NumivexApp")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    SettingsStore store(storePath());
    QVERIFY(!store.WriteSetting(QStringLiteral("Duration"), QStringLiteral("2026-12-12")));
    QCOMPARE(store.ReadSetting(QStringLiteral("Duration")), QString());
}

void TestSettingsStore::valueIsReadAsItsRawText_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("value");
    QTest::newRow("a list to other readers") << QByteArray("[Settings]\nDuration=a, b\n") << "a, b";
    QTest::newRow("a byte array to other readers")
        << QByteArray("[Settings]\nDuration=@ByteArray(x)\n") << "@ByteArray(x)";
    QTest::newRow("a variant to other readers")
        << QByteArray("[Settings]\nDuration=@Variant(\\0\\0\\0\\x7f)\n") << "@Variant(\\0\\0\\0\\x7f)";
    QTest::newRow("blanks around") << QByteArray("[Settings]\n  Duration =  2026-01-02 \t\n") << "2026-01-02";
    QTest::newRow("equals sign in the value") << QByteArray("[Settings]\nDuration=a=b\n") << "a=b";
    QTest::newRow("quoted") << QByteArray("[Settings]\nDuration=\"a, b\"\n") << "a, b";
    QTest::newRow("quoted with escapes") << QByteArray("[Settings]\nDuration=\"x\\r\\ny\\\"z\\x00e9\"\n")
                                         << QString::fromUtf8("x\r\ny\"z\u00e9");
    QTest::newRow("backslash that escapes nothing")
        << QByteArray("[Settings]\nDuration=\"c:\\q\\\"\n") << "c:\\q\\";
    QTest::newRow("in another section") << QByteArray("[Other]\nDuration=1\n") << "";
    QTest::newRow("before any section") << QByteArray("Duration=1\n[Settings]\n") << "";
    QTest::newRow("commented out") << QByteArray("[Settings]\n;Duration=1\n#Duration=2\n") << "";
    QTest::newRow("other letter case") << QByteArray("[Settings]\nduration=1\n") << "";
    QTest::newRow("the last one counts") << QByteArray("[Settings]\nDuration=1\nDuration=2\n") << "2";
    QTest::newRow("section twice") << QByteArray(
                                          "[Settings]\nDuration=1\n[Other]\nx=y\n[Settings]\nDuration=2\n")
                                   << "2";
    QTest::newRow("CR LF lines") << QByteArray("[Settings]\r\nDuration=2026-01-01\r\n") << "2026-01-01";
    QTest::newRow("no final line break") << QByteArray("[Settings]\nDuration=7") << "7";
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF[Settings]\nDuration=8\n") << "8";
}

void TestSettingsStore::valueIsReadAsItsRawText() {
    QFETCH(QByteArray, file);
    QFETCH(QString, value);
    writeStore(file);
    QCOMPARE(SettingsStore(storePath()).ReadSetting(QStringLiteral("Duration")), value);
}

void TestSettingsStore::writeKeepsEverythingElseOfTheFile_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after"); // once Duration is written as 2026-12-12
    QTest::newRow("empty file") << QByteArray() << QByteArray("[Settings]\nDuration=2026-12-12\n");
    QTest::newRow("another section and a comment")
        << QByteArray("; made by hand\n[Other]\nkey=1\n")
        << QByteArray("; made by hand\n[Other]\nkey=1\n\n[Settings]\nDuration=2026-12-12\n");
    QTest::newRow("value replaced in place")
        << QByteArray("[Settings]\n; the last reminder\nDuration=2020-01-01\nOther=x\n")
        << QByteArray("[Settings]\n; the last reminder\nDuration=2026-12-12\nOther=x\n");
    QTest::newRow("key added to its section")
        << QByteArray("[Settings]\nOther=x\n\n[More]\ny=1\n")
        << QByteArray("[Settings]\nOther=x\nDuration=2026-12-12\n\n[More]\ny=1\n");
    QTest::newRow("CR LF lines") << QByteArray("[Settings]\r\nOther=x\r\n")
                                 << QByteArray("[Settings]\r\nOther=x\r\nDuration=2026-12-12\r\n");
    QTest::newRow("no final line break")
        << QByteArray("[Settings]\nOther=x") << QByteArray("[Settings]\nOther=x\nDuration=2026-12-12");
    QTest::newRow("lines that are no INI")
        << QByteArray("\x00\xff junk\n[Settings]\nDuration=old\n\xfe\n", 32)
        << QByteArray("\x00\xff junk\n[Settings]\nDuration=2026-12-12\n\xfe\n", 39);
    QTest::newRow("a list to other readers")
        << QByteArray("[Settings]\nDuration=a, b ; old\n") << QByteArray("[Settings]\nDuration=2026-12-12\n");
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF[Settings]\nDuration=1\n")
                                     << QByteArray("\xEF\xBB\xBF[Settings]\nDuration=2026-12-12\n");
}

void TestSettingsStore::writeKeepsEverythingElseOfTheFile() {
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    writeStore(before);
    QVERIFY(
        SettingsStore(storePath()).WriteSetting(QStringLiteral("Duration"), QStringLiteral("2026-12-12")));
    QCOMPARE(fileContents(storePath()), after);
}

void TestSettingsStore::nothingBesideTheFileHoldsTheWriteUp_data() {
    QTest::addColumn<QString>("beside"); // "<dir>" for a folder, else a file's contents
    QTest::newRow("a folder named like a lock") << "<dir>";
    QTest::newRow("a garbage lock") << "\x01\x02 not a lock";
    QTest::newRow("an empty lock") << "";
    QTest::newRow("a lock of another host") << "4242\nNumivexApp\nsome-other-host\n";
}

void TestSettingsStore::nothingBesideTheFileHoldsTheWriteUp() {
    QFETCH(QString, beside);
    writeStore("[Settings]\nDuration=2026-01-01\n");
    const QString lock = storePath() + QStringLiteral(".lock");
    if (beside == QStringLiteral("<dir>")) {
        QVERIFY(QDir().mkpath(lock + QStringLiteral("/inside")));
    } else {
        QFile file(lock);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(beside.toUtf8());
    }
    QElapsedTimer clock;
    clock.start();
    SettingsStore store(storePath());
    QVERIFY(store.WriteSetting(QStringLiteral("Duration"), QStringLiteral("2026-12-12")));
    QCOMPARE(store.ReadSetting(QStringLiteral("Duration")), QStringLiteral("2026-12-12"));
    QVERIFY2(clock.elapsed() < PromptMs, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(QFileInfo::exists(lock)); // not ours to remove
}

void TestSettingsStore::failedWriteLeavesTheFileWhole_data() {
    QTest::addColumn<QString>("failure");
    QTest::newRow("a full disk") << "disk";
    QTest::newRow("a file size limit") << "limit";
    QTest::newRow("a read-only folder") << "read-only";
}

void TestSettingsStore::failedWriteLeavesTheFileWhole() {
    QFETCH(QString, failure);
    const QByteArray before =
        "; kept\n[Other]\nkey=" + QByteArray(200, 'v') + "\n[Settings]\nDuration=2026-01-01\n";
    QVERIFY(QDir().mkpath(storeFolder()));
    std::unique_ptr<SmallDisk> disk;
    std::unique_ptr<FileSizeLimit> limit;
    std::unique_ptr<ReadOnlyFolder> readOnly;
    if (failure == QStringLiteral("disk")) {
        disk = std::make_unique<SmallDisk>(storeFolder(), 8192);
        if (!disk->isMounted())
            QSKIP("this process may not mount a small disk");
        writeStore(before);
        disk->fillUp();
    } else if (failure == QStringLiteral("limit")) {
        writeStore(before);
        limit = std::make_unique<FileSizeLimit>(before.size() / 2);
    } else {
        writeStore(before);
        readOnly = std::make_unique<ReadOnlyFolder>(storeFolder());
        if (!readOnly->isReadOnly())
            QSKIP("this process can make no folder read-only");
    }
    const QStringList entriesBefore = QDir(storeFolder()).entryList(QDir::AllEntries | QDir::Hidden);

    QElapsedTimer clock;
    clock.start();
    SettingsStore store(storePath());
    QVERIFY(!store.WriteSetting(QStringLiteral("Duration"), QStringLiteral("2026-12-12")));
    QVERIFY(clock.elapsed() < PromptMs);
    limit.reset();
    QCOMPARE(fileContents(storePath()), before);
    QCOMPARE(QDir(storeFolder()).entryList(QDir::AllEntries | QDir::Hidden), entriesBefore); // no remains
}

void TestSettingsStore::onlyAPlainFileIsReadOrReplaced_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("a named pipe") << "pipe";
    QTest::newRow("a folder") << "folder";
    QTest::newRow("too big to be ours") << "big";
}

void TestSettingsStore::onlyAPlainFileIsReadOrReplaced() {
    QFETCH(QString, kind);
    QVERIFY(QDir().mkpath(storeFolder()));
    if (kind == QStringLiteral("pipe"))
        QVERIFY(::mkfifo(QFile::encodeName(storePath()).constData(), 0600) == 0);
    else if (kind == QStringLiteral("folder"))
        QVERIFY(QDir().mkpath(storePath()));
    else
        writeStore("[Settings]\nDuration=2026-01-01\n; " + QByteArray(2 * 1024 * 1024, 'x') + "\n");
    const QFileInfo before(storePath());

    QElapsedTimer clock;
    clock.start();
    SettingsStore store(storePath());
    QCOMPARE(store.ReadSetting(QStringLiteral("Duration")), QString());
    QVERIFY(!store.WriteSetting(QStringLiteral("Duration"), QStringLiteral("2026-12-12")));
    QVERIFY(clock.elapsed() < PromptMs);
    const QFileInfo after(storePath());
    QCOMPARE(after.isFile(), before.isFile());
    QCOMPARE(after.size(), before.size());
}

void TestSettingsStore::fileIsNamedAfterTheRunningExecutable() {
    const QString path = SettingsStore::defaultFilePath();
    QVERIFY2(path.endsWith(QStringLiteral("/tst_settings_store/tst_settings_store.ini")), qPrintable(path));
}

void TestSettingsStore::aFileSizeLimitSkipsTheStore_data() {
    QTest::addColumn<qint64>("room"); // the limit, against the size of the file once written
    QTest::addColumn<bool>("written");
    QTest::newRow("no file may be written") << qint64(-1) << false;
    QTest::newRow("one byte short") << qint64(-2) << false;
    QTest::newRow("exactly enough") << qint64(0) << true;
}

void TestSettingsStore::aFileSizeLimitSkipsTheStore() {
    // As under "ulimit -f": the process keeps the system's default for SIGXFSZ, which ends it.
    QFETCH(qint64, room);
    QFETCH(bool, written);
    const QByteArray before = "[Settings]\nDuration=2026-01-01\n; " + QByteArray(100, 'c') + "\n";
    writeStore(before);
    const qint64 size = before.size() + 2; // once the date has two characters more
    const qint64 limit = room == -1 ? 0 : room == -2 ? size - 1 : size;

    const pid_t child = ::fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_DFL);
        const rlimit rule{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
        if (::setrlimit(RLIMIT_FSIZE, &rule) != 0)
            ::_exit(3);
        SettingsStore store(storePath());
        const bool done = store.WriteSetting(QStringLiteral("Duration"), QStringLiteral("2026-12-12-1"));
        ::_exit(done ? 1 : 0);
    }
    int status = 0;
    QVERIFY(::waitpid(child, &status, 0) == child);
    QVERIFY2(WIFEXITED(status), qPrintable(QStringLiteral("ended by signal %1").arg(WTERMSIG(status))));
    QCOMPARE(WEXITSTATUS(status), written ? 1 : 0);
    if (!written)
        QCOMPARE(fileContents(storePath()), before);
    else
        QCOMPARE(fileContents(storePath()).size(), size);
    QCOMPARE(QDir(storeFolder()).entryList(QDir::Files | QDir::Hidden).size(), 1); // nothing left beside
}

void TestSettingsStore::whatAnotherUserOwnsIsNotReplaced_data() {
    QTest::addColumn<QString>("owned"); // what belongs to another user
    QTest::newRow("the file") << "file";
    QTest::newRow("a link's target") << "link target";
    QTest::newRow("the folder, with no file yet") << "folder";
    QTest::newRow("the folder above, with no folder yet") << "above";
}

void TestSettingsStore::whatAnotherUserOwnsIsNotReplaced() {
    // Run as root with a user's home: what root wrote there would be root's, and the user could never
    // change the settings again.
    if (::geteuid() != 0)
        QSKIP("only root can give a file to another user");
    QFETCH(QString, owned);
    constexpr uid_t OtherUser = 54321;
    const QByteArray before = "[Settings]\nDuration=2026-01-01\n";
    QString owner; // the path given to the other user
    if (owned == QStringLiteral("file")) {
        writeStore(before);
        owner = storePath();
    } else if (owned == QStringLiteral("link target")) {
        QVERIFY(QDir().mkpath(storeFolder()));
        owner = folder->filePath(QStringLiteral("elsewhere.ini"));
        QFile target(owner);
        QVERIFY(target.open(QIODevice::WriteOnly));
        target.write(before);
        target.close();
        QVERIFY(QFile::link(owner, storePath()));
    } else if (owned == QStringLiteral("folder")) {
        QVERIFY(QDir().mkpath(storeFolder()));
        owner = storeFolder();
    } else {
        owner = folder->path();
    }
    QVERIFY(::chown(QFile::encodeName(owner).constData(), OtherUser, OtherUser) == 0);

    SettingsStore store(storePath());
    QVERIFY(!store.WriteSetting(QStringLiteral("Duration"), QStringLiteral("2026-12-12")));
    struct stat status {};
    QVERIFY(::stat(QFile::encodeName(owner).constData(), &status) == 0);
    QCOMPARE(status.st_uid, OtherUser);
    if (owned == QStringLiteral("file") || owned == QStringLiteral("link target")) {
        QCOMPARE(fileContents(owner), before);
        QCOMPARE(store.ReadSetting(QStringLiteral("Duration")), QStringLiteral("2026-01-01")); // still read
    } else {
        QVERIFY(!QFileInfo::exists(storePath()));
        QCOMPARE(QFileInfo::exists(storeFolder()), owned == QStringLiteral("folder"));
    }
}

QTEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_settings_store.moc"
