#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <cstdio>

// Qt's own accessible interface of a line edit, on the inputs where Qt 6.4 fails a screen reader: the word
// and the sentence at the end of the text never come back, and the text run at any offset is empty. Each
// call runs in a child process with a time limit. These tests expect the fault: when a newer Qt has it no
// more, they fail, and the line-edit interface of our own (src/kit/AccessibleText) can go.

namespace {

const char* const CallVariable = "NUMIVEX_STOCK_TEXT_CALL";
const QString Text = QStringLiteral("123456789");

// In the child: asks Qt's interface (no factory of ours is installed here) and prints the answer.
int askQt(int argc, char* argv[], const QByteArray& call) {
    QApplication application(argc, argv);
    QLineEdit field;
    field.setText(Text);
    QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(&field)->textInterface();
    const int end = text->characterCount();
    int start = -2;
    int stop = -2;
    std::printf("asking\n");
    std::fflush(stdout);
    if (call == "word")
        text->textAtOffset(end, QAccessible::WordBoundary, &start, &stop);
    else if (call == "sentence")
        text->textAtOffset(end, QAccessible::SentenceBoundary, &start, &stop);
    else
        text->attributes(end / 2, &start, &stop);
    std::printf("%d %d\n", start, stop);
    std::fflush(stdout);
    return 0;
}

} // namespace

class TestStockTextInterface : public QObject {
    Q_OBJECT
private slots:
    void pieceAtTheEndNeverComes_data();
    void pieceAtTheEndNeverComes();
    void textRunIsEmpty();

private:
    // Starts the child on `call` and waits until it is about to ask Qt.
    void startAsking(QProcess& child, const char* call);
};

void TestStockTextInterface::startAsking(QProcess& child, const char* call) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(CallVariable), QString::fromLatin1(call));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForStarted());
    // Starting a QApplication can take long on a busy machine; only the call itself is timed.
    QDeadlineTimer starting(60'000);
    while (!child.canReadLine() && child.state() == QProcess::Running && !starting.hasExpired())
        child.waitForReadyRead(1000);
    QCOMPARE(child.readLine().trimmed(), QByteArray("asking"));
}

void TestStockTextInterface::pieceAtTheEndNeverComes_data() {
    QTest::addColumn<QByteArray>("call");
    QTest::newRow("word") << QByteArray("word");
    QTest::newRow("sentence") << QByteArray("sentence");
}

void TestStockTextInterface::pieceAtTheEndNeverComes() {
    QFETCH(QByteArray, call);
    QProcess child;
    startAsking(child, call.constData());
    // A call that answers at all takes microseconds.
    const bool answered = child.waitForFinished(5000);
    if (!answered) {
        child.kill();
        child.waitForFinished();
    }
    const QByteArray fixed = "Qt's line edit now answers the " + call +
                             " at the end of its text: the line-edit interface of src/kit/AccessibleText can "
                             "go once its run of attributes is whole too (textRunIsEmpty)";
    QVERIFY2(!answered, fixed.constData());
}

void TestStockTextInterface::textRunIsEmpty() {
    QProcess child;
    startAsking(child, "attributes");
    QVERIFY(child.waitForFinished(60'000));
    const QList<QByteArray> run = child.readAll().trimmed().split(' ');
    QCOMPARE(run.size(), 2);
    const int start = run.at(0).toInt();
    const int end = run.at(1).toInt();
    QVERIFY2(start == end, "Qt's line edit now reports a run of attributes with characters in it: the "
                           "line-edit interface of src/kit/AccessibleText can go once the words and "
                           "sentences at the end answer too (pieceAtTheEndNeverComes)");
}

int main(int argc, char* argv[]) {
    const QByteArray call = qgetenv(CallVariable);
    if (!call.isEmpty())
        return askQt(argc, argv, call);
    QApplication application(argc, argv);
    TestStockTextInterface test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_stock_text_interface.moc"
