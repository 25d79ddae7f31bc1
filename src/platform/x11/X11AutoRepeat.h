// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace snipwell {

// Tells a fresh press of a grabbed key from the key's auto-repeat while it is held down. The X
// server repeats a held key either as a release and a press with the same time stamp, or, for
// a client that asked for detectable auto-repeat, as presses alone. A key's release can go to
// another client (XWayland ends a grab early when the keyboard moves to another window); the
// keyboard's state then tells that the key came up.
class X11AutoRepeat final {
public:
    // A second press of a held key within this time, with no release between, is a repeat.
    static constexpr std::uint32_t heldRepeatWindowMs = 1000;
    // A release and a press this close together are one repeat, not a release and a new press.
    static constexpr std::uint32_t pairedReleaseMs = 1;

    // True when the press starts a new press of the key; false for its auto-repeat.
    bool isNewPress(std::uint32_t keycode, std::uint32_t time);
    void released(std::uint32_t keycode, std::uint32_t time);
    // The keyboard's state shows the key up, whether or not its release was seen.
    void seenUp(std::uint32_t keycode);
    void reset();

private:
    std::uint32_t heldKeycode = 0;
    std::uint32_t heldSince = 0;
    std::uint32_t releasedKeycode = 0;
    std::uint32_t releasedAt = 0;
};

} // namespace snipwell
