// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/X11CompositorOwner.h"

#include "platform/x11/X11Atoms.h"
#include "platform/x11/XcbHelpers.h"

#include <xcb/xcb.h>

#include <cstring>

namespace snipwell {

// Compares the client part of two resource ids, the owner's and the window manager's check
// window's, after a blocking property read that keeps nothing between questions.
X11CompositorOwner::X11CompositorOwner(xcb_connection_t* connection, xcb_window_t root,
                                       X11Atoms& atoms)
    : connection(connection), root(root), atoms(atoms) {}

bool X11CompositorOwner::owns(xcb_window_t owner) {
    if (owner == XCB_WINDOW_NONE)
        return false;
    const xcb_atom_t check = atoms.atom("_NET_SUPPORTING_WM_CHECK");
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection,
                               xcb_get_property(connection, 0, root, check, XCB_ATOM_WINDOW, 0, 1),
                               nullptr),
        &std::free);
    // A root without the property answers with type None, and a value under 4 bytes would make the
    // copy below read past its end.
    if (!reply || reply->type != XCB_ATOM_WINDOW || xcb_get_property_value_length(reply.get()) < 4)
        return false;
    xcb_window_t manager = XCB_WINDOW_NONE;
    std::memcpy(&manager, xcb_get_property_value(reply.get()), sizeof manager);
    // Every resource of a client shares the bits outside the server's resource mask.
    const std::uint32_t clientBits = ~xcb_get_setup(connection)->resource_id_mask;
    // With a resource mask of 0x1fffff, owner 0x00a00007 and manager 0x00a00001 both reduce to
    // 0x00a00000 and match; owner 0x00c00001 does not.
    return manager != XCB_WINDOW_NONE && (owner & clientBits) == (manager & clientBits);
}

} // namespace snipwell
