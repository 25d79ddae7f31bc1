// SPDX-License-Identifier: GPL-3.0-or-later
#include "hotkey/ShortcutText.h"

#include "platform/VirtualKeys.h"

#include <string_view>
#include <utility>

namespace snipwell {

namespace {

// Turns key codes and modifier masks into the text shown for a hotkey, and toolkit-neutral
// modifier flags into Carbon masks. Each conversion scans a small table from front to back.
// shortcutString() puts the modifier names first and takes the last part from keyName();
// carbonModifiers() prepares the mask that such a text is built from.
constexpr std::pair<std::int32_t, const char*> keyNames[] = {
    {VirtualKey::A, "A"},
    {VirtualKey::S, "S"},
    {VirtualKey::D, "D"},
    {VirtualKey::F, "F"},
    {VirtualKey::H, "H"},
    {VirtualKey::G, "G"},
    {VirtualKey::Z, "Z"},
    {VirtualKey::X, "X"},
    {VirtualKey::C, "C"},
    {VirtualKey::V, "V"},
    {VirtualKey::B, "B"},
    {VirtualKey::Q, "Q"},
    {VirtualKey::W, "W"},
    {VirtualKey::E, "E"},
    {VirtualKey::R, "R"},
    {VirtualKey::Y, "Y"},
    {VirtualKey::T, "T"},
    {VirtualKey::Digit1, "1"},
    {VirtualKey::Digit2, "2"},
    {VirtualKey::Digit3, "3"},
    {VirtualKey::Digit4, "4"},
    {VirtualKey::Digit6, "6"},
    {VirtualKey::Digit5, "5"},
    {VirtualKey::Equal, "="},
    {VirtualKey::Digit9, "9"},
    {VirtualKey::Digit7, "7"},
    {VirtualKey::Minus, "-"},
    {VirtualKey::Digit8, "8"},
    {VirtualKey::Digit0, "0"},
    {VirtualKey::RightBracket, "]"},
    {VirtualKey::O, "O"},
    {VirtualKey::U, "U"},
    {VirtualKey::LeftBracket, "["},
    {VirtualKey::I, "I"},
    {VirtualKey::P, "P"},
    {VirtualKey::Return, "Return"},
    {VirtualKey::L, "L"},
    {VirtualKey::J, "J"},
    {VirtualKey::Quote, "'"},
    {VirtualKey::K, "K"},
    {VirtualKey::Semicolon, ";"},
    {VirtualKey::Backslash, "\\"},
    {VirtualKey::Comma, ","},
    {VirtualKey::Slash, "/"},
    {VirtualKey::N, "N"},
    {VirtualKey::M, "M"},
    {VirtualKey::Period, "."},
    {VirtualKey::Tab, "Tab"},
    {VirtualKey::Space, "Space"},
    {VirtualKey::Grave, "`"},
    {VirtualKey::Delete, "Backspace"},
    {VirtualKey::Escape, "Esc"},
    {VirtualKey::F5, "F5"},
    {VirtualKey::F6, "F6"},
    {VirtualKey::F7, "F7"},
    {VirtualKey::F3, "F3"},
    {VirtualKey::F8, "F8"},
    {VirtualKey::F9, "F9"},
    {VirtualKey::F11, "F11"},
    {VirtualKey::F10, "F10"},
    {VirtualKey::F12, "F12"},
    {VirtualKey::F4, "F4"},
    {VirtualKey::F2, "F2"},
    {VirtualKey::F1, "F1"},
    {VirtualKey::LeftArrow, "Left"},
    {VirtualKey::RightArrow, "Right"},
    {VirtualKey::DownArrow, "Down"},
    {VirtualKey::UpArrow, "Up"},
    // Keys a Mac keyboard lacks or leaves unnamed, by their X11 key names.
    {VirtualKey::F13, "F13"},
    {VirtualKey::F14, "F14"},
    {VirtualKey::F15, "F15"},
    {VirtualKey::F16, "F16"},
    {VirtualKey::F17, "F17"},
    {VirtualKey::F18, "F18"},
    {VirtualKey::F19, "F19"},
    {VirtualKey::F20, "F20"},
    {VirtualKey::ContextualMenu, "Menu"},
    {VirtualKey::Print, "Print"},
    {VirtualKey::ScrollLock, "Scroll_Lock"},
    {VirtualKey::Pause, "Pause"},
    {VirtualKey::Help, "Insert"},
    {VirtualKey::Home, "Home"},
    {VirtualKey::End, "End"},
    {VirtualKey::PageUp, "Prior"},
    {VirtualKey::PageDown, "Next"},
    {VirtualKey::ForwardDelete, "Delete"},
};

// In the order Linux desktops name them (Qt's and KDE's order, GNOME's name for the logo key).
constexpr std::pair<std::int64_t, std::string_view> modifierNames[] = {
    {cmdKey, "Super"},
    {controlKey, "Ctrl"},
    {optionKey, "Alt"},
    {shiftKey, "Shift"},
};

// The order does not matter here, because the results are combined bit by bit. A flag without a
// row, such as CapsLock or NumericPad, adds nothing to the mask.
constexpr std::pair<std::uint32_t, std::int64_t> flagToCarbon[] = {
    {ModifierFlag::Shift, shiftKey},
    {ModifierFlag::Control, controlKey},
    {ModifierFlag::Option, optionKey},
    {ModifierFlag::Command, cmdKey},
};

} // namespace

std::string keyName(std::int32_t keyCode) {
    // The first row with the code wins, so a second row for the same code would never be shown.
    for (const auto& [code, name] : keyNames) {
        if (code == keyCode)
            return name;
    }
    // An unknown code still gives a visible text: 200, if no row has it, shows as "200".
    return std::to_string(keyCode);
}

std::string shortcutString(std::int32_t keyCode, std::int64_t modifiers) {
    std::string text;
    // The table's order, not the order of the bits, decides the order of the names. For (9, 768)
    // the text grows from "Super+" to "Super+Shift+", and the key name "V" completes it. With no
    // modifier bits set, the key name stands alone; bits outside the table are ignored.
    for (const auto& [mask, name] : modifierNames) {
        if (modifiers & mask)
            text += std::string(name) + "+";
    }
    return text + keyName(keyCode);
}

std::int64_t carbonModifiers(std::uint32_t flags) {
    std::int64_t mask = 0;
    // Shift with NumericPad, (1 << 17) | (1 << 21), gives just shiftKey: a keypad key is recorded
    // with the same modifiers as any other.
    for (const auto& [flag, carbon] : flagToCarbon) {
        if (flags & flag)
            mask |= carbon;
    }
    return mask;
}

bool isModifierKeyCode(int keyCode) {
    // Both ends are included. The test relies on the modifier keys having neighbouring codes, so a
    // modifier key outside this range would be taken for an ordinary key and could be recorded.
    return keyCode >= VirtualKey::RightCommand && keyCode <= VirtualKey::Function;
}

} // namespace snipwell
