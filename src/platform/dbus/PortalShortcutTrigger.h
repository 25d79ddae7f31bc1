// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace snipwell {

// A hotkey in the trigger format of the XDG shortcuts standard, which the desktop portal's
// global shortcuts take as the preferred trigger: modifiers CTRL, ALT, SHIFT and LOGO, then the
// key's XKB keysym name on a US layout, joined by "+" ((V, Super+Shift) is "SHIFT+LOGO+v").
// Nothing for a key code without a place on that layout.
std::optional<std::string> portalShortcutTrigger(std::uint32_t keyCode, std::uint32_t modifiers);

// Whether a desktop's description of a trigger names this hotkey, in the XDG format above or in
// Qt's, which KDE's portal answers with ("Meta+Shift+V", "Ctrl+Alt+F5", "Meta+,"): modifier
// names in any case and order, the key by its keysym name or the character it types.
bool portalTriggerNames(const std::string& trigger, std::uint32_t keyCode, std::uint32_t modifiers);

} // namespace snipwell
