/*
 * Probes a display before Qt opens it. For X, a connection is opened and closed at once, and its
 * error code is turned into a short reason. For Wayland, a Unix stream socket is connected to the
 * compositor's path. Builds without XCB never report an X problem, and builds outside Unix never
 * find a Wayland display.
 */
#include "platform/DisplayProbe.h"

#if defined(NUMIVEX_WITH_XCB)
#include <xcb/xcb.h>
#endif
#if defined(Q_OS_UNIX)

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace numivex {

QString x11DisplayProblem(const QByteArray& displayName) {
#if defined(NUMIVEX_WITH_XCB)
    // xcb_connect returns a connection object even when it fails, so the error is read from it and
    // it is always disconnected.
    xcb_connection_t* connection =
        xcb_connect(displayName.isEmpty() ? nullptr : displayName.constData(), nullptr);
    const int error = xcb_connection_has_error(connection);
    xcb_disconnect(connection);
    switch (error) {
    case 0:
        return QString();
    case XCB_CONN_CLOSED_PARSE_ERR:
        return QStringLiteral("that is no display name");
    case XCB_CONN_CLOSED_INVALID_SCREEN:
        return QStringLiteral("the X server has no such screen");
    case XCB_CONN_ERROR:
        return QStringLiteral("no X server answers there, or it refused the connection");
    default:
        return QStringLiteral("the connection to the X server failed (xcb error %1)").arg(error);
    }
#else
    Q_UNUSED(displayName);
    return QString();
#endif
}

bool waylandDisplayAnswers(const QByteArray& waylandDisplay, const QByteArray& runtimeFolder) {
#if defined(Q_OS_UNIX)
    // A name that is not a path needs the runtime folder to resolve it.
    if (waylandDisplay.isEmpty() || (!waylandDisplay.startsWith('/') && runtimeFolder.isEmpty()))
        return false;
    const QByteArray path =
        waylandDisplay.startsWith('/') ? waylandDisplay : runtimeFolder + '/' + waylandDisplay;
    sockaddr_un address{};
    // The path must leave room for the terminating zero that the zeroed address already holds.
    if (size_t(path.size()) >= sizeof address.sun_path)
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool answers = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return answers;
#else
    Q_UNUSED(waylandDisplay);
    Q_UNUSED(runtimeFolder);
    return false;
#endif
}

} // namespace numivex
