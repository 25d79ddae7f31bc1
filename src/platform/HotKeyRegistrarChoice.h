#pragma once

#include "platform/HotKeyRegistrar.h"

#include <memory>

namespace snipwell {

// Whether the desktop session is a Wayland one: XDG_SESSION_TYPE is "wayland", or
// WAYLAND_DISPLAY is set (given values; nullptr for an unset variable).
bool isWaylandSession(const char* sessionType, const char* waylandDisplay);

// The hot-key service for this desktop session: in a Wayland session with a session bus, the
// desktop portal's global shortcuts (with the X11 grab when the portal offers none); otherwise
// the X11 grab. Call once the Qt application exists.
std::unique_ptr<HotKeyRegistrar> makeSessionHotKeyRegistrar();

} // namespace snipwell
