/*
 * Checks the desktop layer QtDesktop against real Qt: the one-copy lock over a list of places,
 * random draws and their mapping into [0, 1), and message boxes shown by showMessage. showMessage
 * blocks until the box is answered, so whenTheBoxOpens arms a polling timer before the call. The
 * timer fires inside the box's modal loop, where answerWithKey records what the box holds and
 * presses a key. The answer and the record are returned together once showMessage comes back.
 */
#include "platform/QtDesktop.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace numivex;

namespace {

// Runs act on the message box once it is open and waiting for an answer.
void whenTheBoxOpens(std::function<void(QMessageBox*)> act) {
    // No parent: the timer deletes itself once it has found a box.
    auto* poll = new QTimer;
    poll->setInterval(10);
    // Polls every 10 ms because the box exists only once showMessage has started its modal loop,
    // which no earlier call can reach.
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            // Stops at the first box found, so act runs once.
            poll->deleteLater();
            poll->stop();
            act(box);
        }
    });
    poll->start();
}

struct SeenBox {
    QString text;
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QMessageBox::StandardButton escapeButton = QMessageBox::NoButton;
    // The box's parent widget, which messagesBelongToTheActiveWindow expects to be the active
    // window.
    QWidget* owner = nullptr;
    Qt::WindowModality modality = Qt::NonModal;
};

// Shows a message through the real desktop, notes what the box holds and answers it with a key.
std::pair<MessageAnswer, SeenBox> answerWithKey(const QString& text, MessageIcon icon, MessageButtons buttons,
                                                Qt::Key key) {
    SeenBox seen;
    // seen is captured by reference and filled inside showMessage's modal loop, before it is
    // returned.
    whenTheBoxOpens([&seen, key](QMessageBox* box) {
        seen.text = box->text();
        seen.title = box->windowTitle();
        seen.icon = box->icon();
        seen.buttons = box->standardButtons();
        seen.defaultButton = box->standardButton(box->defaultButton());
        seen.escapeButton = box->standardButton(box->escapeButton());
        seen.owner = box->parentWidget();
        seen.modality = box->windowModality();
        QTest::keyClick(box, key);
    });
    // No lock places are given; only the message part of the desktop is used here.
    QtDesktop desktop(QStringList{});
    const MessageAnswer answer = desktop.showMessage(text, icon, buttons, QStringLiteral("Numivex v1.10"));
    return {answer, seen};
}

} // namespace

class TestQtDesktop : public QObject {
    Q_OBJECT
private slots:
    void onlyOneHolderOfTheInstanceLock();
    void lockThatCannotBeMadeDoesNotStopTheProgram();
    void nothingButARunningCopyRefusesTheStart_data();
    void nothingButARunningCopyRefusesTheStart();
    void drawsStayBelowOne();
    void drawsFromTheHighestBitsStayBelowOne();
    void messageLinesBreakAtEveryKindOfBreak_data();
    void messageLinesBreakAtEveryKindOfBreak();
    void questionsAnswerYesToEnterAndNoToEscape_data();
    void questionsAnswerYesToEnterAndNoToEscape();
    void messagesBelongToTheActiveWindow();
};

void TestQtDesktop::onlyOneHolderOfTheInstanceLock() {
    QTemporaryDir folder;
    // Every copy in this test is built with the same single place, so they compete for one lock.
    const QStringList places{folder.filePath(QStringLiteral("NumivexApp.socket"))};
    auto first = std::make_unique<QtDesktop>(places);
    QVERIFY(first->acquireInstanceLock());
    // A holder asking again is still granted the lock.
    QVERIFY(first->acquireInstanceLock()); // asking again changes nothing
    {
        QtDesktop second(places);
        // Refused while the first copy still holds the lock; the scope ends this copy before the
        // third is made.
        QVERIFY(!second.acquireInstanceLock());
    }
    // Destroying the holder must free the place for the next copy.
    first.reset(); // the first copy ends and lets go
    QtDesktop third(places);
    QVERIFY(third.acquireInstanceLock());
}

void TestQtDesktop::lockThatCannotBeMadeDoesNotStopTheProgram() {
    QTemporaryDir folder;
    // An ordinary file where a folder is needed, so the lock below cannot be made under it.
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
    // The explicit size of 12 keeps everything after the leading zero byte, which would otherwise
    // end the data at once.
    QTest::newRow("garbage") << QByteArray("\x00\xff\x13\x37 garbage", 12);
    QTest::newRow("lock of another host") << QByteArray("4242\nNumivexApp\nsome-other-host\n");
    // Marker value: the slot makes a folder, with a folder inside it, at the lock's place instead
    // of writing a file.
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
    // Whatever leftover lies there, it is not a running copy, so the lock is granted.
    QVERIFY(desktop.acquireInstanceLock());
}

void TestQtDesktop::drawsStayBelowOne() {
    QtDesktop desktop(QStringList{});
    desktop.seedRandom();
    float smallest = 1.0f;
    float largest = 0.0f;
    // A hundred thousand draws from a seeded generator, each of which must lie in [0, 1).
    for (int i = 0; i < 100000; ++i) {
        const float draw = desktop.drawRandom();
        QVERIFY(draw >= 0.0f && draw < 1.0f);
        smallest = qMin(smallest, draw);
        largest = qMax(largest, draw);
    }
    // Spread over the whole range, not stuck in a corner of it.
    QVERIFY(smallest < 0.01f);
    // Reaching both ends shows the draws cover the whole range.
    QVERIFY(largest > 0.99f);
}

void TestQtDesktop::drawsFromTheHighestBitsStayBelowOne() {
    QCOMPARE(unitDraw(0), 0.0f);
    // 0x80000000 is half of 2^32, so the mapping scales by 2^32.
    QCOMPARE(unitDraw(0x80000000u), 0.5f);
    // A float cannot hold 4294967295 exactly: converted whole, it rounds to 4294967296 and would
    // give exactly 1. This check and the next bound the top value from both sides.
    QVERIFY(unitDraw(0xffffffffu) < 1.0f);
    QVERIFY(unitDraw(0xffffffffu) > 0.9999f);
}

void TestQtDesktop::messageLinesBreakAtEveryKindOfBreak_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    // Every break, whether CR, CR LF or LF, shows as a single LF, and a CR at the very end still
    // becomes one.
    QTest::newRow("lone CR") << "one\rtwo"
                             << "one\ntwo";
    QTest::newRow("CR LF") << "one\r\ntwo"
                           << "one\ntwo";
    QTest::newRow("LF") << "one\ntwo"
                        << "one\ntwo";
    QTest::newRow("CR at the end") << "one\r"
                                   << "one\n";
    // Markup is shown as typed, so the box does not treat the text as rich text.
    QTest::newRow("marks kept as text") << "<b>a</b> & b"
                                        << "<b>a</b> & b";
}

void TestQtDesktop::messageLinesBreakAtEveryKindOfBreak() {
    QFETCH(QString, text);
    QFETCH(QString, shown);
    const auto [answer, seen] =
        answerWithKey(text, MessageIcon::Critical, MessageButtons::Ok, Qt::Key_Return);
    QCOMPARE(answer, MessageAnswer::Ok);
    QCOMPARE(seen.text, shown);
    QCOMPARE(seen.title, QStringLiteral("Numivex v1.10"));
    QCOMPARE(seen.icon, QMessageBox::Critical);
    QCOMPARE(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    // The box blocks the whole program until it is answered.
    QCOMPARE(seen.modality, Qt::ApplicationModal);
}

void TestQtDesktop::questionsAnswerYesToEnterAndNoToEscape_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<MessageAnswer>("answer");
    // Return triggers the default button Yes and Escape the escape button No; both buttons are
    // also checked below.
    QTest::newRow("Enter") << int(Qt::Key_Return) << MessageAnswer::Yes;
    QTest::newRow("Esc") << int(Qt::Key_Escape) << MessageAnswer::No;
}

void TestQtDesktop::questionsAnswerYesToEnterAndNoToEscape() {
    QFETCH(int, key);
    QFETCH(MessageAnswer, answer);
    const auto [given, seen] = answerWithKey(QStringLiteral("Update?"), MessageIcon::Information,
                                             MessageButtons::YesNo, Qt::Key(key));
    QCOMPARE(given, answer);
    QCOMPARE(seen.icon, QMessageBox::Information);
    QCOMPARE(seen.buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(seen.defaultButton, QMessageBox::Yes);
    QCOMPARE(seen.escapeButton, QMessageBox::No);
}

// Two windows are shown and the second is made active, so the owner must be the active one, not
// merely any shown window.
void TestQtDesktop::messagesBelongToTheActiveWindow() {
    QWidget other;
    other.show();
    QWidget active;
    active.show();
    active.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&active));
    const auto [answer, seen] =
        answerWithKey(QStringLiteral("Hello"), MessageIcon::Information, MessageButtons::Ok, Qt::Key_Escape);
    QCOMPARE(answer, MessageAnswer::Ok);
    QCOMPARE(seen.owner, &active);
}

QTEST_MAIN(TestQtDesktop)
#include "tst_qt_desktop.moc"
