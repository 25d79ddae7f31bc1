// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace snipwell {

// Whether the desktop session is a Wayland one: XDG_SESSION_TYPE is "wayland", or
// WAYLAND_DISPLAY is set (given values; nullptr for an unset variable).
bool isWaylandSession(const char* sessionType, const char* waylandDisplay);

// Whether this program runs in a Wayland session, by its environment.
bool inWaylandSession();

} // namespace snipwell
