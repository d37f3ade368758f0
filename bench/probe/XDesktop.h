#pragma once

#include <xcb/xcb.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace numivex::bench {

using Clock = std::chrono::steady_clock;

// One top-level window that appeared on the screen: a window manager's frame, or a window the manager does
// not handle (menus). Which program window it shows is told by the width of the client inside.
struct Mapping {
    Clock::time_point at;
    xcb_window_t window = 0;
    bool unmanaged = false;
    xcb_window_t client = 0;
    int clientWidth = 0;
};

// The benchmark's own X client: it watches the root window for top-level windows being mapped, notes the
// moment each map reaches it, and types through the XTEST extension as a real keyboard would.
class XDesktop {
public:
    XDesktop();
    ~XDesktop();
    XDesktop(const XDesktop&) = delete;
    XDesktop& operator=(const XDesktop&) = delete;

    // Every top-level map seen so far, oldest first.
    const std::vector<Mapping>& mappings() const { return mappings_; }

    // Reads events until `done` holds or the time is up; false when the time ran out.
    bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);
    // The first mapping at or after `from` whose client has this width.
    std::optional<Mapping> mappedSince(std::size_t from, int clientWidth) const;
    // Waits until the keyboard focus is in this client window. A window manager busy mapping and unmapping
    // may leave a new window without the focus; after a while without it, the window is asked to be made
    // active as a task bar would, every two seconds.
    bool waitForFocus(xcb_window_t client, std::chrono::milliseconds timeout);
    // How often waitForFocus had to ask.
    int focusRequests() const { return focusRequests_; }

    void pressKey(std::uint32_t keysym);
    void pressKeyWithAlt(std::uint32_t keysym);
    void typeText(std::string_view text);

private:
    void readPendingEvents();
    void noteMapping(xcb_window_t window, bool unmanaged, Clock::time_point at);
    xcb_window_t clientOf(xcb_window_t top);
    bool hasClass(xcb_window_t window);
    std::uint8_t keycodeOf(std::uint32_t keysym) const;
    void fakeKey(std::uint8_t keycode, bool press);
    xcb_atom_t atom(std::string_view name);
    void askToActivate(xcb_window_t client);

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_atom_t wmClass_ = 0;
    xcb_atom_t activeWindow_ = 0;
    int focusRequests_ = 0;
    std::uint8_t firstKeycode_ = 0;
    int keysymsPerKeycode_ = 0;
    std::vector<xcb_keysym_t> keymap_;
    std::vector<Mapping> mappings_;
};

} // namespace numivex::bench
