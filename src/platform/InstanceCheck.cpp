#include "platform/InstanceCheck.h"

#include "platform/LocalListener.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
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

// The folder that holds a place, open; made for this user alone when missing. Only a folder that no one but
// this user may change is used: there nobody else can put anything in the place's way or hold its guard.
class OwnFolder {
public:
    explicit OwnFolder(const QString& place) {
        const QByteArray folder = QFile::encodeName(QFileInfo(place).absolutePath());
        ::mkdir(folder.constData(), 0700); // one that is there already stays as it is
        fd_ = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        struct stat status {};
        if (fd_ >= 0 && (::fstat(fd_, &status) != 0 || status.st_uid != ::geteuid() ||
                         (status.st_mode & (S_IWGRP | S_IWOTH)) != 0)) {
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

private:
    int fd_ = -1;
};

// Makes looking at a place and taking it one step that one starting copy at a time does: an advisory lock
// on a file beside the place, in the folder of our own, which the system drops when the process ends.
// Without it, two copies started at once could both find the place free. If the lock cannot be had in
// time (a copy of ours that hangs), the check goes on without it.
class PlaceGuard {
public:
    PlaceGuard(const OwnFolder& folder, const QString& place) {
        const QByteArray name = QFile::encodeName(QFileInfo(place).fileName() + QStringLiteral(".lock"));
        fd_ = ::openat(folder.fd(), name.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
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

// Something at the place that another user owns (in the shared temporary folder) is neither ours to trust
// as a running copy nor ours to remove.
bool belongsToSomeoneElse(const QString& place) {
    struct stat status {};
    return ::lstat(QFile::encodeName(place).constData(), &status) == 0 && status.st_uid != ::geteuid();
}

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

bool belongsToSomeoneElse(const QString&) {
    return false; // object names carry the user's name
}

#endif

} // namespace

InstanceCheck::InstanceCheck(QStringList places) : places_(std::move(places)) {}

InstanceCheck::~InstanceCheck() {
    release();
}

InstanceCheck::Outcome InstanceCheck::take() {
    if (listener_)
        return Outcome::Taken;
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

InstanceCheck::PlaceState InstanceCheck::tryPlace(const QString& place) {
#if defined(Q_OS_UNIX)
    const OwnFolder folder(place);
    if (folder.fd() < 0)
        return PlaceState::Unusable;
    const PlaceGuard guard(folder, place);
#else
    const PlaceGuard guard(place);
#endif
    if (belongsToSomeoneElse(place))
        return PlaceState::Unusable;
    if (LocalListener::answers(place, ProbeTimeoutMs))
        return PlaceState::HeldByLiveCopy;

    LocalListener::Failure failure = LocalListener::Failure::None;
    auto listener = LocalListener::listen(place, failure);
    if (!listener && failure == LocalListener::Failure::AddressInUse) {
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
    QStringList places;
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty())
        places.append(runtime + QStringLiteral("/NumivexApp.socket"));
    // The temporary folder is shared by every user: a folder of the user's own, named with the user's
    // number, keeps each user's check apart.
    places.append(QDir::tempPath() + QStringLiteral("/NumivexApp-%1/NumivexApp.socket").arg(::geteuid()));
    return places;
#endif
}

} // namespace numivex
