// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/session/HotKeyRegistrarChoice.h"

#include "platform/dbus/PortalHotKeys.h"
#include "platform/system/WaylandSession.h"
#include "platform/x11/X11HotKeyRegistrar.h"

namespace snipwell {

// Builds the X11 grab in either kind of session and, under Wayland, passes its ownership to
// withPortalShortcuts, whose result the caller gets instead.
std::unique_ptr<HotKeyRegistrar> makeSessionHotKeyRegistrar() {
    auto grab = std::make_unique<X11HotKeyRegistrar>();
    if (!inWaylandSession())
        return grab;
    return withPortalShortcuts(std::move(grab));
}

} // namespace snipwell
