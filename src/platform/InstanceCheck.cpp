#include "platform/InstanceCheck.h"

#include "platform/LocalListener.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#if defined(Q_OS_UNIX)
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#elif defined(Q_OS_WIN)
#include <QSharedMemory>
#endif

namespace numivex {

namespace {

// A running copy answers at once; the wait only matters for a copy too busy to accept in time.
constexpr int ProbeTimeoutMs = 1000;
// How long a starting copy waits for another one to finish looking at the same place.
constexpr int GuardWaitMs = 2000;
constexpr unsigned long GuardPollMs = 5;

#if defined(Q_OS_UNIX)

// The folder that holds a place, open; made for this user alone when missing. Only a folder of this user's
// that no one else may change is used: there nobody else can put anything in the place's way or hold its
// guard. To take a place, a folder of the user's that others may write in is set right (0700) first; only to
// look, it is passed over.
class OwnFolder {
public:
    enum class Use { Look, Take };

    OwnFolder(const QString& place, Use use) : name_(QFile::encodeName(QFileInfo(place).fileName())) {
        const QByteArray folder = QFile::encodeName(QFileInfo(place).absolutePath());
        if (use == Use::Take)
            ::mkdir(folder.constData(), 0700); // one that is there already stays as it is
        fd_ = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        struct stat status {};
        if (fd_ < 0)
            return;
        const bool usable =
            ::fstat(fd_, &status) == 0 && status.st_uid == ::geteuid() &&
            ((status.st_mode & (S_IWGRP | S_IWOTH)) == 0 || (use == Use::Take && ::fchmod(fd_, 0700) == 0));
        if (!usable) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~OwnFolder() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    OwnFolder(const OwnFolder&) = delete;
    OwnFolder& operator=(const OwnFolder&) = delete;

    int fd() const { return fd_; }
    // The place's name in the folder.
    const char* name() const { return name_.constData(); }

    // Whether something at the place belongs to another user: no copy of this user's.
    bool placeHoldsSomeoneElses() const {
        struct stat status {};
        return ::fstatat(fd_, name(), &status, AT_SYMLINK_NOFOLLOW) == 0 && status.st_uid != ::geteuid();
    }

    // Takes away whatever another user has at the name: it can only have been put there while others could
    // write in the folder, which is now the user's alone, and it is in the check's way. A folder of theirs
    // that cannot be emptied is moved aside under a name no copy uses.
    void clearSomeoneElses(const char* name) const {
        struct stat status {};
        if (::fstatat(fd_, name, &status, AT_SYMLINK_NOFOLLOW) != 0 || status.st_uid == ::geteuid())
            return;
        if (!S_ISDIR(status.st_mode)) {
            ::unlinkat(fd_, name, 0);
            return;
        }
        if (::unlinkat(fd_, name, AT_REMOVEDIR) == 0)
            return;
        const QByteArray aside =
            '.' + QByteArray(name) + ".not-ours-" + QByteArray::number(quint64(status.st_ino));
        ::renameat(fd_, name, fd_, aside.constData());
    }

private:
    QByteArray name_;
    int fd_ = -1;
};

// Makes looking at a place and taking it one step that one starting copy at a time does: an advisory lock
// on a file beside the place, in the folder of our own, which the system drops when the process ends.
// Without it, two copies started at once could both find the place free. If the lock cannot be had in
// time (a copy of ours that hangs), the check goes on without it, but removes nothing: the copy holding it
// is alive, and what it has at the place may be its socket, bound and not yet listening.
// A copy that ends removes the file while it holds the lock, so that nothing is left behind; a copy that
// waited on that file then holds a lock that guards nothing, and tries the file now at the name instead.
class PlaceGuard {
public:
    enum class State {
        Held,   // this copy holds it
        Busy,   // another copy held it all through the wait
        NoFile, // it could not be had at all: nothing to tell about other copies
    };

    explicit PlaceGuard(const OwnFolder& folder)
        : folder_(folder), name_(folder.name() + QByteArrayLiteral(".lock")) {
        folder.clearSomeoneElses(name_.constData());
        const QDeadlineTimer deadline(GuardWaitMs);
        while (open()) {
            const Lock lock = lockFile(deadline);
            if (lock != Lock::Taken) {
                state_ = lock == Lock::HeldElsewhere ? State::Busy : State::NoFile;
                break;
            }
            if (stillAtTheName()) {
                state_ = State::Held;
                return;
            }
            ::close(fd_);
            fd_ = -1;
            if (deadline.hasExpired()) {
                state_ = State::Busy;
                return;
            }
        }
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }
    ~PlaceGuard() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    PlaceGuard(const PlaceGuard&) = delete;
    PlaceGuard& operator=(const PlaceGuard&) = delete;

    State state() const { return state_; }

    // Removes the guard's file, only while holding it: see above.
    void removeFile() {
        if (state_ == State::Held)
            ::unlinkat(folder_.fd(), name_.constData(), 0);
    }

private:
    bool open() {
        fd_ = ::openat(folder_.fd(), name_.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        struct stat status {};
        const bool foreign =
            fd_ >= 0 ? ::fstat(fd_, &status) != 0 || status.st_uid != ::geteuid() : errno == ELOOP;
        if (foreign) {
            // A link, or a file that another user put there since it was cleared: it goes, and a file of our
            // own takes its place.
            if (fd_ >= 0)
                ::close(fd_);
            ::unlinkat(folder_.fd(), name_.constData(), 0);
            fd_ = ::openat(folder_.fd(), name_.constData(),
                           O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        }
        return fd_ >= 0;
    }

    enum class Lock { Taken, HeldElsewhere, Failed };
    Lock lockFile(const QDeadlineTimer& deadline) const {
        while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK && errno != EINTR)
                return Lock::Failed;
            if (deadline.hasExpired())
                return Lock::HeldElsewhere;
            QThread::msleep(GuardPollMs);
        }
        return Lock::Taken;
    }

    bool stillAtTheName() const {
        struct stat held {};
        struct stat named {};
        return ::fstat(fd_, &held) == 0 &&
               ::fstatat(folder_.fd(), name_.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
               held.st_dev == named.st_dev && held.st_ino == named.st_ino;
    }

    const OwnFolder& folder_;
    QByteArray name_;
    int fd_ = -1;
    State state_ = State::NoFile;
};

#elif defined(Q_OS_WIN)

// As above, with a named memory block that the system destroys when its last holder ends: without it, two
// copies started at once could both find the name free, and the later one would then give up on the check.
class PlaceGuard {
public:
    explicit PlaceGuard(const QString& place) : memory_(place + QStringLiteral("-guard")) {
        const QDeadlineTimer deadline(GuardWaitMs);
        while (!memory_.create(1) && memory_.error() == QSharedMemory::AlreadyExists &&
               !deadline.hasExpired())
            QThread::msleep(GuardPollMs);
    }

private:
    QSharedMemory memory_;
};

#endif

} // namespace

InstanceCheck::InstanceCheck(QStringList places, std::function<void(const QString&)> beforeListening)
    : places_(std::move(places)), beforeListening_(std::move(beforeListening)) {}

InstanceCheck::~InstanceCheck() {
    release();
}

InstanceCheck::Outcome InstanceCheck::take() {
    if (listener_)
        return Outcome::Taken;
    // A copy may hold a later place than the first usable one: the runtime folder appeared after it started
    // (a first login), or could not hold it then.
    for (const QString& place : std::as_const(places_))
        if (liveCopyAt(place))
            return Outcome::HeldByLiveCopy;
    for (const QString& place : std::as_const(places_)) {
        switch (tryPlace(place)) {
        case PlaceState::Taken:
            return Outcome::Taken;
        case PlaceState::HeldByLiveCopy:
            return Outcome::HeldByLiveCopy;
        case PlaceState::Unusable:
            break;
        }
    }
    return Outcome::Unavailable;
}

bool InstanceCheck::liveCopyAt(const QString& place) const {
#if defined(Q_OS_UNIX)
    const OwnFolder folder(place, OwnFolder::Use::Look);
    return folder.fd() >= 0 && !folder.placeHoldsSomeoneElses() &&
           LocalListener::answers(place, ProbeTimeoutMs);
#else
    Q_UNUSED(place);
    return false; // one place only
#endif
}

InstanceCheck::PlaceState InstanceCheck::tryPlace(const QString& place) {
#if defined(Q_OS_UNIX)
    const OwnFolder folder(place, OwnFolder::Use::Take);
    if (folder.fd() < 0)
        return PlaceState::Unusable;
    const PlaceGuard guard(folder);
    folder.clearSomeoneElses(folder.name());
    const bool mayRemove = guard.state() != PlaceGuard::State::Busy;
#else
    const PlaceGuard guard(place);
    const bool mayRemove = true;
#endif
    if (LocalListener::answers(place, ProbeTimeoutMs))
        return PlaceState::HeldByLiveCopy;
    if (beforeListening_)
        beforeListening_(place);

    LocalListener::Failure failure = LocalListener::Failure::None;
    auto listener = LocalListener::listen(place, failure);
    if (!listener && failure == LocalListener::Failure::AddressInUse) {
        // A copy that started while this one was held up (stopped, or slow past the guard's wait) answers
        // there now: its socket is not to be removed.
        if (LocalListener::answers(place, ProbeTimeoutMs))
            return PlaceState::HeldByLiveCopy;
        // Another copy holds the guard past its wait: it is alive, and the name may be its socket, bound
        // and not listening yet (the copy stopped in between). A bound socket whose owner lives is no
        // leftover.
        if (!mayRemove)
            return PlaceState::HeldByLiveCopy;
        // Nobody answers there: whatever holds the name was left by a copy that died, or is something else
        // altogether. It stands in the check's way; it is no reason to refuse a start.
        LocalListener::removeLeftover(place);
        listener = LocalListener::listen(place, failure);
    }
    if (!listener)
        return PlaceState::Unusable;
    listener_ = std::move(listener);
    return PlaceState::Taken;
}

void InstanceCheck::release() {
    if (!listener_)
        return;
#if defined(Q_OS_UNIX)
    // The guard's file goes with the socket, taken away under the guard itself: a copy starting meanwhile
    // either meets this one still answering or finds nothing at all.
    const OwnFolder folder(listener_->place(), OwnFolder::Use::Look);
    if (folder.fd() >= 0) {
        PlaceGuard guard(folder);
        listener_.reset(); // removes the socket file
        guard.removeFile();
        return;
    }
#endif
    listener_.reset(); // removes the socket file
}

QString InstanceCheck::heldPlace() const {
    return listener_ ? listener_->place() : QString();
}

QStringList InstanceCheck::defaultPlaces() {
#if defined(Q_OS_WIN)
    return {QStringLiteral("NumivexApp-%1").arg(qEnvironmentVariable("USERNAME"))};
#else
    // Not $XDG_RUNTIME_DIR nor $TMPDIR: a copy started without a desktop session's environment, or with
    // another temporary folder, would look elsewhere and run beside the first.
    QStringList places;
    const QString runtime = QStringLiteral("/run/user/%1").arg(::geteuid());
    if (QFileInfo(runtime).isDir())
        places.append(runtime + QStringLiteral("/NumivexApp.socket"));
    // /tmp is shared by every user: a folder of the user's own, named with the user's number, keeps each
    // user's check apart.
    places.append(QStringLiteral("/tmp/NumivexApp-%1/NumivexApp.socket").arg(::geteuid()));
    return places;
#endif
}

} // namespace numivex
