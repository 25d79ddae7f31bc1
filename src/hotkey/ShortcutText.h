// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

namespace snipwell {

// Modifier flags of a key event, independent of the toolkit that reported it. Super counts as
// Command and Alt as Option. Lock and keypad flags are carried but mean nothing to a shortcut.
namespace ModifierFlag {
inline constexpr std::uint32_t CapsLock = 1u << 16;
inline constexpr std::uint32_t Shift = 1u << 17;
inline constexpr std::uint32_t Control = 1u << 18;
inline constexpr std::uint32_t Option = 1u << 19;
inline constexpr std::uint32_t Command = 1u << 20;
inline constexpr std::uint32_t NumericPad = 1u << 21;
inline constexpr std::uint32_t Help = 1u << 22;
inline constexpr std::uint32_t Function = 1u << 23;
} // namespace ModifierFlag

// The display name of a virtual key code as Linux desktops show it ("V", "Esc", "Space", "F5");
// the same in every language. A code without a name shows as its decimal number.
std::string keyName(std::int32_t keyCode);

// The modifiers in the order Super, Ctrl, Alt, Shift, then the key name, joined by "+":
// (9, 768) is "Super+Shift+V".
std::string shortcutString(std::int32_t keyCode, std::int64_t modifiers);

// Shift, Control, Option and Command flags to their Carbon mask bits; every other flag drops.
std::int64_t carbonModifiers(std::uint32_t flags);

// The modifier keys themselves (54 to 63): pressing one alone records nothing.
bool isModifierKeyCode(int keyCode);

} // namespace snipwell
