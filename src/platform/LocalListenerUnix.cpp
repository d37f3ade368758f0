#include "platform/LocalListener.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QSocketNotifier>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <optional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

// A plain socket of our own rather than the toolkit's network module: that module's libraries (and what they
// pull in) cost every start measurable time and memory for one socket nobody talks through.

namespace numivex {

namespace {

constexpr int Backlog = 16;
constexpr unsigned long BusyRetryMs = 5;

bool toAddress(const QString& place, sockaddr_un& address) {
    const QByteArray native = QFile::encodeName(place);
    address = {};
    address.sun_family = AF_UNIX;
    // A name that does not fit would be cut short and meet at another place: refuse it.
    if (native.isEmpty() || native.contains('\0') || size_t(native.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
    return true;
}

int newSocket() {
    return ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
}

class UnixListener final : public LocalListener {
public:
    UnixListener(int fd, const QString& place) : fd_(fd), place_(place) {
        struct stat entry {};
        if (::lstat(QFile::encodeName(place_).constData(), &entry) == 0) {
            device_ = entry.st_dev;
            inode_ = entry.st_ino;
        }
        notifier_.emplace(fd_, QSocketNotifier::Read);
        QObject::connect(&*notifier_, &QSocketNotifier::activated, [this] { dropConnections(); });
    }

    ~UnixListener() override {
        notifier_.reset();
        ::close(fd_);
        // Only our own socket file goes: one put there by someone else since is not ours to remove.
        struct stat entry {};
        const QByteArray native = QFile::encodeName(place_);
        if (::lstat(native.constData(), &entry) == 0 && S_ISSOCK(entry.st_mode) && entry.st_dev == device_ &&
            entry.st_ino == inode_)
            ::unlink(native.constData());
    }

    QString place() const override { return place_; }

private:
    void dropConnections() {
        for (;;) {
            const int connection = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection >= 0) {
                ::close(connection);
                continue;
            }
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return; // EAGAIN: nothing more waiting; anything else: try again at the next notice
        }
    }

    int fd_;
    QString place_;
    dev_t device_ = 0;
    ino_t inode_ = 0;
    std::optional<QSocketNotifier> notifier_;
};

} // namespace

std::unique_ptr<LocalListener> LocalListener::listen(const QString& place, Failure& failure) {
    failure = Failure::Other;
    sockaddr_un address;
    if (!toAddress(place, address))
        return nullptr;
    const int fd = newSocket();
    if (fd < 0)
        return nullptr;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        if (errno == EADDRINUSE)
            failure = Failure::AddressInUse;
        ::close(fd);
        return nullptr;
    }
    if (::listen(fd, Backlog) != 0) {
        ::close(fd);
        ::unlink(address.sun_path);
        return nullptr;
    }
    failure = Failure::None;
    return std::make_unique<UnixListener>(fd, place);
}

bool LocalListener::answers(const QString& place, int timeoutMs) {
    sockaddr_un address;
    if (!toAddress(place, address))
        return false;
    const int fd = newSocket();
    if (fd < 0)
        return false;
    const QDeadlineTimer deadline(timeoutMs);
    bool alive = false;
    for (;;) {
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            alive = true;
            break;
        }
        if (errno == EINTR)
            continue;
        // A full backlog: somebody listens but has not accepted yet.
        if (errno != EAGAIN)
            break;
        if (deadline.hasExpired()) {
            alive = true;
            break;
        }
        QThread::msleep(BusyRetryMs);
    }
    ::close(fd);
    return alive;
}

void LocalListener::removeLeftover(const QString& place) {
    ::unlink(QFile::encodeName(place).constData());
}

} // namespace numivex
