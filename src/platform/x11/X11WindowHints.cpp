// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/X11WindowHints.h"

#include "platform/x11/XcbHelpers.h"

#include <QWindow>

#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace snipwell {

namespace {

// Puts a Qt window on all virtual desktops and asks for it to be left out of the taskbar and
// pager. Whether the window is visible decides the route: a shown window is changed through client
// messages to the root window, a hidden one by writing its properties directly. The atoms both
// routes need are cached in the object and looked up again only when Qt's connection differs from
// the cached one.
constexpr std::uint32_t allDesktops = 0xFFFFFFFF;
constexpr std::uint32_t netWmStateAdd = 1;
constexpr std::uint32_t sourceIsApplication = 1;

// The event names the window to change but is delivered to the root, where the window manager
// listens through substructure redirection. Format 32 makes the server treat the data as five
// 32-bit words, so unused ones are passed as 0.
void sendToRoot(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window,
                xcb_atom_t type, const std::array<std::uint32_t, 5>& data) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    for (std::size_t i = 0; i < data.size(); ++i)
        event.data.data32[i] = data[i];
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
}

} // namespace

void X11WindowHints::placeOnAllDesktops(QWindow& window) {
    xcb_connection_t* connection = qtX11Connection();
    if (connection == nullptr)
        return;
    // winId() creates the native window if there is none yet, so a window never shown still has an
    // id to put properties on.
    const auto id = static_cast<xcb_window_t>(window.winId());
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    // Atoms live as long as the X server; they are looked up once per connection.
    if (connection != atomsConnection) {
        atomsConnection = connection;
        desktop = internAtom(connection, "_NET_WM_DESKTOP");
        state = internAtom(connection, "_NET_WM_STATE");
        states = {internAtom(connection, "_NET_WM_STATE_STICKY"),
                  internAtom(connection, "_NET_WM_STATE_SKIP_TASKBAR"),
                  internAtom(connection, "_NET_WM_STATE_SKIP_PAGER")};
    }

    // The window manager reads these properties when the window is mapped; once mapped it only
    // follows requests sent to the root window.
    if (window.isVisible()) {
        sendToRoot(connection, root, id, desktop, {allDesktops, sourceIsApplication, 0, 0, 0});
        sendToRoot(connection, root, id, state,
                   {netWmStateAdd, states[0], states[1], sourceIsApplication, 0});
        // One _NET_WM_STATE message has room for two states, so the third needs its own, with
        // XCB_ATOM_NONE in the free slot.
        sendToRoot(connection, root, id, state,
                   {netWmStateAdd, states[2], XCB_ATOM_NONE, sourceIsApplication, 0});
    } else {
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, desktop, XCB_ATOM_CARDINAL, 32,
                            1, &allDesktops);
        // Appending keeps states already in the property; replacing would wipe them.
        xcb_change_property(connection, XCB_PROP_MODE_APPEND, id, state, XCB_ATOM_ATOM, 32,
                            static_cast<std::uint32_t>(states.size()), states.data());
    }
    // xcb only queues these requests, and no reply is awaited here that would push them out.
    xcb_flush(connection);
}

} // namespace snipwell
