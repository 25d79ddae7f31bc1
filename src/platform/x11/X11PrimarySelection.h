// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/SelectionSettling.h"

#include <xcb/xproto.h>

#include <optional>

namespace snipwell {

// The capture thread's watch of the X11 PRIMARY selection (what the mouse selects), through
// XFixes owner notifications: subscribed only while wanted, so that nothing changes for users
// who keep it off, and read only once the selection stopped changing (SelectionSettling), a
// pointer button held meaning a drag goes on. Uses the capture thread's connection; not
// thread-safe.
class X11PrimarySelection final {
public:
    // The owner to read, and the time it took the selection.
    struct Owner {
        xcb_window_t window = XCB_WINDOW_NONE;
        xcb_timestamp_t timestamp = XCB_CURRENT_TIME;
    };

    X11PrimarySelection(xcb_connection_t* connection, xcb_window_t window, bool hasXFixes);

    // Subscribes or unsubscribes; the subscription is in force at the server when it returns.
    void follow(bool wanted);
    bool isWatched() const { return settling.isEnabled(); }

    // An XFixes notification of a new owner (XCB_WINDOW_NONE: the selection was cleared).
    void ownerChanged(const Owner& owner);

    // True while a change waits to be read; during a read, a newer change replaced it.
    bool isWaiting() const { return settling.isWaiting(); }
    // When to look next; nothing while no change waits.
    std::optional<SelectionSettling::TimePoint> nextLook() const { return settling.nextLook(); }
    // The owner to read now, if the selection has stopped changing, no button is held and the
    // owner is another process's window.
    std::optional<Owner> takeSettled();

private:
    bool isButtonHeld();
    bool isOwnWindow(xcb_window_t owner);

    xcb_connection_t* connection;
    xcb_window_t window;
    xcb_window_t root;
    bool hasXFixes;
    SelectionSettling settling;
    Owner newest;
};

} // namespace snipwell
