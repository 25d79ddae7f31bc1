// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/X11PrimarySelection.h"

#include "Utils/Log.h"
#include "platform/x11/X11ActiveWindow.h"
#include "platform/x11/XcbHelpers.h"

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <unistd.h>

namespace snipwell {

namespace {

constexpr Log log("X11ClipboardSource");

using Clock = SelectionSettling::TimePoint::clock;

} // namespace

X11PrimarySelection::X11PrimarySelection(xcb_connection_t* connection, xcb_window_t window,
                                         bool hasXFixes)
    : connection(connection), window(window),
      root(xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root), hasXFixes(hasXFixes) {}

void X11PrimarySelection::follow(bool wanted) {
    if (wanted == settling.isEnabled())
        return;
    settling.setEnabled(wanted);
    if (!hasXFixes) {
        if (wanted)
            log.info("The mouse selection is not recorded: the X server has no XFixes.");
        return;
    }
    xcb_xfixes_select_selection_input(connection, window, XCB_ATOM_PRIMARY,
                                      wanted ? XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER
                                             : 0);
    // A round trip: a selection made once the line is logged is seen.
    owned(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    log.info(wanted ? "Watching the mouse selection (PRIMARY)."
                    : "No longer watching the mouse selection (PRIMARY).");
}

void X11PrimarySelection::ownerChanged(const Owner& owner) {
    // Each move of a drag may take the selection again: only the newest owner counts.
    newest = owner;
    if (owner.window == XCB_WINDOW_NONE)
        settling.cancel();
    else
        settling.changed(Clock::now());
}

std::optional<X11PrimarySelection::Owner> X11PrimarySelection::takeSettled() {
    const auto due = settling.nextLook();
    if (!due || Clock::now() < *due)
        return std::nullopt;
    if (!settling.look(Clock::now(), isButtonHeld()))
        return std::nullopt;
    if (isOwnWindow(newest.window)) {
        log.info("The mouse selection is the program's own — not recorded.");
        return std::nullopt;
    }
    return newest;
}

// The paste after a pick offers the pick as the mouse selection from a window of this process;
// that is no new selection of the user's.
bool X11PrimarySelection::isOwnWindow(xcb_window_t owner) {
    return X11ActiveWindow::clientProcess(connection, owner) ==
           static_cast<std::uint32_t>(getpid());
}

// Asked on the capture thread's own connection, which the X server answers itself: no other
// client can hold the thread up.
bool X11PrimarySelection::isButtonHeld() {
    auto pointer =
        owned(xcb_query_pointer_reply(connection, xcb_query_pointer(connection, root), nullptr));
    // Button 1 selects; button 3 extends a selection in xterm and its kin.
    return pointer && (pointer->mask & (XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_3)) != 0;
}

} // namespace snipwell
