#include "platform/QtDesktop.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace numivex;

class TestQtDesktop : public QObject {
    Q_OBJECT
private slots:
    void onlyOneHolderOfTheInstanceLock();
    void lockThatCannotBeMadeDoesNotStopTheProgram();
    void nothingButARunningCopyRefusesTheStart_data();
    void nothingButARunningCopyRefusesTheStart();
    void drawsStayBelowOne();
};

void TestQtDesktop::onlyOneHolderOfTheInstanceLock() {
    QTemporaryDir folder;
    const QStringList places{folder.filePath(QStringLiteral("NumivexApp.socket"))};
    auto first = std::make_unique<QtDesktop>(places);
    QVERIFY(first->acquireInstanceLock());
    QVERIFY(first->acquireInstanceLock()); // asking again changes nothing
    {
        QtDesktop second(places);
        QVERIFY(!second.acquireInstanceLock());
    }
    first.reset(); // the first copy ends and lets go
    QtDesktop third(places);
    QVERIFY(third.acquireInstanceLock());
}

void TestQtDesktop::lockThatCannotBeMadeDoesNotStopTheProgram() {
    QTemporaryDir folder;
    QFile blocker(folder.filePath(QStringLiteral("not-a-folder")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QtDesktop desktop({folder.filePath(QStringLiteral("not-a-folder/NumivexApp.socket"))});
    // Two copies may now run side by side: the user hears of it.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("one-copy check")));
    QVERIFY(desktop.acquireInstanceLock());
}

void TestQtDesktop::nothingButARunningCopyRefusesTheStart_data() {
    QTest::addColumn<QByteArray>("leftover"); // what lies where the check lives; "<dir>" for a folder
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("garbage") << QByteArray("\x00\xff\x13\x37 garbage", 12);
    QTest::newRow("lock of another host") << QByteArray("4242\nNumivexApp\nsome-other-host\n");
    QTest::newRow("directory") << QByteArray("<dir>");
}

void TestQtDesktop::nothingButARunningCopyRefusesTheStart() {
    QFETCH(QByteArray, leftover);
    QTemporaryDir folder;
    const QString place = folder.filePath(QStringLiteral("NumivexApp.lock"));
    if (leftover == "<dir>") {
        QVERIFY(QDir().mkpath(place + QStringLiteral("/inside")));
    } else {
        QFile file(place);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(leftover);
    }
    QtDesktop desktop({place});
    QVERIFY(desktop.acquireInstanceLock());
}

void TestQtDesktop::drawsStayBelowOne() {
    QtDesktop desktop(QStringList{});
    desktop.seedRandom();
    float smallest = 1.0f;
    float largest = 0.0f;
    for (int i = 0; i < 100000; ++i) {
        const float draw = desktop.drawRandom();
        QVERIFY(draw >= 0.0f && draw < 1.0f);
        smallest = qMin(smallest, draw);
        largest = qMax(largest, draw);
    }
    // Spread over the whole range, not stuck in a corner of it.
    QVERIFY(smallest < 0.01f);
    QVERIFY(largest > 0.99f);
}

QTEST_GUILESS_MAIN(TestQtDesktop)
#include "tst_qt_desktop.moc"
