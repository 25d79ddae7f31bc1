#pragma once

#include <cstdint>

namespace snipwell {

// Carbon modifier mask bits: the stored form of the hotkey's modifiers, and the form the
// hot-key service takes them in.
inline constexpr std::int64_t cmdKey = 0x100;
inline constexpr std::int64_t shiftKey = 0x200;
inline constexpr std::int64_t optionKey = 0x800;
inline constexpr std::int64_t controlKey = 0x1000;

// Super+Shift+V: the key where V sits, with Command (Super) and Shift.
inline constexpr std::int64_t defaultHotKeyCode = 9;
inline constexpr std::int64_t defaultHotKeyModifiers = cmdKey | shiftKey;

} // namespace snipwell
