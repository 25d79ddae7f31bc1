// SPDX-License-Identifier: GPL-3.0-or-later
#include "hotkey/DesktopAccelerator.h"

#include "hotkey/ShortcutText.h"
#include "platform/VirtualKeys.h"

#include <string_view>
#include <utility>

namespace snipwell {

namespace {

// The keys whose keysym name is not their display name (ShortcutText's); letters, digits and
// function keys are named alike, but for the case of letters.
constexpr std::pair<std::int32_t, std::string_view> keysymNames[] = {
    {VirtualKey::Equal, "equal"},
    {VirtualKey::Minus, "minus"},
    {VirtualKey::RightBracket, "bracketright"},
    {VirtualKey::LeftBracket, "bracketleft"},
    {VirtualKey::Quote, "apostrophe"},
    {VirtualKey::Semicolon, "semicolon"},
    {VirtualKey::Backslash, "backslash"},
    {VirtualKey::Comma, "comma"},
    {VirtualKey::Slash, "slash"},
    {VirtualKey::Period, "period"},
    {VirtualKey::Grave, "grave"},
    {VirtualKey::Return, "Return"},
    {VirtualKey::Tab, "Tab"},
    {VirtualKey::Space, "space"},
    {VirtualKey::Delete, "BackSpace"},
    {VirtualKey::Escape, "Escape"},
    {VirtualKey::LeftArrow, "Left"},
    {VirtualKey::RightArrow, "Right"},
    {VirtualKey::DownArrow, "Down"},
    {VirtualKey::UpArrow, "Up"},
    {VirtualKey::ContextualMenu, "Menu"},
    {VirtualKey::Print, "Print"},
    {VirtualKey::ScrollLock, "Scroll_Lock"},
    {VirtualKey::Pause, "Pause"},
    {VirtualKey::Help, "Insert"},
    {VirtualKey::Home, "Home"},
    {VirtualKey::End, "End"},
    {VirtualKey::PageUp, "Page_Up"},
    {VirtualKey::PageDown, "Page_Down"},
    {VirtualKey::ForwardDelete, "Delete"},
    {VirtualKey::KeypadDecimal, "KP_Decimal"},
    {VirtualKey::KeypadMultiply, "KP_Multiply"},
    {VirtualKey::KeypadPlus, "KP_Add"},
    {VirtualKey::KeypadDivide, "KP_Divide"},
    {VirtualKey::KeypadEnter, "KP_Enter"},
    {VirtualKey::KeypadMinus, "KP_Subtract"},
    {VirtualKey::KeypadEquals, "KP_Equal"},
    {VirtualKey::Keypad0, "KP_0"},
    {VirtualKey::Keypad1, "KP_1"},
    {VirtualKey::Keypad2, "KP_2"},
    {VirtualKey::Keypad3, "KP_3"},
    {VirtualKey::Keypad4, "KP_4"},
    {VirtualKey::Keypad5, "KP_5"},
    {VirtualKey::Keypad6, "KP_6"},
    {VirtualKey::Keypad7, "KP_7"},
    {VirtualKey::Keypad8, "KP_8"},
    {VirtualKey::Keypad9, "KP_9"},
};

// desktopAccelerator() walks this table in order, so the text names Super, Control, Alt and Shift
// in that sequence whatever the mask. A mask bit with no row here adds nothing to the text.
constexpr std::pair<std::int64_t, std::string_view> modifierNames[] = {
    {cmdKey, "<Super>"},
    {controlKey, "<Control>"},
    {optionKey, "<Alt>"},
    {shiftKey, "<Shift>"},
};

// Tries keysymNames first, then takes from keyName() only the shapes whose display name is also
// the keysym name: a single letter, a digit or a function key.
std::optional<std::string> keysymName(std::int32_t keyCode) {
    for (const auto& [code, name] : keysymNames) {
        if (code == keyCode)
            return std::string(name);
    }
    std::string name = keyName(keyCode);
    // A name that is just the code in decimal counts as no name. Without this test, a one-digit
    // code answered with its own number would pass for a digit key below.
    if (name == std::to_string(keyCode))
        return std::nullopt;
    // The keysym of an unshifted letter is lowercase, so "V" becomes "v"; Shift is expressed by
    // its modifier alone.
    if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z')
        return std::string(1, static_cast<char>(name[0] - 'A' + 'a'));
    const bool digit = name.size() == 1 && name[0] >= '0' && name[0] <= '9';
    // A digit from 1 to 9 must follow the F, so "F5" and "F12" pass; a lone "F" has already
    // returned as a letter.
    const bool functionKey = name.size() > 1 && name[0] == 'F' && name[1] >= '1' && name[1] <= '9';
    if (digit || functionKey)
        return name;
    // Other display names are refused rather than passed on as if they were keysym names.
    return std::nullopt;
}

} // namespace

// The key is resolved before the modifiers, so a key without a name gives nothing at all, not a
// text of bare modifiers. With (9, 768), the mask is 256 + 512, which matches cmdKey and shiftKey,
// and "v" is appended last. A mask of 0 gives the key name alone.
std::optional<std::string> desktopAccelerator(std::int32_t keyCode, std::int64_t modifiers) {
    std::optional<std::string> key = keysymName(keyCode);
    if (!key)
        return std::nullopt;
    std::string text;
    for (const auto& [mask, name] : modifierNames) {
        if (modifiers & mask)
            text += name;
    }
    return text + *key;
}

} // namespace snipwell
