#include "platform/QtDesktop.h"

#include <QTemporaryDir>
#include <QTest>

using namespace numivex;

class TestQtDesktop : public QObject {
    Q_OBJECT
private slots:
    void onlyOneHolderOfTheInstanceLock();
    void lockThatCannotBeMadeDoesNotStopTheProgram();
    void drawsStayBelowOne();
};

void TestQtDesktop::onlyOneHolderOfTheInstanceLock() {
    QTemporaryDir folder;
    const QString lock = folder.filePath(QStringLiteral("NumivexApp.lock"));
    auto first = std::make_unique<QtDesktop>(lock);
    QVERIFY(first->acquireInstanceLock());
    QVERIFY(first->acquireInstanceLock()); // asking again changes nothing
    {
        QtDesktop second(lock);
        QVERIFY(!second.acquireInstanceLock());
    }
    first.reset(); // the first copy ends and lets go
    QtDesktop third(lock);
    QVERIFY(third.acquireInstanceLock());
}

void TestQtDesktop::lockThatCannotBeMadeDoesNotStopTheProgram() {
    QTemporaryDir folder;
    QFile blocker(folder.filePath(QStringLiteral("not-a-folder")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QtDesktop desktop(folder.filePath(QStringLiteral("not-a-folder/NumivexApp.lock")));
    QVERIFY(desktop.acquireInstanceLock());
}

void TestQtDesktop::drawsStayBelowOne() {
    QtDesktop desktop(QString{});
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
