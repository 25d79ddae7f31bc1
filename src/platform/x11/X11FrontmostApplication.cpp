// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/X11FrontmostApplication.h"

#include "platform/x11/X11ActiveWindow.h"
#include "platform/x11/XcbHelpers.h"

#include <xcb/xcb.h>

namespace snipwell {

// Goes from Qt's connection to the active window, then to its class and a display name, asking
// anew at each call and stopping at the first step that yields nothing. Only the atom and the
// desktop entry names are kept between calls.
X11FrontmostApplication::X11FrontmostApplication() : names(DesktopEntryNames::fromEnvironment()) {}

X11FrontmostApplication::X11FrontmostApplication(DesktopEntryNames names)
    : names(std::move(names)) {}

std::string X11FrontmostApplication::frontmostApplicationName() const {
    xcb_connection_t* connection = qtX11Connection();
    if (!connection)
        return {};
    const auto window = activeWindow(connection);
    if (!window)
        return {};
    const auto windowClassValue = X11ActiveWindow::windowClass(connection, *window);
    if (!windowClassValue)
        return {};
    if (auto name =
            names.nameForWindowClass(windowClassValue->instanceName, windowClassValue->className))
        return *name;
    return windowClassValue->className;
}

std::optional<std::uint32_t>
X11FrontmostApplication::activeWindow(xcb_connection_t* connection) const {
    // The lookup does not create the atom, so it stays none until some client has interned the
    // name, and is tried again at each call until then.
    if (activeWindowAtom == XCB_ATOM_NONE)
        activeWindowAtom = internAtom(connection, "_NET_ACTIVE_WINDOW", AtomLookup::OnlyIfExists);
    return X11ActiveWindow::read(connection, activeWindowAtom);
}

} // namespace snipwell
