// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

namespace snipwell {

// Key codes are kept in the positional virtual key numbering (platform/VirtualKeys.h). X11
// keycodes are positional as well (evdev code + 8), so one table translates between the two in
// both directions. Pure arithmetic on the table: no X11 call and no Qt.
std::optional<int> virtualKeyForX11Keycode(unsigned x11Keycode);
std::optional<unsigned> x11KeycodeForVirtualKey(int virtualKey);

} // namespace snipwell
