// SPDX-License-Identifier: GPL-3.0-or-later
#include "hotkey/HotKeyCombination.h"

#include "hotkey/ShortcutText.h"
#include "platform/SettingsStore.h"
#include "settings/Preferences.h"

#include <limits>

namespace snipwell {

namespace {

// Turns stored hotkey values into unsigned 32-bit ones, with a default for anything outside 1 to
// 4,294,967,295. The two public conversions share this rule and differ only in their fallback: 9
// stays 9, while 0, -5 and 4,294,967,296 become the default.
std::uint32_t storedOrDefault(std::int64_t stored, std::int64_t fallback) {
    if (stored <= 0 || stored > std::numeric_limits<std::uint32_t>::max())
        return static_cast<std::uint32_t>(fallback);
    return static_cast<std::uint32_t>(stored);
}

} // namespace

std::uint32_t defaultedKeyCode(std::int64_t storedKeyCode) {
    return storedOrDefault(storedKeyCode, defaultHotKeyCode);
}

std::uint32_t defaultedModifiers(std::int64_t storedModifiers) {
    return storedOrDefault(storedModifiers, defaultHotKeyModifiers);
}

// Key and modifiers are defaulted separately, so a stored key without modifiers is named with the
// default ones.
std::string storedHotKeyText(const SettingsStore& settings) {
    return shortcutString(
        static_cast<std::int32_t>(defaultedKeyCode(settings.integer(Preferences::hotkeyKeyCode))),
        defaultedModifiers(settings.integer(Preferences::hotkeyModifiers)));
}

} // namespace snipwell
