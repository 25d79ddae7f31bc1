// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/WaylandSession.h"

#include <cstdlib>
#include <cstring>

namespace snipwell {

// A session type of exactly "wayland" decides at once; with another type or none, a non-empty
// display name is enough, even beside "x11".
bool isWaylandSession(const char* sessionType, const char* waylandDisplay) {
    if (sessionType && std::strcmp(sessionType, "wayland") == 0)
        return true;
    return waylandDisplay && *waylandDisplay;
}

bool inWaylandSession() {
    return isWaylandSession(std::getenv("XDG_SESSION_TYPE"), std::getenv("WAYLAND_DISPLAY"));
}

} // namespace snipwell
