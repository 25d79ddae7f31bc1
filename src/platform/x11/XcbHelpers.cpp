// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/XcbHelpers.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdint>

namespace snipwell {

// Looks up atoms and finds Qt's own xcb connection for the X11 classes. internAtom() blocks until
// the server replies, so callers do well to keep the atom; a failed request gives a null reply,
// which becomes XCB_ATOM_NONE.
xcb_atom_t internAtom(xcb_connection_t* connection, std::string_view name, AtomLookup lookup) {
    const std::uint8_t onlyIfExists = lookup == AtomLookup::OnlyIfExists ? 1 : 0;
    const auto reply = owned(
        xcb_intern_atom_reply(connection,
                              xcb_intern_atom(connection, onlyIfExists,
                                              static_cast<std::uint16_t>(name.size()), name.data()),
                              nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The connection stays Qt's, so callers must not disconnect it. The native interface is null on
// other platforms, such as Wayland.
xcb_connection_t* qtX11Connection() {
    auto* application = qGuiApp;
    if (!application)
        return nullptr;
    auto* x11 = application->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

} // namespace snipwell
