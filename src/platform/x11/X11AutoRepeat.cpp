// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/X11AutoRepeat.h"

namespace snipwell {

bool X11AutoRepeat::isNewPress(std::uint32_t keycode, std::uint32_t time) {
    // Unsigned differences stay right across the wrap of the server's millisecond clock.
    const bool stillHeld = heldKeycode == keycode && time - heldSince < heldRepeatWindowMs;
    const bool pairedWithRelease =
        releasedKeycode == keycode && time - releasedAt <= pairedReleaseMs;
    heldKeycode = keycode;
    heldSince = time;
    releasedKeycode = 0;
    return !stillHeld && !pairedWithRelease;
}

void X11AutoRepeat::released(std::uint32_t keycode, std::uint32_t time) {
    if (keycode == heldKeycode)
        heldKeycode = 0;
    releasedKeycode = keycode;
    releasedAt = time;
}

void X11AutoRepeat::seenUp(std::uint32_t keycode) {
    if (keycode == heldKeycode)
        heldKeycode = 0;
}

void X11AutoRepeat::reset() {
    *this = X11AutoRepeat();
}

} // namespace snipwell
