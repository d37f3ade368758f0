/*
 * Tests EndRequests, which catches SIGTERM, SIGINT and SIGHUP while it lives and runs its callback
 * later on the Qt event loop, not inside the signal handler. Signals raised before the loop runs
 * lead to one call, the earlier handling comes back once the object is destroyed, and a signal
 * that was already ignored stays ignored.
 */
#include "platform/EndRequests.h"

#include <QCoreApplication>
#include <QTest>

#include <csignal>

using namespace numivex;

class TestEndRequests : public QObject {
    Q_OBJECT
private slots:
    void eachEndSignalBecomesOneCallOnTheEventLoop_data();
    void eachEndSignalBecomesOneCallOnTheEventLoop();
    void signalsInARowAreOneRequest();
    void earlierHandlingComesBack();
    void ignoredSignalsStayIgnored();
};

void TestEndRequests::eachEndSignalBecomesOneCallOnTheEventLoop_data() {
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGHUP") << SIGHUP;
}

void TestEndRequests::eachEndSignalBecomesOneCallOnTheEventLoop() {
    QFETCH(int, signal);
    int calls = 0;
    EndRequests requests([&calls] { ++calls; });
    QVERIFY(requests.isListening());
    QCOMPARE(std::raise(signal), 0); // would end the test process without the handler
    QCOMPARE(calls, 0);              // not inside the signal handler: on the event loop
    // QTRY_COMPARE spins the event loop until the queued call arrives.
    QTRY_COMPARE(calls, 1);
}

void TestEndRequests::signalsInARowAreOneRequest() {
    int calls = 0;
    EndRequests requests([&calls] { ++calls; });
    std::raise(SIGTERM);
    std::raise(SIGHUP);
    std::raise(SIGTERM);
    QTRY_COMPARE(calls, 1);
    // Gives the loop time to deliver any second call; there must be none.
    QTest::qWait(50);
    QCOMPARE(calls, 1);
}

void TestEndRequests::earlierHandlingComesBack() {
    // Sets a known default before listening, so the check after destruction shows it restored
    // rather than left as it was.
    std::signal(SIGHUP, SIG_DFL);
    {
        EndRequests requests([] {});
        struct sigaction current {};
        ::sigaction(SIGHUP, nullptr, &current);
        QVERIFY(current.sa_handler != SIG_DFL);
    }
    struct sigaction after {};
    ::sigaction(SIGHUP, nullptr, &after);
    QVERIFY(after.sa_handler == SIG_DFL);
    // A second one can listen once the first has gone.
    int calls = 0;
    EndRequests again([&calls] { ++calls; });
    QVERIFY(again.isListening());
    std::raise(SIGTERM);
    QTRY_COMPARE(calls, 1);
}

void TestEndRequests::ignoredSignalsStayIgnored() {
    std::signal(SIGHUP, SIG_IGN); // started under nohup
    int calls = 0;
    {
        EndRequests requests([&calls] { ++calls; });
        std::raise(SIGHUP);
        QTest::qWait(50);
        QCOMPARE(calls, 0);
    }
    // Puts SIGHUP back to its default so that ignoring it does not carry into later tests.
    std::signal(SIGHUP, SIG_DFL);
}

QTEST_GUILESS_MAIN(TestEndRequests)
#include "tst_end_requests.moc"
