// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/VirtualKeys.h"

#include <string>

#include <cstdint>
#include <optional>

namespace snipwell {

class SettingsStore;

// A key code (positional virtual key numbering) and a Carbon modifier mask, as handed to the
// platform.
struct HotKeyCombination {
    std::uint32_t keyCode = defaultHotKeyCode;
    std::uint32_t modifiers = defaultHotKeyModifiers;

    friend bool operator==(const HotKeyCombination&, const HotKeyCombination&) = default;
};

// A stored 0 counts as unset and becomes the default; so does a value that does not fit the
// platform's unsigned 32-bit range (only a hand-edited settings file holds one).
std::uint32_t defaultedKeyCode(std::int64_t storedKeyCode);
std::uint32_t defaultedModifiers(std::int64_t storedModifiers);

// The hotkey the settings hold (the default where they hold none) as the desktop names it:
// "Super+Shift+V".
std::string storedHotKeyText(const SettingsStore& settings);

} // namespace snipwell
