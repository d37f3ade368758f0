#include "platform/InstanceCheck.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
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

// Makes looking at a place and taking it one step that one starting copy at a time does: an advisory lock
// on the place's folder, which the system drops when the process ends. Without it, two copies started at
// once could both find the place free. If the lock cannot be had in time, the check goes on without it.
class PlaceGuard {
public:
    explicit PlaceGuard(const QString& place) {
        const QByteArray folder = QFile::encodeName(QFileInfo(place).absolutePath());
        fd_ = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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

// Removes the entry itself: a link goes, not what it points to; a folder stays.
void removeLeftover(const QString& place) {
    ::unlink(QFile::encodeName(place).constData());
}

#elif defined(Q_OS_WIN)

// As above, with a named memory block that the system destroys when its last holder ends. Pipe names need
// it more than sockets do: a second server of the same name is accepted without complaint.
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
    return false; // pipe names carry the user's name
}

void removeLeftover(const QString& place) {
    QLocalServer::removeServer(place);
}

#endif

bool answersAsRunningCopy(const QString& place) {
    QLocalSocket probe;
    probe.connectToServer(place);
    if (probe.waitForConnected(ProbeTimeoutMs))
        return true;
    // A listener too busy to accept in time is alive as well.
    return probe.error() == QLocalSocket::SocketTimeoutError;
}

} // namespace

InstanceCheck::InstanceCheck(QStringList places) : places_(std::move(places)) {}

InstanceCheck::~InstanceCheck() {
    release();
}

InstanceCheck::Outcome InstanceCheck::take() {
    if (server_)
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
    const PlaceGuard guard(place);
    if (belongsToSomeoneElse(place))
        return PlaceState::Unusable;
    if (answersAsRunningCopy(place))
        return PlaceState::HeldByLiveCopy;

    auto server = std::make_unique<QLocalServer>();
    if (!server->listen(place) && server->serverError() == QAbstractSocket::AddressInUseError) {
        // Nobody answers there: whatever holds the name was left by a copy that died, or is something else
        // altogether. It stands in the check's way; it is no reason to refuse a start.
        removeLeftover(place);
        server->listen(place);
    }
    if (!server->isListening())
        return PlaceState::Unusable;

    // Another copy only connects to learn that this one runs: let it go at once.
    QLocalServer* listening = server.get();
    QObject::connect(listening, &QLocalServer::newConnection, listening, [listening] {
        while (QLocalSocket* connection = listening->nextPendingConnection())
            connection->deleteLater();
    });
    server_ = std::move(server);
    return PlaceState::Taken;
}

void InstanceCheck::release() {
    if (!server_)
        return;
    server_->close(); // removes the socket file
    server_.reset();
}

QString InstanceCheck::heldPlace() const {
    return server_ ? server_->fullServerName() : QString();
}

QStringList InstanceCheck::defaultPlaces() {
#if defined(Q_OS_WIN)
    return {QStringLiteral("NumivexApp-%1").arg(qEnvironmentVariable("USERNAME"))};
#else
    QStringList places;
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty())
        places.append(runtime + QStringLiteral("/NumivexApp.socket"));
    // The temporary folder is shared by every user: the user's number keeps each user's check apart.
    places.append(QDir::tempPath() + QStringLiteral("/NumivexApp-%1.socket").arg(::geteuid()));
    return places;
#endif
}

} // namespace numivex
