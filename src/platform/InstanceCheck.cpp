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

    // Whether something at the place belongs to another user: no copy of this user's, and, in a folder of
    // ours, ours to remove.
    bool placeHoldsSomeoneElses() const {
        struct stat status {};
        return ::fstatat(fd_, name(), &status, AT_SYMLINK_NOFOLLOW) == 0 && status.st_uid != ::geteuid();
    }

private:
    QByteArray name_;
    int fd_ = -1;
};

// Makes looking at a place and taking it one step that one starting copy at a time does: an advisory lock
// on a file beside the place, in the folder of our own, which the system drops when the process ends.
// Without it, two copies started at once could both find the place free. If the lock cannot be had in
// time (a copy of ours that hangs), the check goes on without it.
class PlaceGuard {
public:
    explicit PlaceGuard(const OwnFolder& folder) {
        const QByteArray name = folder.name() + QByteArrayLiteral(".lock");
        fd_ = ::openat(folder.fd(), name.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        struct stat status {};
        const bool foreign =
            fd_ >= 0 ? ::fstat(fd_, &status) != 0 || status.st_uid != ::geteuid() : errno == ELOOP;
        if (foreign) {
            // A link, or a file that another user put there while others could write in the folder: it goes,
            // and a file of our own takes its place.
            if (fd_ >= 0)
                ::close(fd_);
            ::unlinkat(folder.fd(), name.constData(), 0);
            fd_ = ::openat(folder.fd(), name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                           0600);
        }
        if (fd_ < 0)
            return;
        const QDeadlineTimer deadline(GuardWaitMs);
        while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            if ((errno != EWOULDBLOCK && errno != EINTR) || deadline.hasExpired()) {
                ::close(fd_);
                fd_ = -1;
                return;
            }
            QThread::msleep(GuardPollMs);
        }
    }
    ~PlaceGuard() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    PlaceGuard(const PlaceGuard&) = delete;
    PlaceGuard& operator=(const PlaceGuard&) = delete;

private:
    int fd_ = -1;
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
    if (folder.placeHoldsSomeoneElses())
        LocalListener::removeLeftover(place);
#else
    const PlaceGuard guard(place);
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
