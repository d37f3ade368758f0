#include "platform/LocalListener.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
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
// How long the listener stops watching after accepting failed for want of descriptors or memory: the
// connection stays waiting (and the socket readable), so watching on at once would spin on it.
constexpr int AcceptBackOffMs = 100;

// The socket address of a place. A path too long for an address is reached through a descriptor of its
// folder (/proc/self/fd/N/name), so that every copy meets at the same file however long the path is.
class SocketAddress {
public:
    explicit SocketAddress(const QString& place) {
        const QByteArray native = QFile::encodeName(place);
        if (native.isEmpty() || native.contains('\0'))
            return;
        if (fill(native))
            return;
        const qsizetype slash = native.lastIndexOf('/');
        if (slash < 0)
            return;
        const QByteArray folder = slash == 0 ? QByteArray("/") : native.left(slash);
        folder_ = ::open(folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (folder_ >= 0)
            fill("/proc/self/fd/" + QByteArray::number(folder_) + native.mid(slash));
    }
    ~SocketAddress() {
        if (folder_ >= 0)
            ::close(folder_);
    }
    SocketAddress(const SocketAddress&) = delete;
    SocketAddress& operator=(const SocketAddress&) = delete;

    bool isValid() const { return valid_; }
    const sockaddr* get() const { return reinterpret_cast<const sockaddr*>(&address_); }
    socklen_t size() const { return sizeof address_; }
    const char* path() const { return address_.sun_path; }

private:
    // A name that does not fit would be cut short and meet at another place: it is refused.
    bool fill(const QByteArray& path) {
        if (size_t(path.size()) >= sizeof address_.sun_path)
            return false;
        address_.sun_family = AF_UNIX;
        std::memcpy(address_.sun_path, path.constData(), size_t(path.size()));
        valid_ = true;
        return true;
    }

    sockaddr_un address_{};
    int folder_ = -1;
    bool valid_ = false;
};

int newSocket() {
    return ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
}

class UnixListener final : public LocalListener {
public:
    UnixListener(int fd, const QString& place) : fd_(fd), place_(place) {
        struct stat entry {};
        const SocketAddress address(place_);
        if (address.isValid() && ::lstat(address.path(), &entry) == 0) {
            device_ = entry.st_dev;
            inode_ = entry.st_ino;
        }
        notifier_.emplace(fd_, QSocketNotifier::Read);
        // The notifier and the timer are this listener's own, so each is the context of its own connection.
        QObject::connect(&*notifier_, &QSocketNotifier::activated, &*notifier_,
                         [this] { dropConnections(); });
        backOff_.setSingleShot(true);
        backOff_.setInterval(AcceptBackOffMs);
        QObject::connect(&backOff_, &QTimer::timeout, &backOff_, [this] { notifier_->setEnabled(true); });
    }

    ~UnixListener() override {
        backOff_.stop();
        notifier_.reset();
        ::close(fd_);
        // Only our own socket file goes: one put there by someone else since is not ours to remove. It is
        // reached the way it was made, which a path longer than the system takes needs.
        struct stat entry {};
        const SocketAddress address(place_);
        if (address.isValid() && ::lstat(address.path(), &entry) == 0 && S_ISSOCK(entry.st_mode) &&
            entry.st_dev == device_ && entry.st_ino == inode_)
            ::unlink(address.path());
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
            if (errno != EAGAIN && errno != EWOULDBLOCK) {
                // Out of descriptors (EMFILE, ENFILE) or memory: try again a little later, not at once.
                notifier_->setEnabled(false);
                backOff_.start();
            }
            return;
        }
    }

    int fd_;
    QString place_;
    dev_t device_ = 0;
    ino_t inode_ = 0;
    std::optional<QSocketNotifier> notifier_;
    QTimer backOff_;
};

} // namespace

std::unique_ptr<LocalListener> LocalListener::listen(const QString& place, Failure& failure) {
    failure = Failure::Other;
    const SocketAddress address(place);
    if (!address.isValid())
        return nullptr;
    const int fd = newSocket();
    if (fd < 0)
        return nullptr;
    if (::bind(fd, address.get(), address.size()) != 0) {
        if (errno == EADDRINUSE)
            failure = Failure::AddressInUse;
        ::close(fd);
        return nullptr;
    }
    if (::listen(fd, Backlog) != 0) {
        ::close(fd);
        ::unlink(address.path());
        return nullptr;
    }
    failure = Failure::None;
    return std::make_unique<UnixListener>(fd, place);
}

bool LocalListener::answers(const QString& place, int timeoutMs) {
    const SocketAddress address(place);
    if (!address.isValid())
        return false;
    const int fd = newSocket();
    if (fd < 0)
        return false;
    const QDeadlineTimer deadline(timeoutMs);
    bool alive = false;
    for (;;) {
        if (::connect(fd, address.get(), address.size()) == 0) {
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
    const SocketAddress address(place);
    if (address.isValid())
        ::unlink(address.path());
}

} // namespace numivex
