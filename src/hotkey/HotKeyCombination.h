#pragma once

#include <cstdint>
#include <optional>

namespace snipwell {

// Carbon modifier mask bits: the stored form of the hotkey's modifiers.
inline constexpr std::int64_t cmdKey = 0x100;
inline constexpr std::int64_t shiftKey = 0x200;
inline constexpr std::int64_t optionKey = 0x800;
inline constexpr std::int64_t controlKey = 0x1000;

// Super+Shift+V: the key where V sits, with Command (Super) and Shift.
inline constexpr std::int64_t defaultHotKeyCode = 9;
inline constexpr std::int64_t defaultHotKeyModifiers = cmdKey | shiftKey;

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

} // namespace snipwell
