/*
 * Tests a settings store that reads one key of an INI file and rewrites only that key, checking it
 * against Qt's own INI reader, QSettings. init gives each test row a fresh temporary folder, and
 * the store's file lies in a subfolder of it. writeStore puts raw bytes there first, so any
 * content, damaged or unusual, can be set up before the store opens the file. Each test then opens
 * the store afresh, as a later start would, and compares the file's bytes, the folder's entries
 * and the time taken. Some tests run in forked children with resource limits, or only as root, and
 * skip where the system allows no such setup.
 */
#include "RestrictedFolders.h"
#include "settings/SettingsStore.h"
#include "settings/WholeFile.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QThread>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace numivex;
using namespace numivex::testing;

namespace {

constexpr qint64 PromptMs = 1000; // no read or write of the store may take longer

// Returns the file's bytes, or the marker text "(no file)" when the file cannot be opened, so a
// missing file never compares equal to an expected empty content.
QByteArray fileContents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(no file)");
}

} // namespace

// Qt Test runs each private slot as a test; a slot with the _data suffix fills the rows that its
// namesake runs once per row, and init and cleanup run around every row.
class TestSettingsStore : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void neverWrittenReadsEmpty();
    void valuesRoundTripThroughTheFile_data();
    void valuesRoundTripThroughTheFile();
    void aTextQtWouldReadOtherwiseIsNotWritten_data();
    void aTextQtWouldReadOtherwiseIsNotWritten();
    void whatTheStoreWritesQtReadsBackEqual_data();
    void whatTheStoreWritesQtReadsBackEqual();
    void textThatWouldSwallowANewLineIsLeftAlone();
    void secondWriteReplacesTheFirst();
    void valueIsOnDiskWhenWriteReturns();
    void damagedFileNeverBreaksReadingOrWriting_data();
    void damagedFileNeverBreaksReadingOrWriting();
    void unwritableStoreIsSkippedSilently();
    void valueIsReadAsQtReadsIt_data();
    void valueIsReadAsQtReadsIt();
    void aFileOfAnySizeIsReadAsQtReadsIt();
    void aFileTooLargeIsNeitherReadNorWritten_data();
    void aFileTooLargeIsNeitherReadNorWritten();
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
    void aLinkOfTheUsersOwnToTheirOwnFileIsFollowed();
    void onlyTheStoresOwnLeftoversGoOnTheNextWrite_data();
    void onlyTheStoresOwnLeftoversGoOnTheNextWrite();
    void aHomeNotInUtf8IsSaidAndLeftAlone();
    void aRelativeConfigurationFolderIsIgnored_data();
    void aRelativeConfigurationFolderIsIgnored();
    void qtsOwnWriteStillWaitsOnAStaleLock();

private:
    // The file lies in a subfolder of the test's temporary folder and is named after that
    // subfolder plus ".ini", the same shape that defaultFilePath gives under the configuration
    // folder further down.
    QString storePath() const { return folder->filePath(QStringLiteral("NumivexApp/NumivexApp.ini")); }
    QString storeFolder() const { return folder->filePath(QStringLiteral("NumivexApp")); }
    void writeStore(const QByteArray& contents) const;
    // Reassigned in init for every row; replacing the pointer destroys the previous QTemporaryDir,
    // which removes that folder and everything in it.
    std::unique_ptr<QTemporaryDir> folder;
};

void TestSettingsStore::init() {
    folder = std::make_unique<QTemporaryDir>();
}

void TestSettingsStore::cleanup() {
    // Let the temporary folder go even where a test took away the right to change it.
    ::chmod(QFile::encodeName(storeFolder()).constData(), 0700);
}

// Creates the store's folder if needed and writes the given bytes as the whole file, truncating
// any earlier content; it goes around the store so that a test can set up any bytes at all.
void TestSettingsStore::writeStore(const QByteArray& contents) const {
    QVERIFY(QDir().mkpath(storeFolder()));
    QFile file(storePath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(contents), contents.size());
}

void TestSettingsStore::neverWrittenReadsEmpty() {
    const SettingsStore store(storePath());
    QCOMPARE(store.ReadSetting(QStringLiteral("Duration")), QString());
    // A read of a missing file gives an empty string and does not fail.
    QVERIFY(!QFile::exists(storePath())); // reading creates nothing
}

// These values need no quoting or escaping in INI text, so the store accepts them as they are;
// compare the refused values two tests below.
void TestSettingsStore::valuesRoundTripThroughTheFile_data() {
    QTest::addColumn<QString>("value");
    QTest::newRow("date") << "2026-12-12";
    QTest::newRow("an equals sign") << "x=y";
    QTest::newRow("non-ASCII") << QString::fromUtf8("Zoë 日本 😀");
    QTest::newRow("spaces inside") << "a b  c";
    QTest::newRow("empty") << "";
}

void TestSettingsStore::valuesRoundTripThroughTheFile() {
    QFETCH(QString, value);
    {
        // The writer lives in its own scope, so it is destroyed before the reader opens the file.
        SettingsStore writer(storePath());
        QVERIFY(writer.WriteSetting(QStringLiteral("Duration"), value));
    }
    // A store opened afresh, as on the next start, reads the same text back.
    const SettingsStore reader(storePath());
    QCOMPARE(reader.ReadSetting(QStringLiteral("Duration")), value);
}

// Each row is text that Qt's reader would not return unchanged: a comma makes a list, a semicolon
// starts a comment, quotes and backslashes are parsed, a line break ends the line, a leading at
// sign marks a typed value and blanks around the value are trimmed.
void TestSettingsStore::aTextQtWouldReadOtherwiseIsNotWritten_data() {
    QTest::addColumn<QString>("value");
    QTest::newRow("comma") << "a,b";
    QTest::newRow("a comment sign") << "2026-11-13 ; note";
    QTest::newRow("quotes and backslash") << "\"C:\\\\\"";
    QTest::newRow("line break") << "one\r\ntwo";
    QTest::newRow("looks like a variant") << "@Variant(abc)";
    QTest::newRow("spaces around") << "  padded  ";
    QTest::newRow("backslash escapes as text") << "\\x0041 \\n \\";
    QTest::newRow("quoted") << "\"quoted\"";
}

void TestSettingsStore::aTextQtWouldReadOtherwiseIsNotWritten() {
    // The store writes the value as it is (a date needs nothing more); one that Qt's reader would take for
    // something else is refused, and the file stays as it was.
    QFETCH(QString, value);
    // A second key in the file also shows that a refused write leaves the untouched keys alone.
    const QByteArray before = "[Settings]\nDuration=2026-01-01\nOther=x\n";
    writeStore(before);
    QVERIFY(!SettingsStore(storePath()).WriteSetting(QStringLiteral("Duration"), value));
    QCOMPARE(fileContents(storePath()), before);
    QCOMPARE(QDir(storeFolder()).entryList(QDir::Files | QDir::Hidden).size(), 1); // nothing left beside
}

// Rows cover no file, a value to replace, keys outside any section and in other sections, percent
// escapes with CR LF and a quoted value over two lines, and a file with no final line break.
void TestSettingsStore::whatTheStoreWritesQtReadsBackEqual_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::newRow("no file") << QByteArray();
    QTest::newRow("a value to replace") << QByteArray("[Settings]\nDuration=2026-01-01\n");
    QTest::newRow("other sections and keys") << QByteArray(
        "; by hand\nfirst=1\n[Other]\nlist=a, b\nquoted=\"x;y\"\n[Settings]\nOther=@@z\n[Last]\n"
        "k=\\x41\n");
    QTest::newRow("escapes and comments") << QByteArray("[Se%74tings]\r\nDu%72ation=\"a\r\nb\" ; c\r\n");
    QTest::newRow("no final line break") << QByteArray("[Settings]\nOther=x");
}

void TestSettingsStore::whatTheStoreWritesQtReadsBackEqual() {
    // Qt's own reader (QSettings) reads the store's file as the store does: the value written, and every
    // other key as it was.
    QFETCH(QByteArray, before);
    // Three values: plain text, text with non-ASCII characters including one above U+FFFF, and the
    // empty string.
    const QStringList values{QStringLiteral("2026-12-12"), QString::fromUtf8("Zo\u00eb \U0001F600"),
                             QString()};
    // Each reading from a copy of its own: QSettings keeps what it read of a file, and may take a rewritten
    // one of the same size and time for unchanged.
    int copies = 0;
    // Each call copies the current file to a new name (qt-1.ini, qt-2.ini, and so on), since
    // QFile::copy does not overwrite an existing file. It returns every key except
    // Settings/Duration and hands that key back through the reference. With no store file the copy
    // fails and QSettings reads nothing, so the map is empty.
    const auto qtReading = [&](QVariant& duration) {
        const QString copy = folder->filePath(QStringLiteral("qt-%1.ini").arg(++copies));
        QFile::copy(storePath(), copy);
        duration = QSettings(copy, QSettings::IniFormat).value(QStringLiteral("Settings/Duration"));
        const QSettings settings(copy, QSettings::IniFormat);
        QVariantMap all;
        for (const QString& key : settings.allKeys())
            all.insert(key, settings.value(key));
        all.remove(QStringLiteral("Settings/Duration"));
        return all;
    };
    // For each value the file is reset to the row's starting bytes, Qt's view of the other keys is
    // taken before the write, and it is compared with Qt's view after the write.
    for (const QString& value : values) {
        if (before.isEmpty())
            QFile::remove(storePath());
        else
            writeStore(before);
        QVariant duration;
        const QVariantMap others = qtReading(duration);
        QVERIFY(SettingsStore(storePath()).WriteSetting(QStringLiteral("Duration"), value));
        QCOMPARE(qtReading(duration), others);
        QCOMPARE(duration.toString(), value);
    }
}

void TestSettingsStore::textThatWouldSwallowANewLineIsLeftAlone() {
    // Text that ends inside an open quote would take a line added at its end into its last value.
    const QByteArray before = "[Other]\nkey=\"open\n";
    writeStore(before);
    // The write is refused, and the compare below shows that the file kept every byte.
    QVERIFY(
        !SettingsStore(storePath()).WriteSetting(QStringLiteral("Duration"), QStringLiteral("2026-12-12")));
    QCOMPARE(fileContents(storePath()), before);
}

void TestSettingsStore::secondWriteReplacesTheFirst() {
    SettingsStore store(storePath());
    QVERIFY(store.WriteSetting(QStringLiteral("Duration"), QStringLiteral("2026-01-01")));
    QVERIFY(store.WriteSetting(QStringLiteral("Duration"), QStringLiteral("2026-02-02")));
    QCOMPARE(SettingsStore(storePath()).ReadSetting(QStringLiteral("Duration")),
             QStringLiteral("2026-02-02"));
    QFile file(storePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // A count of one shows that the second write replaced the line the first write made, instead
    // of adding another.
    QCOMPARE(file.readAll().count("Duration"), 1);
}

void TestSettingsStore::valueIsOnDiskWhenWriteReturns() {
    SettingsStore store(storePath());
    store.WriteSetting(QStringLiteral("Duration"), QStringLiteral("2026-12-12"));
    // The file is read through a separate QFile while the store object still exists, so the check
    // cannot depend on the store being destroyed first.
    QFile file(storePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray contents = file.readAll();
    QVERIFY2(contents.contains("[Settings]"), contents.constData());
    QVERIFY2(contents.contains("Duration=2026-12-12"), contents.constData());
}

void TestSettingsStore::damagedFileNeverBreaksReadingOrWriting_data() {
    QTest::addColumn<QByteArray>("damage");
    // The length 16 is given because the bytes contain zero bytes; built from a char pointer
    // alone, the array would end at the first of them.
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
    // The damage is split at each line feed and each piece is looked for in the result, so the
    // check holds wherever the store put its own line; a missing piece is printed in hex because
    // it may hold bytes that do not print.
    for (const QByteArray& line : damage.split('\n'))
        if (!line.startsWith("Duration"))
            QVERIFY2(after.contains(line), line.toHex().constData());
}

void TestSettingsStore::unwritableStoreIsSkippedSilently() {
    // The store's folder cannot be made: a plain file stands where it should be.
    QFile blocker(folder->filePath(QStringLiteral("NumivexApp")));
    // An empty plain file under the subfolder's name makes that folder impossible to create.
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    SettingsStore store(storePath());
    QVERIFY(!store.WriteSetting(QStringLiteral("Duration"), QStringLiteral("2026-12-12")));
    // The read is empty as well, because the file's path runs through a plain file.
    QCOMPARE(store.ReadSetting(QStringLiteral("Duration")), QString());
}

// Each row gives a file and the text that QSettings returns for Settings/Duration; the store must
// return the same text.
void TestSettingsStore::valueIsReadAsQtReadsIt_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("value");
    QTest::newRow("plain") << QByteArray("[Settings]\nDuration=2026-01-02\n") << "2026-01-02";
    QTest::newRow("blanks around") << QByteArray("[Settings]\n  Duration =  2026-01-02 \t\n") << "2026-01-02";
    QTest::newRow("equals sign in the value") << QByteArray("[Settings]\nDuration=a=b\n") << "a=b";
    QTest::newRow("a comment after the value")
        << QByteArray("[Settings]\nDuration=2026-11-13 ; last reminder\n") << "2026-11-13";
    QTest::newRow("a semicolon in quotes") << QByteArray("[Settings]\nDuration=\"a;b\" ; c\n") << "a;b";
    QTest::newRow("quoted") << QByteArray("[Settings]\nDuration=\"a, b\"\n") << "a, b";
    QTest::newRow("quoted with escapes") << QByteArray("[Settings]\nDuration=\"x\\r\\ny\\\"z\\x00e9\"\n")
                                         << QString::fromUtf8("x\r\ny\"z\u00e9");
    QTest::newRow("a hex escape takes every digit")
        << QByteArray("[Settings]\nDuration=\\x41\\x0042c\n") << QString::fromUtf8("A\u042c");
    QTest::newRow("an octal escape") << QByteArray("[Settings]\nDuration=\\101\\0619\n") << "A19";
    QTest::newRow("a backslash that escapes nothing") << QByteArray("[Settings]\nDuration=c:\\q\\\n") << "c:";
    QTest::newRow("a line break in quotes") << QByteArray("[Settings]\nDuration=\"a\nb\"\n") << "a\nb";
    QTest::newRow("a line continued") << QByteArray("[Settings]\nDuration=a\\\nb\n") << "ab";
    // Qt's reader drops a byte order mark that begins a value's text (the store writes one escaped).
    QTest::newRow("a byte order mark in quotes")
        << QByteArray("[Settings]\nDuration=\"\xEF\xBB\xBFx\"\n") << "x";
    QTest::newRow("a byte order mark after an escape")
        << QByteArray("[Settings]\nDuration=\"\\ty\xEF\xBB\xBFx\"\n")
        << QStringLiteral("\ty") + QChar(0xFEFF) + 'x';
    QTest::newRow("an escaped section name") << QByteArray("[Se%74tings]\nDuration=1\n") << "1";
    QTest::newRow("an escaped key") << QByteArray("[Settings]\nDu%72ation=2\n") << "2";
    QTest::newRow("a wide escape in the key") << QByteArray("[Settings]\nDu%U0072ation=3\n") << "3";
    // Asked for one key, Qt's reader does not look at the keys outside sections, nor past a section whose
    // name comes between the section's and the key's.
    QTest::newRow("the section in the key") << QByteArray("Settings\\Duration=4\n") << "";
    QTest::newRow("the section in a key of [General]")
        << QByteArray("[General]\nSettings/Duration=5\n") << "";
    QTest::newRow("the section in the key, and the section")
        << QByteArray("[Settings]\nDuration=6\n[General]\nSettings\\Duration=7\n") << "6";
    QTest::newRow("a section whose name comes between")
        << QByteArray("[Settings]\nDuration=5\n[Settings\\A]\nx=1\n") << "";
    // A list, a rectangle and other values that are not text read as empty text, as
    // QVariant::toString gives for them, while a byte array and a typed string read as their
    // content.
    QTest::newRow("a list") << QByteArray("[Settings]\nDuration=a, b\n") << "";
    QTest::newRow("a byte array") << QByteArray("[Settings]\nDuration=@ByteArray(x)\n") << "x";
    QTest::newRow("a string with its type") << QByteArray("[Settings]\nDuration=@String(s)\n") << "s";
    QTest::newRow("a rectangle") << QByteArray("[Settings]\nDuration=@Rect(1 2 3 4)\n") << "";
    // Two numbers are too few for a rectangle, so the text stays as written.
    QTest::newRow("no rectangle") << QByteArray("[Settings]\nDuration=@Rect(1 2)\n") << "@Rect(1 2)";
    // A doubled at sign stands for a single literal at sign, not for a type prefix.
    QTest::newRow("an at sign doubled") << QByteArray("[Settings]\nDuration=@@x\n") << "@x";
    QTest::newRow("in another section") << QByteArray("[Other]\nDuration=1\n") << "";
    QTest::newRow("before any section") << QByteArray("Duration=1\n[Settings]\n") << "";
    QTest::newRow("commented out") << QByteArray("[Settings]\n;Duration=1\n#Duration=2\n") << "";
#if !defined(Q_OS_WIN)
    // Keys match with case here; the row is left out on Windows, where Qt treats INI keys without
    // regard to case.
    QTest::newRow("other letter case") << QByteArray("[Settings]\nduration=1\n") << "";
#endif
    QTest::newRow("the last one counts") << QByteArray("[Settings]\nDuration=1\nDuration=2\n") << "2";
    QTest::newRow("section twice") << QByteArray(
                                          "[Settings]\nDuration=1\n[Other]\nx=y\n[Settings]\nDuration=2\n")
                                   << "2";
    QTest::newRow("CR LF lines") << QByteArray("[Settings]\r\nDuration=2026-01-01\r\n") << "2026-01-01";
    QTest::newRow("no final line break") << QByteArray("[Settings]\nDuration=7") << "7";
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF[Settings]\nDuration=8\n") << "8";
    // The quote opened in Other's value runs over the next two lines, so the second header and key
    // belong to that value and the first Duration is the one read.
    QTest::newRow("a header inside quotes")
        << QByteArray("[Settings]\nDuration=9\nOther=\"x\n[Settings]\nDuration=10\"\n") << "9";
    // An incomplete UTF-8 sequence at the end is dropped, and the text before it is kept.
    QTest::newRow("half a UTF-8 character") << QByteArray("[Settings]\nDuration=a\xC3\n") << "a";
    QTest::newRow("a value serialised in binary")
        << QByteArray("[Settings]\nDuration=@Variant(\\0\\0\\0\\n\\0\\0\\0\\x2\\0x)\n") << "x";
}

void TestSettingsStore::valueIsReadAsQtReadsIt() {
    // A file edited by hand means the same to the store as to Qt's own reader.
    QFETCH(QByteArray, file);
    QFETCH(QString, value);
    writeStore(file);
    // Both readers are held to the same expected text, so a row that Qt reads differently fails on
    // the second compare even where the store agrees with the row.
    QCOMPARE(SettingsStore(storePath()).ReadSetting(QStringLiteral("Duration")), value);
    QCOMPARE(
        QSettings(storePath(), QSettings::IniFormat).value(QStringLiteral("Settings/Duration")).toString(),
        value);
}

void TestSettingsStore::aFileOfAnySizeIsReadAsQtReadsIt() {
    // A file past a megabyte (a long comment of the user's, say) still has its date, and a write keeps the
    // rest of it.
    const QByteArray comment = "; " + QByteArray(2 * 1024 * 1024, 'x') + "\n";
    writeStore("[Settings]\nDuration=2026-01-01\n" + comment);
    SettingsStore store(storePath());
    QCOMPARE(store.ReadSetting(QStringLiteral("Duration")), QStringLiteral("2026-01-01"));
    QVERIFY(store.WriteSetting(QStringLiteral("Duration"), QStringLiteral("2026-12-12")));
    QCOMPARE(fileContents(storePath()), "[Settings]\nDuration=2026-12-12\n" + comment);
}

void TestSettingsStore::aFileTooLargeIsNeitherReadNorWritten_data() {
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("used");
    // 4 × 1024 × 1024 = 4,194,304 bytes, the size named in the warning; a file of exactly this
    // size is still used, and one byte more is not.
    constexpr qint64 Bound = 4 * 1024 * 1024;
    QTest::newRow("at the bound") << Bound << true;
    QTest::newRow("a byte past the bound") << Bound + 1 << false;
    // Three gigabytes is larger than the largest signed 32-bit number, so the size must be handled
    // as a 64-bit number all the way through.
    QTest::newRow("three gigabytes") << qint64(3) * 1024 * 1024 * 1024 << false;
}

void TestSettingsStore::aFileTooLargeIsNeitherReadNorWritten() {
    // Read whole, a file of gigabytes would take the memory of every start; past the bound it is taken as
    // one whose date cannot be read, said once, and left as it is. Past the bound the file is sparse.
    QFETCH(qint64, size);
    QFETCH(bool, used);
    const QByteArray head = "[Settings]\nDuration=2026-01-01\n; ";
    constexpr qint64 Written = 4 * 1024 * 1024;
    // The written part is exactly min(size, 4 MiB) bytes: the 33-byte head, that size less 34
    // bytes of x, and a line feed. resize then pads the file to the row's size, which adds nothing
    // for the bound row and roughly 3 GiB of unwritten space for the last row.
    writeStore(head + QByteArray(qMin(size, Written) - head.size() - 1, 'x') + "\n");
    if (!QFile::resize(storePath(), size))
        QSKIP("this file system holds no file of that size");

    SettingsStore store(storePath());
    if (!used) {
        // The warning naming the file's path is expected only where the file is past the bound.
        QTest::ignoreMessage(QtWarningMsg,
                             qPrintable(QStringLiteral("Numivex: the settings file %1 is larger than 4194304 "
                                                       "bytes; it is neither read nor written.")
                                            .arg(storePath())));
    }
    // Any other warning, or the same warning a second time, fails the test, because the ignored
    // message accounts for only one.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(store.ReadSetting(QStringLiteral("Duration")), used ? QStringLiteral("2026-01-01") : QString());
    QCOMPARE(store.WriteSetting(QStringLiteral("Duration"), QStringLiteral("2026-12-12")), used);
    QVERIFY2(clock.elapsed() < PromptMs, qPrintable(QString::number(clock.elapsed())));
    // The size stays the row's size in every case: the new date has as many characters as the old
    // one, and a refused file is not touched.
    QCOMPARE(QFileInfo(storePath()).size(), size);
    QFile file(storePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The head is compared with the date replaced only where the file was used.
    QCOMPARE(file.read(head.size()), used ? QByteArray(head).replace("2026-01-01", "2026-12-12") : head);
}

void TestSettingsStore::writeKeepsEverythingElseOfTheFile_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after"); // once Duration is written as 2026-12-12
    // An empty file gets the section and the key with no empty line before them.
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
    // No line break is added at the end when the file had none.
    QTest::newRow("no final line break")
        << QByteArray("[Settings]\nOther=x") << QByteArray("[Settings]\nOther=x\nDuration=2026-12-12");
    // Lengths are given explicitly because the bytes contain a zero byte.
    QTest::newRow("lines that are no INI")
        << QByteArray("\x00\xff junk\n[Settings]\nDuration=old\n\xfe\n", 32)
        << QByteArray("\x00\xff junk\n[Settings]\nDuration=2026-12-12\n\xfe\n", 39);
    QTest::newRow("a list, and a comment after it") << QByteArray("[Settings]\nDuration=a, b ; old\n")
                                                    << QByteArray("[Settings]\nDuration=2026-12-12 ; old\n");
    // Qt's reader takes both spellings for the same, and the last line of a key for its value.
    QTest::newRow("an escaped section")
        << QByteArray("[Se%74tings]\nOther=x\n")
        << QByteArray("[Se%74tings]\nOther=x\n\n[Settings]\nDuration=2026-12-12\n");
    QTest::newRow("an escaped key") << QByteArray("[Settings]\n Du%72ation = 1 \n")
                                    << QByteArray("[Settings]\n Du%72ation = 1 \nDuration=2026-12-12\n");
    QTest::newRow("a key with blanks around")
        << QByteArray("[Settings]\n Duration = 1 \n") << QByteArray("[Settings]\n Duration = 2026-12-12 \n");
    QTest::newRow("after a comment on the section's last line")
        << QByteArray("[Settings]\nOther=x ; note\n[More]\n")
        << QByteArray("[Settings]\nOther=x ; note\nDuration=2026-12-12\n[More]\n");
    QTest::newRow("after a value that spans lines")
        << QByteArray("[Settings]\nOther=\"a\nb\"\n")
        << QByteArray("[Settings]\nOther=\"a\nb\"\nDuration=2026-12-12\n");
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
    // A process id, a name and a host name, one per line.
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
    // The timed span covers construction, write and read, so a store that waited on anything
    // beside the file would go past PromptMs.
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
    // 7 + 8 + 4 + 200 + 1 + 11 + 20 = 251 bytes, so the limit below is 125 bytes, too small for
    // any full rewrite of the file.
    const QByteArray before =
        "; kept\n[Other]\nkey=" + QByteArray(200, 'v') + "\n[Settings]\nDuration=2026-01-01\n";
    QVERIFY(QDir().mkpath(storeFolder()));
    std::unique_ptr<SmallDisk> disk;
    std::unique_ptr<FileSizeLimit> limit;
    std::unique_ptr<ReadOnlyFolder> readOnly;
    if (failure == QStringLiteral("disk")) {
        disk = std::make_unique<SmallDisk>(storeFolder(), 8192);
        // The test skips where the process is not allowed to mount a small disk.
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
    // The entries are listed after setup and compared after the failed write, so any temporary
    // file the write left behind would show.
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
}

void TestSettingsStore::onlyAPlainFileIsReadOrReplaced() {
    QFETCH(QString, kind);
    QVERIFY(QDir().mkpath(storeFolder()));
    // Opening a FIFO for reading waits until a writer appears, so a store that opened it as a
    // plain file would stall; the timing check below catches that.
    if (kind == QStringLiteral("pipe"))
        QVERIFY(::mkfifo(QFile::encodeName(storePath()).constData(), 0600) == 0);
    else
        QVERIFY(QDir().mkpath(storePath()));
    const QFileInfo before(storePath());

    QElapsedTimer clock;
    clock.start();
    SettingsStore store(storePath());
    QCOMPARE(store.ReadSetting(QStringLiteral("Duration")), QString());
    QVERIFY(!store.WriteSetting(QStringLiteral("Duration"), QStringLiteral("2026-12-12")));
    QVERIFY(clock.elapsed() < PromptMs);
    const QFileInfo after(storePath());
    // Kind and size are compared before and after, so neither the pipe nor the folder was replaced
    // by a regular file.
    QCOMPARE(after.isFile(), before.isFile());
    QCOMPARE(after.size(), before.size());
}

void TestSettingsStore::fileIsNamedAfterTheRunningExecutable() {
    const QString path = SettingsStore::defaultFilePath();
    // Both the folder and the file are named after the running executable, here the test binary.
    QVERIFY2(path.endsWith(QStringLiteral("/tst_settings_store/tst_settings_store.ini")), qPrintable(path));
}

void TestSettingsStore::aFileSizeLimitSkipsTheStore_data() {
    // -1 means a limit of zero, -2 means one byte less than needed, and 0 means exactly the size
    // of the rewritten file.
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
    // before is 11 + 20 + 2 + 100 + 1 = 134 bytes; the 12-character value replaces 10 characters,
    // so size is 136. The limits are then 0, 135 and 136.
    const qint64 size = before.size() + 2; // once the date has two characters more
    const qint64 limit = room == -1 ? 0 : room == -2 ? size - 1 : size;

    // The limit is set in a forked child, so it never applies to the test process itself.
    const pid_t child = ::fork();
    if (child == 0) {
        // With the default action, a write past the limit ends the child by SIGXFSZ, which fails
        // the WIFEXITED check below; to pass, the store must never write past the limit.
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
    // Links of the user's in the user's home, run by root: they must not lead root's write to root's own.
    QTest::newRow("the user's link to a file of root's") << "link to root's file";
    QTest::newRow("the user's link to a folder of root's") << "link to root's folder";
}

void TestSettingsStore::whatAnotherUserOwnsIsNotReplaced() {
    // Run as root with a user's home: what root wrote there would be root's, and the user could never
    // change the settings again.
    if (::geteuid() != 0)
        QSKIP("only root can give a file to another user");
    QFETCH(QString, owned);
    // The number need not belong to any existing account; root may give a file to any user id.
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
        // The link sits at the store's path and points to the file given to the other user.
        QVERIFY(QFile::link(owner, storePath()));
    } else if (owned == QStringLiteral("folder")) {
        QVERIFY(QDir().mkpath(storeFolder()));
        owner = storeFolder();
    } else if (owned == QStringLiteral("above")) {
        // The temporary folder itself, so the store would have to create its subfolder inside
        // another user's folder.
        owner = folder->path();
    } else {
        // Root's own file (0600) in a folder of root's, and the user's links to them.
        const QString roots = folder->filePath(QStringLiteral("root's"));
        QVERIFY(QDir().mkpath(roots));
        const QString rootsFile = roots + QStringLiteral("/secret");
        writeStore(before);
        // The file is written at the store's path and then moved into root's folder, which leaves
        // the store's folder empty.
        QVERIFY(QFile::rename(storePath(), rootsFile));
        QVERIFY(::chmod(QFile::encodeName(rootsFile).constData(), 0600) == 0);
        const bool toFile = owned == QStringLiteral("link to root's file");
        const QString link = toFile ? storePath() : storeFolder();
        if (!toFile)
            QVERIFY(QDir(storeFolder()).removeRecursively());
        QVERIFY(QFile::link(toFile ? rootsFile : roots, link));
        // lchown changes the owner of the link itself and not of its target, so the link is the
        // user's while what it leads to is root's.
        QVERIFY(::lchown(QFile::encodeName(link).constData(), OtherUser, OtherUser) == 0);

        SettingsStore store(storePath());
        QVERIFY(!store.WriteSetting(QStringLiteral("Duration"), QStringLiteral("2026-12-12")));
        QCOMPARE(fileContents(rootsFile), before);
        QCOMPARE(QDir(roots).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("secret")}); // nothing made in root's folder
        return;
    }
    // chown follows links, so in the link case it is the target file that changes owner.
    QVERIFY(::chown(QFile::encodeName(owner).constData(), OtherUser, OtherUser) == 0);

    SettingsStore store(storePath());
    QVERIFY(!store.WriteSetting(QStringLiteral("Duration"), QStringLiteral("2026-12-12")));
    struct stat status {};
    QVERIFY(::stat(QFile::encodeName(owner).constData(), &status) == 0);
    // The owner is unchanged; a file the store had replaced would belong to root.
    QCOMPARE(status.st_uid, OtherUser);
    if (owned == QStringLiteral("file") || owned == QStringLiteral("link target")) {
        QCOMPARE(fileContents(owner), before);
        QCOMPARE(store.ReadSetting(QStringLiteral("Duration")), QStringLiteral("2026-01-01")); // still read
    } else {
        // Neither the file was created nor, in the folder-above case, the store's folder.
        QVERIFY(!QFileInfo::exists(storePath()));
        QCOMPARE(QFileInfo::exists(storeFolder()), owned == QStringLiteral("folder"));
    }
}

void TestSettingsStore::aLinkOfTheUsersOwnToTheirOwnFileIsFollowed() {
    // As a repository of dot files leaves it: the store's file is a link to a file elsewhere.
    const QString elsewhere = folder->filePath(QStringLiteral("dotfiles/numivex.ini"));
    QVERIFY(QDir().mkpath(QFileInfo(elsewhere).absolutePath()));
    QVERIFY(QDir().mkpath(storeFolder()));
    QFile target(elsewhere);
    QVERIFY(target.open(QIODevice::WriteOnly));
    target.write("[Settings]\nDuration=2026-01-01\n");
    target.close();
    QVERIFY(QFile::link(elsewhere, storePath()));

    SettingsStore store(storePath());
    QCOMPARE(store.ReadSetting(QStringLiteral("Duration")), QStringLiteral("2026-01-01"));
    QVERIFY(store.WriteSetting(QStringLiteral("Duration"), QStringLiteral("2026-12-12")));
    // The write went through the link to its target and did not replace the link with a file.
    QVERIFY(QFileInfo(storePath()).isSymLink()); // still the link
    QCOMPARE(fileContents(elsewhere), QByteArray("[Settings]\nDuration=2026-12-12\n"));
}

void TestSettingsStore::onlyTheStoresOwnLeftoversGoOnTheNextWrite_data() {
    QTest::addColumn<QString>("name"); // "<made>": as the store names its temporary files
    QTest::addColumn<bool>("old");     // past the age at which no copy can be writing it any more
    QTest::addColumn<bool>("removed");
    // Only the store file's own name, followed by the mark in lower case and exactly six
    // characters with no dot, counts as a leftover of the store's; a change of case or length, a
    // dot or another file's name keeps the file.
    QTest::newRow("a leftover of the store's") << "<made>" << true << true;
    QTest::newRow("a leftover of the store's, spelt out")
        << "NumivexApp.ini.numivex-tmp-AbC123" << true << true;
    // A recent leftover is kept, because a write may still be using it.
    QTest::newRow("a young one of the store's") << "<made>" << false << false;
    QTest::newRow("the user's backup") << "NumivexApp.ini.backup" << true << false;
    QTest::newRow("the user's sample") << "NumivexApp.ini.sample" << true << false;
    QTest::newRow("the user's backup in other case") << "numivexapp.ini.backup" << true << false;
    QTest::newRow("six letters of the user's") << "NumivexApp.ini.AbCdEf" << true << false;
    QTest::newRow("the mark in other case") << "NumivexApp.ini.NUMIVEX-TMP-AbC123" << true << false;
    QTest::newRow("the mark and seven more") << "NumivexApp.ini.numivex-tmp-AbC1234" << true << false;
    QTest::newRow("the mark and five more") << "NumivexApp.ini.numivex-tmp-AbC12" << true << false;
    QTest::newRow("the mark and a dot") << "NumivexApp.ini.numivex-tmp-AbC.12" << true << false;
    QTest::newRow("the mark beside another file") << "notes.txt.numivex-tmp-AbC123" << true << false;
    QTest::newRow("another file") << "notes.txt" << true << false;
}

void TestSettingsStore::onlyTheStoresOwnLeftoversGoOnTheNextWrite() {
    // A crash between a write's temporary file and its rename leaves a whole copy of the file beside it;
    // what else lies beside the file is the user's, whatever its name.
    QFETCH(QString, name);
    QFETCH(bool, old);
    QFETCH(bool, removed);
    writeStore("[Settings]\nDuration=2026-01-01\n");
    if (name == QStringLiteral("<made>")) {
        // QTemporaryFile fills in the template and creates the file; with autoRemove off, the file
        // stays after made is destroyed, and only its generated name is used below.
        QTemporaryFile made(wholefile::temporaryTemplate(storePath()));
        made.setAutoRemove(false);
        QVERIFY(made.open());
        name = QFileInfo(made.fileName()).fileName();
    }
    QFile file(folder->filePath(QStringLiteral("NumivexApp/") + name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[Settings]\nDuration=2025-01-01\n; " + QByteArray(1000, 'x') + "\n");
    // QFile buffers writes; without flush the buffered bytes would reach the file at close, after
    // setFileTime, and move the modification time back to now.
    QVERIFY(file.flush());
    const QDateTime time = old ? QDateTime::currentDateTime().addSecs(-3600) : QDateTime::currentDateTime();
    QVERIFY(file.setFileTime(time, QFileDevice::FileModificationTime));
    file.close();

    QVERIFY(
        SettingsStore(storePath()).WriteSetting(QStringLiteral("Duration"), QStringLiteral("2026-12-12")));
    QCOMPARE(QFileInfo::exists(file.fileName()), !removed);
    QStringList expected{QStringLiteral("NumivexApp.ini")};
    if (!removed)
        expected.append(name);
    // Sorted so that the compare does not depend on the order of the names.
    expected.sort();
    QCOMPARE(QDir(storeFolder()).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
}

void TestSettingsStore::aHomeNotInUtf8IsSaidAndLeftAlone() {
    // Qt spells file names as UTF-8: a home folder whose name is not would become another folder's name.
    const QByteArray home = QFile::encodeName(folder->path()) + "/h\xe9me";
    QVERIFY(::mkdir(home.constData(), 0700) == 0);
    // Qt could not spell its name to remove it with the temporary folder.
    const auto removeHome = qScopeGuard([&] { ::rmdir(home.constData()); });
    const QByteArray previousHome = qgetenv("HOME");
    const QByteArray previousConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", home);
    qunsetenv("XDG_CONFIG_HOME");
    // The warning must appear once, when defaultFilePath is called.
    QTest::ignoreMessage(QtWarningMsg, "Numivex: the name of the home or configuration folder is not UTF-8; "
                                       "the settings are neither read nor written.");
    const QString path = SettingsStore::defaultFilePath();
    // HOME is restored at once; XDG_CONFIG_HOME is set again only if it had a value before.
    qputenv("HOME", previousHome);
    if (!previousConfig.isEmpty())
        qputenv("XDG_CONFIG_HOME", previousConfig);
    QCOMPARE(path, QString());
    // A store without a file writes nowhere, the folder it runs in included.
    QTemporaryDir here;
    const QString previousFolder = QDir::currentPath();
    // The current folder is moved to a fresh temporary one, so a file created relative to an empty
    // path would show up there.
    QVERIFY(QDir::setCurrent(here.path()));
    const auto goBack = qScopeGuard([&] { QDir::setCurrent(previousFolder); });
    SettingsStore store(path);
    QCOMPARE(store.ReadSetting(QStringLiteral("Duration")), QString());
    QVERIFY(!store.WriteSetting(QStringLiteral("Duration"), QStringLiteral("2026-12-12")));
    QCOMPARE(QDir(here.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    // Nothing was made, neither in the home folder nor in the folder Qt's spelling of its name names.
    QVERIFY(::rmdir(home.constData()) == 0); // empty
    QVERIFY(!QFileInfo::exists(QFile::decodeName(home)));
}

void TestSettingsStore::aRelativeConfigurationFolderIsIgnored_data() {
    QTest::addColumn<QString>("config");   // XDG_CONFIG_HOME
    QTest::addColumn<QString>("expected"); // the folder the file goes in, "<home>" for the home folder
    QTest::newRow("a plain name") << "relcfg"
                                  << "<home>/.config";
    QTest::newRow("from here") << "./relcfg"
                               << "<home>/.config";
    QTest::newRow("from above") << "../relcfg"
                                << "<home>/.config";
    QTest::newRow("unset") << ""
                           << "<home>/.config";
    QTest::newRow("a whole path") << "<home>/cfg"
                                  << "<home>/cfg";
}

void TestSettingsStore::aRelativeConfigurationFolderIsIgnored() {
    // The XDG rules: a relative XDG_CONFIG_HOME is ignored; taken as it is, it would put the file in
    // whatever folder the program was started from.
    QFETCH(QString, config);
    QFETCH(QString, expected);
    const QByteArray previousHome = qgetenv("HOME");
    const QByteArray previousConfig = qgetenv("XDG_CONFIG_HOME");
    const auto restore = qScopeGuard([&] {
        qputenv("HOME", previousHome);
        if (previousConfig.isEmpty())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", previousConfig);
    });
    const QString home = folder->path();
    qputenv("HOME", QFile::encodeName(home));
    if (config.isEmpty())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.replace(QStringLiteral("<home>"), home)));
    // For "relcfg" the expected path is <home>/.config/tst_settings_store/tst_settings_store.ini;
    // for "<home>/cfg" it is <home>/cfg/tst_settings_store/tst_settings_store.ini.
    QCOMPARE(SettingsStore::defaultFilePath(),
             expected.replace(QStringLiteral("<home>"), home) +
                 QStringLiteral("/tst_settings_store/tst_settings_store.ini"));
}

void TestSettingsStore::qtsOwnWriteStillWaitsOnAStaleLock() {
    // Why the store writes its file itself: Qt's QSettings::sync() waits (32 s with Qt 6.4.2) on a garbage
    // lock file beside the file. Run in a child with a time limit; if this fails, the Qt in use no longer
    // waits, and the store's line editor (src/settings/IniText) can give way to QSettings.
    writeStore("[Settings]\nDuration=2026-01-01\n");
    QFile lock(storePath() + QStringLiteral(".lock"));
    QVERIFY(lock.open(QIODevice::WriteOnly));
    lock.write("\x01\x02 not a lock");
    lock.close();
    // The write runs in a forked child, so a wait inside sync() stalls only the child.
    const pid_t child = ::fork();
    if (child == 0) {
        QSettings settings(storePath(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("Settings/Duration"), QStringLiteral("2026-12-12"));
        settings.sync();
        ::_exit(0);
    }
    QElapsedTimer clock;
    clock.start();
    int status = 0;
    pid_t ended = 0;
    // Polls without blocking every 20 ms, for up to 5000 ms.
    while ((ended = ::waitpid(child, &status, WNOHANG)) == 0 && clock.elapsed() < 5000)
        QThread::msleep(20);
    if (ended == 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        return; // still waiting: the store's own writing is still needed
    }
    // The child ended within the time limit, so sync() did not wait on the garbage lock file.
    QFAIL(qPrintable(QStringLiteral("QSettings::sync() returned after %1 ms beside a garbage lock file: the "
                                    "store can write through QSettings again")
                         .arg(clock.elapsed())));
}

// Builds main with a QCoreApplication and no GUI; the moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_settings_store.moc"
