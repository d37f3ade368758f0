#include "RestrictedFolders.h"
#include "platform/InstanceCheck.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <iostream>
#include <string>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace numivex;
using namespace numivex::testing;

// What lies at the check's place in the runtime folder when a copy starts.
enum class Leftover {
    Nothing,
    StaleSocket,         // the socket of a copy that died: nobody listens
    EmptyFile,           //
    Garbage,             // random bytes
    LockOfAnotherHost,   // a lock file of an older version, written on another machine
    UnreadableFile,      //
    DanglingLink,        // a symbolic link to nothing
    Directory,           // a folder with something in it: cannot be removed, so the check moves on
    LiveCopy,            // a running copy holds the check
    LiveCopyOfOtherUser, // a running copy of another user's, put there while others could write in the folder
};
Q_DECLARE_METATYPE(Leftover)
Q_DECLARE_METATYPE(InstanceCheck::Outcome)

namespace {

constexpr qint64 PromptMs = 1000; // a start never waits on the check longer than this

void leaveStaleSocket(const QString& path) {
    const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    std::memcpy(address.sun_path, native.constData(),
                std::min<size_t>(native.size(), sizeof address.sun_path - 1));
    QVERIFY(::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0);
    ::close(socket); // bound, never listened, now closed: the file stays with nobody behind it
}

void writeFile(const QString& path, const QByteArray& contents) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(contents);
}

// Whether something is at the path (removing it first when asked), looked up from its folder: a path past the
// system's limit cannot be used whole.
bool existsInFolder(const QString& path, bool remove = false) {
    const int folder = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                              O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return false;
    const QByteArray name = QFile::encodeName(QFileInfo(path).fileName());
    if (remove)
        ::unlinkat(folder, name.constData(), 0);
    struct stat status {};
    const bool exists = ::fstatat(folder, name.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0;
    ::close(folder);
    return exists;
}

QString outcomeName(InstanceCheck::Outcome outcome) {
    switch (outcome) {
    case InstanceCheck::Outcome::Taken:
        return QStringLiteral("taken");
    case InstanceCheck::Outcome::HeldByLiveCopy:
        return QStringLiteral("running");
    case InstanceCheck::Outcome::Unavailable:
        break;
    }
    return QStringLiteral("unavailable");
}

// Child mode for the race: prints "ready", takes the check when told "go", prints the outcome and holds the
// check until its input closes.
int holdInstanceCheck(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    InstanceCheck check({QString::fromLocal8Bit(argv[2])});
    std::string line;
    std::cout << "ready" << std::endl;
    if (!std::getline(std::cin, line))
        return 1;
    std::cout << outcomeName(check.take()).toStdString() << std::endl;
    while (std::getline(std::cin, line)) {
    }
    return 0;
}

QString readLine(QProcess& process) {
    while (!process.canReadLine())
        if (!process.waitForReadyRead(10000))
            return QStringLiteral("(no answer)");
    return QString::fromLocal8Bit(process.readLine()).trimmed();
}

} // namespace

class TestInstanceCheck : public QObject {
    Q_OBJECT
private slots:
    void init();

    void onlyARunningCopyRefusesTheStart_data();
    void onlyARunningCopyRefusesTheStart();
    void fallsBackToTheSharedFolderWhenTheRuntimeFolderCannotHoldIt_data();
    void fallsBackToTheSharedFolderWhenTheRuntimeFolderCannotHoldIt();
    void noUsablePlaceIsNoReasonToRefuse();
    void releasingLetsTheNextCopyStart();
    void releasingLeavesAnotherCopysSocketAlone();
    void copiesStartedTogetherLeaveExactlyOneRunning();
    void aCopyHeldUpBeforeListeningLeavesTheRunningOneAlone();
    void aCopyAtALaterPlaceRefusesTheStart();
    void aNormalEndLeavesNothingBehind();
    void aGuardRemovedWhileWaitedOnIsNotTrusted();
    void aCopyStoppedBetweenBindAndListenIsNoLeftover();
    void anotherUsersEntriesInAFolderNowOursGo_data();
    void anotherUsersEntriesInAFolderNowOursGo();
    void everyEnvironmentFindsTheSamePlaces();
    void onlyAFolderOfOurOwnHoldsTheCheck_data();
    void onlyAFolderOfOurOwnHoldsTheCheck();
    void aFolderOfOursThatOthersMayWriteInIsSetRight_data();
    void aFolderOfOursThatOthersMayWriteInIsSetRight();
    void aFolderOnlyLookedAtIsLeftAsItIs();
    void aLockOnTheFolderHoldsNoStartUp_data();
    void aLockOnTheFolderHoldsNoStartUp();
    void everyPathLengthKeepsToOneCopy_data();
    void everyPathLengthKeepsToOneCopy();
    void listenerRestsWhileDescriptorsRunOut();

private:
    QString runtimePlace() const { return folder->filePath(QStringLiteral("runtime/NumivexApp.socket")); }
    QString sharedPlace() const { return folder->filePath(QStringLiteral("shared/NumivexApp-1000.socket")); }
    QStringList places() const { return {runtimePlace(), sharedPlace()}; }
    std::unique_ptr<QTemporaryDir> folder;
};

void TestInstanceCheck::init() {
    folder = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir(folder->path()).mkpath(QStringLiteral("runtime")));
    QVERIFY(QDir(folder->path()).mkpath(QStringLiteral("shared")));
}

void TestInstanceCheck::onlyARunningCopyRefusesTheStart_data() {
    QTest::addColumn<Leftover>("leftover");
    QTest::addColumn<InstanceCheck::Outcome>("outcome");
    QTest::addColumn<QString>("heldIn"); // the folder of the place this copy ends up holding

    using Outcome = InstanceCheck::Outcome;
    QTest::newRow("nothing") << Leftover::Nothing << Outcome::Taken << "runtime";
    QTest::newRow("stale socket") << Leftover::StaleSocket << Outcome::Taken << "runtime";
    QTest::newRow("empty file") << Leftover::EmptyFile << Outcome::Taken << "runtime";
    QTest::newRow("garbage") << Leftover::Garbage << Outcome::Taken << "runtime";
    QTest::newRow("lock of another host") << Leftover::LockOfAnotherHost << Outcome::Taken << "runtime";
    QTest::newRow("unreadable file") << Leftover::UnreadableFile << Outcome::Taken << "runtime";
    QTest::newRow("dangling link") << Leftover::DanglingLink << Outcome::Taken << "runtime";
    QTest::newRow("directory") << Leftover::Directory << Outcome::Taken << "shared";
    QTest::newRow("live copy") << Leftover::LiveCopy << Outcome::HeldByLiveCopy << "";
    // No copy of this user's, in a folder of this user's: it goes.
    QTest::newRow("live copy of another user")
        << Leftover::LiveCopyOfOtherUser << Outcome::Taken << "runtime";
}

void TestInstanceCheck::onlyARunningCopyRefusesTheStart() {
    QFETCH(Leftover, leftover);
    QFETCH(InstanceCheck::Outcome, outcome);
    QFETCH(QString, heldIn);

    const QString place = runtimePlace();
    std::unique_ptr<QLocalServer> otherCopy;
    switch (leftover) {
    case Leftover::Nothing:
        break;
    case Leftover::StaleSocket:
        leaveStaleSocket(place);
        break;
    case Leftover::EmptyFile:
        writeFile(place, {});
        break;
    case Leftover::Garbage:
        writeFile(place, QByteArray("\x00\xff\x13\x37garbage\n\x01", 13));
        break;
    case Leftover::LockOfAnotherHost:
        writeFile(place, "4242\nNumivexApp\nsome-other-host\n");
        break;
    case Leftover::UnreadableFile:
        writeFile(place, "1\n");
        QVERIFY(::chmod(QFile::encodeName(place).constData(), 0) == 0);
        break;
    case Leftover::DanglingLink:
        QVERIFY(QFile::link(folder->filePath(QStringLiteral("nowhere/at-all")), place));
        break;
    case Leftover::Directory:
        QVERIFY(QDir().mkpath(place + QStringLiteral("/inside")));
        break;
    case Leftover::LiveCopy:
    case Leftover::LiveCopyOfOtherUser:
        otherCopy = std::make_unique<QLocalServer>();
        QVERIFY(otherCopy->listen(place));
        if (leftover == Leftover::LiveCopyOfOtherUser) {
            if (::geteuid() != 0)
                QSKIP("only root can give a socket to another user");
            QVERIFY(::lchown(QFile::encodeName(place).constData(), 54321, 54321) == 0);
        }
        break;
    }

    QElapsedTimer clock;
    clock.start();
    InstanceCheck check(places());
    QCOMPARE(check.take(), outcome);
    QVERIFY2(clock.elapsed() < PromptMs, qPrintable(QString::number(clock.elapsed())));
    if (outcome != InstanceCheck::Outcome::Taken)
        return;
    QCOMPARE(QFileInfo(check.heldPlace()).dir().dirName(), heldIn);

    // Whatever the first copy found, a second one now meets it and is refused.
    InstanceCheck second(places());
    QCOMPARE(second.take(), InstanceCheck::Outcome::HeldByLiveCopy);
}

void TestInstanceCheck::fallsBackToTheSharedFolderWhenTheRuntimeFolderCannotHoldIt_data() {
    QTest::addColumn<QString>("runtimeFolder");
    QTest::addColumn<bool>("readOnly");
    QTest::newRow("read-only") << "runtime" << true;
    QTest::newRow("missing, and its parent too") << "gone/deeper" << false;
    QTest::newRow("a file, not a folder") << "plain-file" << false;
}

void TestInstanceCheck::fallsBackToTheSharedFolderWhenTheRuntimeFolderCannotHoldIt() {
    QFETCH(QString, runtimeFolder);
    QFETCH(bool, readOnly);
    writeFile(folder->filePath(QStringLiteral("plain-file")), "x");
    const QStringList places{folder->filePath(runtimeFolder + QStringLiteral("/NumivexApp.socket")),
                             sharedPlace()};
    ReadOnlyFolder locked(folder->filePath(QStringLiteral("runtime")));
    if (readOnly && !locked.isReadOnly())
        QSKIP("this process can make no folder read-only");

    InstanceCheck check(places);
    QCOMPARE(check.take(), InstanceCheck::Outcome::Taken);
    QCOMPARE(check.heldPlace(), sharedPlace());
    InstanceCheck second(places);
    QCOMPARE(second.take(), InstanceCheck::Outcome::HeldByLiveCopy);
}

void TestInstanceCheck::noUsablePlaceIsNoReasonToRefuse() {
    writeFile(folder->filePath(QStringLiteral("plain-file")), "x");
    InstanceCheck check({folder->filePath(QStringLiteral("plain-file/NumivexApp.socket"))});
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(check.take(), InstanceCheck::Outcome::Unavailable);
    QVERIFY(clock.elapsed() < PromptMs);
    QCOMPARE(check.heldPlace(), QString());
}

void TestInstanceCheck::releasingLetsTheNextCopyStart() {
    auto first = std::make_unique<InstanceCheck>(places());
    QCOMPARE(first->take(), InstanceCheck::Outcome::Taken);
    QCOMPARE(first->take(), InstanceCheck::Outcome::Taken); // asking again changes nothing
    QVERIFY(QFileInfo::exists(runtimePlace()));
    first->release();
    QVERIFY(!QFileInfo::exists(runtimePlace())); // nothing left behind for the next copy to examine
    InstanceCheck next(places());
    QCOMPARE(next.take(), InstanceCheck::Outcome::Taken);
    QCOMPARE(next.heldPlace(), runtimePlace());
    first.reset(); // the first copy ending later does not take the check from the second
    QCOMPARE(InstanceCheck(places()).take(), InstanceCheck::Outcome::HeldByLiveCopy);
}

void TestInstanceCheck::releasingLeavesAnotherCopysSocketAlone() {
    // The runtime folder was cleaned while a copy ran, and another copy has started in its place since.
    InstanceCheck first(places());
    QCOMPARE(first.take(), InstanceCheck::Outcome::Taken);
    QVERIFY(QFile::remove(runtimePlace()));
    InstanceCheck second(places());
    QCOMPARE(second.take(), InstanceCheck::Outcome::Taken);
    QCOMPARE(second.heldPlace(), runtimePlace());

    first.release();
    QVERIFY(QFileInfo::exists(runtimePlace()));
    QCOMPARE(InstanceCheck(places()).take(), InstanceCheck::Outcome::HeldByLiveCopy);
}

void TestInstanceCheck::copiesStartedTogetherLeaveExactlyOneRunning() {
    // Five copies at a time, told to start at the same moment. Every other round they are killed outright,
    // so that the next round starts over the socket of copies that died.
    constexpr int Copies = 5;
    constexpr int Rounds = 16;
    const QString place = runtimePlace();
    for (int round = 0; round < Rounds; ++round) {
        std::vector<std::unique_ptr<QProcess>> copies;
        for (int i = 0; i < Copies; ++i) {
            copies.push_back(std::make_unique<QProcess>());
            copies.back()->start(QCoreApplication::applicationFilePath(),
                                 {QStringLiteral("--hold-instance-check"), place});
        }
        for (auto& copy : copies)
            QCOMPARE(readLine(*copy), QStringLiteral("ready"));
        for (auto& copy : copies)
            copy->write("go\n");
        QStringList outcomes;
        for (auto& copy : copies)
            outcomes.append(readLine(*copy));
        QVERIFY2(outcomes.count(QStringLiteral("taken")) == 1 &&
                     outcomes.count(QStringLiteral("running")) == Copies - 1,
                 qPrintable(QStringLiteral("round %1: %2").arg(round).arg(outcomes.join(QLatin1Char(' ')))));
        const bool killed = round % 2 == 1;
        for (auto& copy : copies) {
            if (killed)
                copy->kill();
            else
                copy->closeWriteChannel();
        }
        for (auto& copy : copies)
            QVERIFY(copy->waitForFinished(10000));
        if (!killed) { // the holder let go on its way out, and left nothing
            QVERIFY(!QFileInfo::exists(place));
            QVERIFY(!QFileInfo::exists(place + QStringLiteral(".lock")));
        }
    }
}

void TestInstanceCheck::aCopyHeldUpBeforeListeningLeavesTheRunningOneAlone() {
    // This copy found the place free, then stood still (stopped, in a debugger, swapped out) for longer than
    // the guard's wait; another copy gave up waiting, found the place free too and runs there now.
    std::unique_ptr<QLocalServer> otherCopy;
    InstanceCheck heldUp(places(), [&](const QString& place) {
        otherCopy = std::make_unique<QLocalServer>();
        QVERIFY(otherCopy->listen(place));
    });
    QCOMPARE(heldUp.take(), InstanceCheck::Outcome::HeldByLiveCopy);
    QVERIFY(otherCopy);
    QVERIFY(QFileInfo::exists(runtimePlace())); // the running copy's socket is still there
    QCOMPARE(InstanceCheck(places()).take(), InstanceCheck::Outcome::HeldByLiveCopy);
}

void TestInstanceCheck::aCopyAtALaterPlaceRefusesTheStart() {
    // A copy took the shared place while the runtime folder could not hold it (or before it existed): a copy
    // that can use the runtime folder now still meets it.
    QLocalServer otherCopy;
    QVERIFY(otherCopy.listen(sharedPlace()));
    InstanceCheck check(places());
    QCOMPARE(check.take(), InstanceCheck::Outcome::HeldByLiveCopy);
    QVERIFY(!QFileInfo::exists(runtimePlace()));
}

void TestInstanceCheck::everyEnvironmentFindsTheSamePlaces() {
    // A copy from the desktop session, and one from su, ssh or cron (no runtime folder in its environment,
    // another temporary folder): both look in the same places, in the same order.
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray temporary = qgetenv("TMPDIR");
    qunsetenv("XDG_RUNTIME_DIR");
    qunsetenv("TMPDIR");
    const QStringList bare = InstanceCheck::defaultPlaces();
    QVERIFY(::chmod(QFile::encodeName(folder->filePath(QStringLiteral("runtime"))).constData(), 0700) == 0);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder->filePath(QStringLiteral("runtime"))));
    qputenv("TMPDIR", QFile::encodeName(folder->filePath(QStringLiteral("shared"))));
    const QStringList session = InstanceCheck::defaultPlaces();
    runtime.isNull() ? qunsetenv("XDG_RUNTIME_DIR") : qputenv("XDG_RUNTIME_DIR", runtime);
    temporary.isNull() ? qunsetenv("TMPDIR") : qputenv("TMPDIR", temporary);
    QCOMPARE(session, bare);

    // The user's own runtime folder where the system made one; /tmp, everybody's, through a folder of the
    // user's own with the user's number.
    const QString userRuntime = QStringLiteral("/run/user/%1").arg(::geteuid());
    QStringList expected{QStringLiteral("/tmp/NumivexApp-%1/NumivexApp.socket").arg(::geteuid())};
    if (QFileInfo(userRuntime).isDir())
        expected.prepend(userRuntime + QStringLiteral("/NumivexApp.socket"));
    QCOMPARE(bare, expected);
}

void TestInstanceCheck::onlyAFolderOfOurOwnHoldsTheCheck_data() {
    QTest::addColumn<QString>("change"); // what is done to the runtime folder
    QTest::newRow("it belongs to another user") << "chown";
    QTest::newRow("a link to a folder of ours") << "link";
}

void TestInstanceCheck::onlyAFolderOfOurOwnHoldsTheCheck() {
    // Anyone who may change the folder could put something in the place's way or hold its guard.
    QFETCH(QString, change);
    const QByteArray runtime = QFile::encodeName(folder->filePath(QStringLiteral("runtime")));
    if (change == QStringLiteral("chown")) {
        if (::geteuid() != 0)
            QSKIP("only root can give a folder to another user");
        QVERIFY(::chown(runtime.constData(), 54321, 54321) == 0);
    } else if (change == QStringLiteral("link")) {
        QVERIFY(QDir(folder->path()).mkpath(QStringLiteral("elsewhere")));
        QVERIFY(QDir(folder->path()).rmdir(QStringLiteral("runtime")));
        QVERIFY(QFile::link(folder->filePath(QStringLiteral("elsewhere")), QString::fromLocal8Bit(runtime)));
    } else {
        QVERIFY(::chmod(runtime.constData(), change.toUInt(nullptr, 8)) == 0);
    }
    InstanceCheck check(places());
    QCOMPARE(check.take(), InstanceCheck::Outcome::Taken);
    QCOMPARE(check.heldPlace(), sharedPlace());
    QCOMPARE(InstanceCheck(places()).take(), InstanceCheck::Outcome::HeldByLiveCopy);
}

void TestInstanceCheck::aNormalEndLeavesNothingBehind() {
    // Neither the socket nor the guard's file stays once the last copy has ended, a refused copy included.
    auto first = std::make_unique<InstanceCheck>(places());
    QCOMPARE(first->take(), InstanceCheck::Outcome::Taken);
    QCOMPARE(InstanceCheck(places()).take(), InstanceCheck::Outcome::HeldByLiveCopy);
    first.reset();
    for (const QString& name : {QStringLiteral("runtime"), QStringLiteral("shared")})
        QCOMPARE(QDir(folder->filePath(name))
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 QStringList());
}

void TestInstanceCheck::aGuardRemovedWhileWaitedOnIsNotTrusted() {
    // A starting copy opens the guard's file and waits on its lock; the copy holding it ends and removes
    // the file. The lock the starter then wins is on a file no other copy can see: it must take the one at
    // the name instead, or a third copy could hold the guard beside it.
    const QString lock = runtimePlace() + QStringLiteral(".lock");
    const QByteArray lockName = QFile::encodeName(lock);
    const int ending = ::open(lockName.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    QVERIFY(ending >= 0);
    QVERIFY(::flock(ending, LOCK_EX | LOCK_NB) == 0);
    struct stat old {};
    QVERIFY(::fstat(ending, &old) == 0);
    QProcess starter;
    starter.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--hold-instance-check"), runtimePlace()});
    const auto end = qScopeGuard([&] {
        starter.closeWriteChannel();
        starter.waitForFinished(10000);
    });
    QCOMPARE(readLine(starter), QStringLiteral("ready"));
    starter.write("go\n");
    // Wait until the starter has the file open, then end as a copy does.
    const QString descriptors = QStringLiteral("/proc/%1/fd").arg(starter.processId());
    const auto opened = [&] {
        for (const QFileInfo& fd : QDir(descriptors).entryInfoList(QDir::AllEntries | QDir::System)) {
            struct stat status {};
            if (::stat(QFile::encodeName(fd.filePath()).constData(), &status) == 0 &&
                status.st_ino == old.st_ino && status.st_dev == old.st_dev)
                return true;
        }
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(opened(), 5000);
    QVERIFY(::unlink(lockName.constData()) == 0);
    ::close(ending);
    QCOMPARE(readLine(starter), QStringLiteral("taken"));
    // The guard the starter took is the file at the name, made anew (its number may be the old one's again).
    QVERIFY(QFileInfo::exists(lock));
}

void TestInstanceCheck::aCopyStoppedBetweenBindAndListenIsNoLeftover() {
    // A copy stopped (a debugger, swapping) after binding its socket and before listening on it, holding the
    // guard: nobody answers there yet, but its owner lives, and the name is not to be taken from it.
    const QByteArray lockName = QFile::encodeName(runtimePlace() + QStringLiteral(".lock"));
    const int guard = ::open(lockName.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    QVERIFY(guard >= 0);
    QVERIFY(::flock(guard, LOCK_EX | LOCK_NB) == 0);
    const int stopped = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(runtimePlace());
    QVERIFY(size_t(native.size()) < sizeof address.sun_path);
    std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
    QVERIFY(::bind(stopped, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0);
    struct stat bound {};
    QVERIFY(::lstat(native.constData(), &bound) == 0);

    InstanceCheck second(places());
    QCOMPARE(second.take(), InstanceCheck::Outcome::HeldByLiveCopy);
    struct stat after {};
    QVERIFY(::lstat(native.constData(), &after) == 0);
    QCOMPARE(after.st_ino, bound.st_ino); // still the stopped copy's socket

    // The stopped copy goes on, listens and lets go of the guard: it is the one copy.
    QVERIFY(::listen(stopped, 4) == 0);
    ::close(guard);
    QCOMPARE(InstanceCheck(places()).take(), InstanceCheck::Outcome::HeldByLiveCopy);
    ::close(stopped);
}

void TestInstanceCheck::anotherUsersEntriesInAFolderNowOursGo_data() {
    QTest::addColumn<QString>("atSocket"); // what another user left at the socket's name: "", "folder",
                                           // "full folder", "file"
    QTest::addColumn<QString>("atLock");   // and at the lock's name: "", "file"
    QTest::newRow("a folder at the socket's name") << "folder"
                                                   << "";
    QTest::newRow("a folder with something in it") << "full folder"
                                                   << "";
    QTest::newRow("a file at the socket's name") << "file"
                                                 << "";
    QTest::newRow("a 0644 file at the lock's name") << ""
                                                    << "file";
    QTest::newRow("both") << "full folder"
                          << "file";
}

void TestInstanceCheck::anotherUsersEntriesInAFolderNowOursGo() {
    // The user's shared folder was once open to everyone (0777), and another user left things in it. The
    // check runs as an ordinary user (54321), whom the other user's (54322) permissions do stop.
    QFETCH(QString, atSocket);
    QFETCH(QString, atLock);
    if (::geteuid() != 0)
        QSKIP("only root can play two other users");
    constexpr uid_t User = 54321;
    constexpr uid_t Other = 54322;
    const QString shared = folder->filePath(QStringLiteral("shared"));
    QVERIFY(::chmod(QFile::encodeName(folder->path()).constData(), 0711) == 0);
    QVERIFY(::chown(QFile::encodeName(shared).constData(), User, User) == 0);
    QVERIFY(::chmod(QFile::encodeName(shared).constData(), 0777) == 0);
    const auto give = [&](const QString& path) {
        return ::lchown(QFile::encodeName(path).constData(), Other, Other) == 0;
    };
    if (atSocket == QStringLiteral("file")) {
        writeFile(sharedPlace(), "x");
        QVERIFY(give(sharedPlace()));
    } else if (!atSocket.isEmpty()) {
        QVERIFY(QDir().mkpath(sharedPlace()));
        if (atSocket == QStringLiteral("full folder")) {
            writeFile(sharedPlace() + QStringLiteral("/inside"), "x");
            QVERIFY(give(sharedPlace() + QStringLiteral("/inside")));
        }
        QVERIFY(::chmod(QFile::encodeName(sharedPlace()).constData(), 0755) == 0);
        QVERIFY(give(sharedPlace()));
    }
    const QString lock = sharedPlace() + QStringLiteral(".lock");
    if (!atLock.isEmpty()) {
        writeFile(lock, {});
        QVERIFY(::chmod(QFile::encodeName(lock).constData(), 0644) == 0);
        QVERIFY(give(lock));
    }

    const auto takeAsTheUser = [&] {
        const pid_t child = ::fork();
        if (child == 0) {
            if (::setgid(User) != 0 || ::setuid(User) != 0)
                ::_exit(9);
            InstanceCheck check({sharedPlace()});
            ::_exit(int(check.take())); // holding it until the test's next look: no release on _exit
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    QCOMPARE(takeAsTheUser(), int(InstanceCheck::Outcome::Taken));
    struct stat status {};
    QVERIFY(::lstat(QFile::encodeName(sharedPlace()).constData(), &status) == 0);
    QVERIFY(S_ISSOCK(status.st_mode));
    QCOMPARE(status.st_uid, User);
    QVERIFY(::lstat(QFile::encodeName(lock).constData(), &status) == 0);
    QCOMPARE(status.st_uid, User);
    QVERIFY(::stat(QFile::encodeName(shared).constData(), &status) == 0);
    QCOMPARE(status.st_mode & 07777, mode_t(0700));
    // The next start finds the place as a copy that died left it, and takes it.
    QCOMPARE(takeAsTheUser(), int(InstanceCheck::Outcome::Taken));
}

void TestInstanceCheck::aFolderOfOursThatOthersMayWriteInIsSetRight_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("planted"); // another user put a lock and a live socket in it meanwhile
    QTest::newRow("everyone may write in it") << "0777" << false;
    QTest::newRow("everyone may write in it, sticky") << "1777" << false;
    QTest::newRow("its group may write in it") << "0770" << false;
    QTest::newRow("another user's lock and copy in it") << "0777" << true;
}

void TestInstanceCheck::aFolderOfOursThatOthersMayWriteInIsSetRight() {
    // As after "mkdir -m777 /tmp/NumivexApp-<uid>" by the user: the folder is the user's, so it can be made
    // the user's alone again, and the check works there.
    QFETCH(QString, mode);
    QFETCH(bool, planted);
    const QByteArray shared = QFile::encodeName(folder->filePath(QStringLiteral("shared")));
    QVERIFY(::chmod(shared.constData(), mode.toUInt(nullptr, 8)) == 0);
    std::unique_ptr<QLocalServer> otherUsersCopy;
    if (planted) {
        if (::geteuid() != 0)
            QSKIP("only root can give files to another user");
        const QString lock = sharedPlace() + QStringLiteral(".lock");
        writeFile(lock, {});
        QVERIFY(::chmod(QFile::encodeName(lock).constData(), 0666) == 0);
        otherUsersCopy = std::make_unique<QLocalServer>();
        QVERIFY(otherUsersCopy->listen(sharedPlace()));
        for (const QString& path : {lock, sharedPlace()})
            QVERIFY(::lchown(QFile::encodeName(path).constData(), 54321, 54321) == 0);
    }
    InstanceCheck check({sharedPlace()});
    QCOMPARE(check.take(), InstanceCheck::Outcome::Taken);
    struct stat status {};
    QVERIFY(::stat(shared.constData(), &status) == 0);
    QCOMPARE(status.st_mode & 07777, mode_t(0700));
    QVERIFY(::lstat(QFile::encodeName(sharedPlace() + QStringLiteral(".lock")).constData(), &status) == 0);
    QCOMPARE(status.st_uid, ::geteuid());
    QCOMPARE(InstanceCheck({sharedPlace()}).take(), InstanceCheck::Outcome::HeldByLiveCopy);
}

void TestInstanceCheck::aFolderOnlyLookedAtIsLeftAsItIs() {
    // A later place is only looked at, for a copy answering there: a folder of the user's that others may
    // write in is passed over, and keeps the mode the user gave it. Only the place taken is set right.
    const QByteArray shared = QFile::encodeName(folder->filePath(QStringLiteral("shared")));
    QVERIFY(::chmod(shared.constData(), 0777) == 0);
    InstanceCheck check(places());
    QCOMPARE(check.take(), InstanceCheck::Outcome::Taken);
    QCOMPARE(check.heldPlace(), runtimePlace());
    struct stat status {};
    QVERIFY(::stat(shared.constData(), &status) == 0);
    QCOMPARE(status.st_mode & 07777, mode_t(0777));
}

void TestInstanceCheck::aLockOnTheFolderHoldsNoStartUp_data() {
    QTest::addColumn<QString>("lockedFolder");
    QTest::newRow("the runtime folder") << "runtime";
    QTest::newRow("the folder above it") << ".";
}

void TestInstanceCheck::aLockOnTheFolderHoldsNoStartUp() {
    // Anyone who can open a folder can lock it: the start guard is a file that only this user can open.
    QFETCH(QString, lockedFolder);
    const int locked = ::open(QFile::encodeName(folder->filePath(lockedFolder)).constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    QVERIFY(locked >= 0);
    QVERIFY(::flock(locked, LOCK_EX | LOCK_NB) == 0);
    QElapsedTimer clock;
    clock.start();
    InstanceCheck check(places());
    QCOMPARE(check.take(), InstanceCheck::Outcome::Taken);
    const qint64 elapsed = clock.elapsed();
    ::close(locked);
    QVERIFY2(elapsed < PromptMs, qPrintable(QString::number(elapsed)));
    QCOMPARE(check.heldPlace(), runtimePlace());
    if (::geteuid() != 0)
        return;
    // Nor can another user take the guard: its file is this user's alone.
    const QByteArray guard = QFile::encodeName(runtimePlace() + QStringLiteral(".lock"));
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(54321) != 0 || ::setuid(54321) != 0)
            ::_exit(2);
        ::_exit(::open(guard.constData(), O_RDONLY | O_CLOEXEC) >= 0 ? 1 : 0);
    }
    int status = 0;
    QVERIFY(::waitpid(child, &status, 0) == child);
    QCOMPARE(WEXITSTATUS(status), 0);
}

void TestInstanceCheck::everyPathLengthKeepsToOneCopy_data() {
    QTest::addColumn<int>("length"); // of the runtime folder's path below the test's folder, about
    QTest::newRow("short") << 10;
    QTest::newRow("well within a socket address") << 30;
    QTest::newRow("just past a socket address") << 108;
    QTest::newRow("120 characters") << 120;
    QTest::newRow("1000 characters") << 1000;
    // The folder within the system's limit on a path (4,096 bytes), the socket's path past it.
    QTest::newRow("the socket past the system's limit") << -1;
}

void TestInstanceCheck::everyPathLengthKeepsToOneCopy() {
    QFETCH(int, length);
    if (length < 0)
        length = PATH_MAX - 10 - int(folder->path().size());
    QString relative;
    while (relative.size() < length)
        relative += QStringLiteral("/") + QString(std::min<qsizetype>(100, length - relative.size()), 'r');
    const QString runtime = folder->path() + relative;
    QVERIFY(QDir().mkpath(runtime));
    const QString place = runtime + QStringLiteral("/NumivexApp.socket");
    // What the temporary folder cannot remove by its path: the guard's file.
    const auto removeGuard = qScopeGuard([&] { existsInFolder(place + QStringLiteral(".lock"), true); });

    auto first = std::make_unique<InstanceCheck>(QStringList{place});
    QCOMPARE(first->take(), InstanceCheck::Outcome::Taken);
    QCOMPARE(first->heldPlace(), place);
    QVERIFY(existsInFolder(place));
    QCOMPARE(InstanceCheck({place}).take(), InstanceCheck::Outcome::HeldByLiveCopy);
    // A copy that spells the way to the folder differently meets it all the same.
    const QString roundabout = runtime + QStringLiteral("/../") + QFileInfo(runtime).fileName() +
                               QStringLiteral("/NumivexApp.socket");
    if (roundabout.size() - place.size() + runtime.size() < PATH_MAX) // its folder, as spelt
        QCOMPARE(InstanceCheck({roundabout}).take(), InstanceCheck::Outcome::HeldByLiveCopy);
    first.reset();
    QVERIFY(!existsInFolder(place)); // let go on the way out
    QVERIFY(!existsInFolder(place + QStringLiteral(".lock")));
    InstanceCheck next({place});
    QCOMPARE(next.take(), InstanceCheck::Outcome::Taken);
    QCOMPARE(next.heldPlace(), place);
}

void TestInstanceCheck::listenerRestsWhileDescriptorsRunOut() {
    // A copy that meets a running one at its descriptor limit: the running one cannot accept the
    // connection until a descriptor frees, and must not spin on it meanwhile.
    InstanceCheck check({runtimePlace()});
    QCOMPARE(check.take(), InstanceCheck::Outcome::Taken);
    const int client = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    QVERIFY(client >= 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(runtimePlace());
    QVERIFY(size_t(native.size()) < sizeof address.sun_path);
    std::memcpy(address.sun_path, native.constData(), size_t(native.size()));

    rlimit previous{};
    QVERIFY(::getrlimit(RLIMIT_NOFILE, &previous) == 0);
    rlimit lowered = previous;
    lowered.rlim_cur = std::min<rlim_t>(previous.rlim_cur, 1024);
    QVERIFY(::setrlimit(RLIMIT_NOFILE, &lowered) == 0);
    std::vector<int> fillers;
    for (int fd; (fd = ::dup(client)) >= 0;)
        fillers.push_back(fd);
    QCOMPARE(errno, EMFILE);
    QVERIFY(::connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0);

    timespec cpuBefore{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpuBefore);
    QTest::qWait(1000);
    timespec cpuAfter{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpuAfter);
    const qint64 cpuMs =
        (cpuAfter.tv_sec - cpuBefore.tv_sec) * 1000 + (cpuAfter.tv_nsec - cpuBefore.tv_nsec) / 1000000;

    for (const int fd : fillers)
        ::close(fd);
    ::setrlimit(RLIMIT_NOFILE, &previous);
    qInfo("processor time while out of descriptors: %lld ms in 1 s", cpuMs);
    QVERIFY2(cpuMs < 100, qPrintable(QStringLiteral("%1 ms of processor time in 1 s").arg(cpuMs)));

    // Once a descriptor is free, the waiting connection is taken and dropped.
    char byte = 0;
    QTRY_VERIFY_WITH_TIMEOUT(::recv(client, &byte, 1, MSG_DONTWAIT) == 0, 5000);
    ::close(client);
    QCOMPARE(InstanceCheck({runtimePlace()}).take(), InstanceCheck::Outcome::HeldByLiveCopy);
}

int main(int argc, char* argv[]) {
    if (argc == 3 && qstrcmp(argv[1], "--hold-instance-check") == 0)
        return holdInstanceCheck(argc, argv);
    QCoreApplication application(argc, argv);
    TestInstanceCheck test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_instance_check.moc"
