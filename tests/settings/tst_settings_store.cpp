#include "settings/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace numivex;

class TestSettingsStore : public QObject {
    Q_OBJECT
private slots:
    void init();

    void neverWrittenReadsEmpty();
    void valuesRoundTripThroughTheFile_data();
    void valuesRoundTripThroughTheFile();
    void secondWriteReplacesTheFirst();
    void valueIsOnDiskWhenWriteReturns();
    void damagedFileNeverBreaksReadingOrWriting_data();
    void damagedFileNeverBreaksReadingOrWriting();
    void unwritableStoreIsSkippedSilently();
    void fileIsNamedAfterTheRunningExecutable();

private:
    QString storePath() const { return folder->filePath(QStringLiteral("NumivexApp/NumivexApp.ini")); }
    std::unique_ptr<QTemporaryDir> folder;
};

void TestSettingsStore::init() {
    folder = std::make_unique<QTemporaryDir>();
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
    QVERIFY(QDir().mkpath(QFileInfo(storePath()).absolutePath()));
    QFile file(storePath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(damage);
    file.close();

    SettingsStore store(storePath());
    const QString read = store.ReadSetting(QStringLiteral("Duration"));
    Q_UNUSED(read); // whatever survives of the damage; the point is that reading returns
    store.WriteSetting(QStringLiteral("Duration"), QStringLiteral("2026-12-12"));
    const QString after = SettingsStore(storePath()).ReadSetting(QStringLiteral("Duration"));
    // Either the store took the new value or it refused the damaged file; never anything else.
    QVERIFY2(after == QStringLiteral("2026-12-12") || after == read, qPrintable(after));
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

void TestSettingsStore::fileIsNamedAfterTheRunningExecutable() {
    const QString path = SettingsStore::defaultFilePath();
    QVERIFY2(path.endsWith(QStringLiteral("/tst_settings_store/tst_settings_store.ini")), qPrintable(path));
}

QTEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_settings_store.moc"
