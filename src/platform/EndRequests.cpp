#include "platform/EndRequests.h"

#include <QSocketNotifier>

#if defined(Q_OS_UNIX)
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace numivex {

#if defined(Q_OS_UNIX)

namespace {

constexpr std::array EndSignals{SIGTERM, SIGINT, SIGHUP};

// What the handler writes to. A signal handler can reach nothing but plain globals, so this one value is
// process-wide; it belongs to the one EndRequests alive.
std::atomic<int> wakeSocket{-1};
std::array<struct sigaction, EndSignals.size()> earlierHandling{};

extern "C" void requestEnd(int) {
    const int savedErrno = errno;
    const int socket = wakeSocket.load();
    if (socket >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = ::write(socket, &byte, 1); // full already: one is enough
    }
    errno = savedErrno;
}

} // namespace

EndRequests::EndRequests(std::function<void()> onRequest, QObject* parent)
    : QObject(parent), onRequest_(std::move(onRequest)) {
    if (wakeSocket.load() >= 0 ||
        ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, sockets_) != 0)
        return; // the signals keep their usual effect
    wakeSocket = sockets_[1];
    notifier_ = new QSocketNotifier(sockets_[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &EndRequests::takeRequests);

    struct sigaction handling {};
    handling.sa_handler = requestEnd;
    sigemptyset(&handling.sa_mask);
    handling.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < EndSignals.size(); ++i) {
        ::sigaction(EndSignals[i], nullptr, &earlierHandling[i]);
        if (earlierHandling[i].sa_handler != SIG_IGN)
            ::sigaction(EndSignals[i], &handling, nullptr);
    }
}

EndRequests::~EndRequests() {
    if (!notifier_)
        return;
    for (std::size_t i = 0; i < EndSignals.size(); ++i)
        ::sigaction(EndSignals[i], &earlierHandling[i], nullptr);
    wakeSocket = -1;
    delete notifier_;
    ::close(sockets_[0]);
    ::close(sockets_[1]);
}

void EndRequests::takeRequests() {
    char bytes[64];
    while (::read(sockets_[0], bytes, sizeof bytes) > 0) {
    }
    // Several signals in a row are one request.
    onRequest_();
}

#else

// Other systems tell a program to end in their own ways (Windows: the end of the session, which Qt's
// event loop handles); there is nothing to listen to here.
EndRequests::EndRequests(std::function<void()> onRequest, QObject* parent)
    : QObject(parent), onRequest_(std::move(onRequest)) {}

EndRequests::~EndRequests() = default;

void EndRequests::takeRequests() {}

#endif

} // namespace numivex
