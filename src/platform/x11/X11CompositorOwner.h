// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <xcb/xproto.h>

namespace snipwell {

class X11Atoms;

// Tells the selection owners that belong to the window manager's own X11 connection: under an
// XWayland that is the compositor, which owns the X11 clipboard to hand a Wayland copy on to X11
// clients, a copy that data control has already reported. The window manager is the client of
// the root's _NET_SUPPORTING_WM_CHECK window, looked up at each question, since a compositor
// may start its XWayland's window manager after the program connected. Capture thread only.
class X11CompositorOwner final {
public:
    X11CompositorOwner(xcb_connection_t* connection, xcb_window_t root, X11Atoms& atoms);

    // True when `owner` was made by the window manager's connection.
    bool owns(xcb_window_t owner);

private:
    xcb_connection_t* connection;
    xcb_window_t root;
    X11Atoms& atoms;
};

} // namespace snipwell
