/*
 * Connects to the X server, watches the root window for top-level maps, and records each one with
 * the time it was read, its inner client window and that client's width. All waiting goes through
 * waitUntil, which reads pending events before it tests its condition, so mappings_ grows only
 * while a wait is running. Keys are faked through XTEST after keysyms are turned into keycodes
 * with the keyboard map read once at construction. Focus waits may send activation requests to the
 * window manager.
 */
#include "XDesktop.h"

#include <xcb/xtest.h>

#include <cstdlib>
#include <poll.h>
#include <stdexcept>
#include <string>

namespace numivex::bench {

namespace {

constexpr std::uint32_t AltKeysym = 0xffe9; // Alt_L

// Holds a reply allocated by the xcb call and frees it when the scope ends; a null reply means the
// request failed.
template <class Reply> struct Freed {
    Reply* reply;
    ~Freed() { std::free(reply); }
    Reply* operator->() const { return reply; }
    explicit operator bool() const { return reply != nullptr; }
};

} // namespace

XDesktop::XDesktop() {
    int screenNumber = 0;
    connection_ = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection_))
        throw std::runtime_error("cannot reach the X server named by DISPLAY");
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    root_ = screens.data->root;

    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    // Substructure notify on the root reports maps of its direct children, which are the top-level
    // windows.
    xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);

    wmClass_ = atom("WM_CLASS");
    activeWindow_ = atom("_NET_ACTIVE_WINDOW");

    const xcb_setup_t* setup = xcb_get_setup(connection_);
    firstKeycode_ = setup->min_keycode;
    const auto count = static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1);
    Freed<xcb_get_keyboard_mapping_reply_t> mapping{xcb_get_keyboard_mapping_reply(
        connection_, xcb_get_keyboard_mapping(connection_, firstKeycode_, count), nullptr)};
    if (!mapping)
        throw std::runtime_error("cannot read the keyboard mapping");
    keysymsPerKeycode_ = mapping->keysyms_per_keycode;
    const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping.reply);
    // A flat table with keysymsPerKeycode_ entries for each keycode in turn, which keycodeOf
    // divides back into a keycode.
    keymap_.assign(keysyms, keysyms + xcb_get_keyboard_mapping_keysyms_length(mapping.reply));
    xcb_flush(connection_);
}

XDesktop::~XDesktop() {
    xcb_disconnect(connection_);
}

xcb_atom_t XDesktop::atom(std::string_view name) {
    Freed<xcb_intern_atom_reply_t> reply{xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(name.size()), name.data()),
        nullptr)};
    return reply ? reply->atom : 0;
}

void XDesktop::readPendingEvents() {
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        const Clock::time_point at = Clock::now();
        // The high bit marks an event sent by another client, so it is masked off before the type
        // is compared.
        if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
            const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event);
            // Only notices from the root's substructure pass; the stored time is when this client
            // read the event.
            if (map->event == root_)
                noteMapping(map->window, map->override_redirect != 0, at);
        }
        std::free(event);
    }
}

void XDesktop::noteMapping(xcb_window_t window, bool unmanaged, Clock::time_point at) {
    Mapping mapping{at, window, unmanaged, 0, 0};
    // Each lookup is a synchronous round trip, so a window destroyed meanwhile leaves client or
    // width at 0.
    mapping.client = clientOf(window);
    if (mapping.client) {
        Freed<xcb_get_geometry_reply_t> geometry{
            xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, mapping.client), nullptr)};
        if (geometry)
            mapping.clientWidth = geometry->width;
    }
    mappings_.push_back(mapping);
}

bool XDesktop::hasClass(xcb_window_t window) {
    Freed<xcb_get_property_reply_t> property{xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, window, wmClass_, XCB_ATOM_STRING, 0, 64), nullptr)};
    return property && xcb_get_property_value_length(property.reply) > 0;
}

// The program's own window inside a frame: the first window, breadth first, that carries a class name.
// A window gone by now (one that flashed) has none.
xcb_window_t XDesktop::clientOf(xcb_window_t top) {
    std::vector<xcb_window_t> level{top};
    // Depth 0 is the mapped window itself, so a window with its own class, like a menu, is its own
    // client; deeper levels hold the children of windows that have no class.
    for (int depth = 0; depth < 4 && !level.empty(); ++depth) {
        std::vector<xcb_window_t> next;
        for (const xcb_window_t window : level) {
            if (hasClass(window))
                return window;
            Freed<xcb_query_tree_reply_t> tree{
                xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr)};
            if (!tree)
                continue;
            const xcb_window_t* children = xcb_query_tree_children(tree.reply);
            next.insert(next.end(), children, children + xcb_query_tree_children_length(tree.reply));
        }
        level = std::move(next);
    }
    return 0;
}

bool XDesktop::waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const Clock::time_point deadline = Clock::now() + timeout;
    pollfd watched{xcb_get_file_descriptor(connection_), POLLIN, 0};
    for (;;) {
        readPendingEvents();
        if (done())
            return true;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return false;
        if (xcb_connection_has_error(connection_))
            throw std::runtime_error("lost the X server");
        // Sleeps at most 5 ms, so a condition that no event changes, such as the input focus, is
        // still checked often. The deadline is tested only after done(), so a condition already
        // met wins over an expired timeout.
        poll(&watched, 1, static_cast<int>(std::min<long long>(left.count(), 5)));
    }
}

std::optional<Mapping> XDesktop::mappedSince(std::size_t from, int clientWidth) const {
    for (std::size_t i = from; i < mappings_.size(); ++i)
        if (mappings_[i].clientWidth == clientWidth)
            return mappings_[i];
    return std::nullopt;
}

bool XDesktop::waitForFocus(xcb_window_t client, std::chrono::milliseconds timeout) {
    constexpr auto AskAfter = std::chrono::seconds(2);
    // The first request goes out two seconds into the wait and then every two seconds; askAt is
    // captured by reference so the condition can move it on.
    Clock::time_point askAt = Clock::now() + AskAfter;
    return waitUntil(
        [&] {
            Freed<xcb_get_input_focus_reply_t> focus{
                xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr)};
            if (focus && focus->focus == client)
                return true;
            if (Clock::now() >= askAt) {
                askToActivate(client);
                askAt = Clock::now() + AskAfter;
            }
            return false;
        },
        timeout);
}

void XDesktop::askToActivate(xcb_window_t client) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = client;
    message.type = activeWindow_;
    message.data.data32[0] = 2; // from a pager or task bar: a user's own choice
    message.data.data32[1] = XCB_CURRENT_TIME;
    // Sent to the root with the substructure masks so that a window manager that redirects the
    // root receives it as an activation request.
    xcb_send_event(connection_, 0, root_,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection_);
    ++focusRequests_;
}

std::uint8_t XDesktop::keycodeOf(std::uint32_t keysym) const {
    // The first match wins. With 7 keysyms per keycode and first keycode 8, index 30 gives 8 + 30
    // / 7 = 12.
    for (std::size_t i = 0; i < keymap_.size(); ++i)
        if (keymap_[i] == keysym)
            return static_cast<std::uint8_t>(firstKeycode_ +
                                             i / static_cast<std::size_t>(keysymsPerKeycode_));
    throw std::runtime_error("no key for keysym " + std::to_string(keysym));
}

void XDesktop::fakeKey(std::uint8_t keycode, bool press) {
    xcb_test_fake_input(connection_, press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, keycode, XCB_CURRENT_TIME,
                        XCB_NONE, 0, 0, 0);
}

void XDesktop::pressKey(std::uint32_t keysym) {
    const std::uint8_t keycode = keycodeOf(keysym);
    fakeKey(keycode, true);
    fakeKey(keycode, false);
    xcb_flush(connection_);
}

void XDesktop::pressKeyWithAlt(std::uint32_t keysym) {
    const std::uint8_t alt = keycodeOf(AltKeysym);
    // Alt stays held across the whole press and release of the key; the flush inside pressKey
    // sends the first three events, and the last flush sends the Alt release.
    fakeKey(alt, true);
    pressKey(keysym);
    fakeKey(alt, false);
    xcb_flush(connection_);
}

void XDesktop::typeText(std::string_view text) {
    // Each character is pressed and released on its own, with no modifier added.
    for (const char character : text)
        pressKey(static_cast<unsigned char>(character)); // Latin-1 keysyms are the characters themselves
}

} // namespace numivex::bench
