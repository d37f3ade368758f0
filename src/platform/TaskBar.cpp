#include "platform/TaskBar.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#if defined(NUMIVEX_WITH_XCB)
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>
#endif

namespace numivex {

namespace {

#if defined(NUMIVEX_WITH_XCB)
xcb_atom_t atomNamed(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// Adds the state to the window's _NET_WM_STATE while it is not mapped: the window manager reads it when the
// window is mapped, and Qt adds its own states to what it finds there.
void skipTaskBarOnX11(xcb_connection_t* connection, xcb_window_t window) {
    const xcb_atom_t state = atomNamed(connection, "_NET_WM_STATE");
    const xcb_atom_t skip = atomNamed(connection, "_NET_WM_STATE_SKIP_TASKBAR");
    if (state == XCB_ATOM_NONE || skip == XCB_ATOM_NONE)
        return;
    std::vector<xcb_atom_t> states;
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(connection, 0, window, state, XCB_ATOM_ATOM, 0, 1024);
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection, cookie, nullptr), &std::free);
    if (reply && reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
        const auto* held = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
        states.assign(held, held + xcb_get_property_value_length(reply.get()) / sizeof(xcb_atom_t));
    }
    if (std::find(states.begin(), states.end(), skip) == states.end())
        states.push_back(skip);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, state, XCB_ATOM_ATOM, 32,
                        static_cast<std::uint32_t>(states.size()), states.data());
    xcb_flush(connection);
}
#endif

} // namespace

void keepOutOfTaskBar(QWidget* window, QWidget* owner) {
    window->winId(); // the native window, so that it can be given its owner and its state before it is shown
    if (owner)
        window->windowHandle()->setTransientParent(owner->window()->windowHandle());
#if defined(NUMIVEX_WITH_XCB)
    // Only the X11 platform's windows are X windows; others (offscreen, Wayland) may still offer the
    // interface.
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 && x11->connection() && QGuiApplication::platformName() == QLatin1String("xcb"))
        skipTaskBarOnX11(x11->connection(), static_cast<xcb_window_t>(window->winId()));
#endif
}

} // namespace numivex
