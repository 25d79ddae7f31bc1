// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace snipwell {

// A key code and Carbon modifier mask as the accelerator text that GTK and GNOME's keyboard
// settings take: the modifiers in angle brackets, then the key's X11 keysym name ((9, 768) is
// "<Super><Shift>v"). Nothing for a key that has no keysym name of its own.
std::optional<std::string> desktopAccelerator(std::int32_t keyCode, std::int64_t modifiers);

} // namespace snipwell
