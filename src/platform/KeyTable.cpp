// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/KeyTable.h"

#include "platform/VirtualKeys.h"

#include <utility>

namespace snipwell {

namespace {

// Virtual key code → Linux evdev code (the key in the same place on the keyboard).
constexpr std::pair<int, unsigned> virtualToEvdev[] = {
    {VirtualKey::A, 30},
    {VirtualKey::S, 31},
    {VirtualKey::D, 32},
    {VirtualKey::F, 33},
    {VirtualKey::H, 35},
    {VirtualKey::G, 34},
    {VirtualKey::Z, 44},
    {VirtualKey::X, 45},
    {VirtualKey::C, 46},
    {VirtualKey::V, 47},
    {VirtualKey::IsoSection, 86},
    {VirtualKey::B, 48},
    {VirtualKey::Q, 16},
    {VirtualKey::W, 17},
    {VirtualKey::E, 18},
    {VirtualKey::R, 19},
    {VirtualKey::Y, 21},
    {VirtualKey::T, 20},
    {VirtualKey::Digit1, 2},
    {VirtualKey::Digit2, 3},
    {VirtualKey::Digit3, 4},
    {VirtualKey::Digit4, 5},
    {VirtualKey::Digit6, 7},
    {VirtualKey::Digit5, 6},
    {VirtualKey::Equal, 13},
    {VirtualKey::Digit9, 10},
    {VirtualKey::Digit7, 8},
    {VirtualKey::Minus, 12},
    {VirtualKey::Digit8, 9},
    {VirtualKey::Digit0, 11},
    {VirtualKey::RightBracket, 27},
    {VirtualKey::O, 24},
    {VirtualKey::U, 22},
    {VirtualKey::LeftBracket, 26},
    {VirtualKey::I, 23},
    {VirtualKey::P, 25},
    {VirtualKey::Return, 28},
    {VirtualKey::L, 38},
    {VirtualKey::J, 36},
    {VirtualKey::Quote, 40},
    {VirtualKey::K, 37},
    {VirtualKey::Semicolon, 39},
    {VirtualKey::Backslash, 43},
    {VirtualKey::Comma, 51},
    {VirtualKey::Slash, 53},
    {VirtualKey::N, 49},
    {VirtualKey::M, 50},
    {VirtualKey::Period, 52},
    {VirtualKey::Tab, 15},
    {VirtualKey::Space, 57},
    {VirtualKey::Grave, 41},
    {VirtualKey::Delete, 14},
    {VirtualKey::Escape, 1},
    {VirtualKey::RightCommand, 126},
    {VirtualKey::Command, 125},
    {VirtualKey::Shift, 42},
    {VirtualKey::CapsLock, 58},
    {VirtualKey::Option, 56},
    {VirtualKey::Control, 29},
    {VirtualKey::RightShift, 54},
    {VirtualKey::RightOption, 100},
    {VirtualKey::RightControl, 97},
    {VirtualKey::KeypadDecimal, 83},
    {VirtualKey::KeypadMultiply, 55},
    {VirtualKey::KeypadPlus, 78},
    {VirtualKey::KeypadClear, 69},
    {VirtualKey::KeypadDivide, 98},
    {VirtualKey::KeypadEnter, 96},
    {VirtualKey::KeypadMinus, 74},
    {VirtualKey::KeypadEquals, 117},
    {VirtualKey::Keypad0, 82},
    {VirtualKey::Keypad1, 79},
    {VirtualKey::Keypad2, 80},
    {VirtualKey::Keypad3, 81},
    {VirtualKey::Keypad4, 75},
    {VirtualKey::Keypad5, 76},
    {VirtualKey::Keypad6, 77},
    {VirtualKey::Keypad7, 71},
    {VirtualKey::Keypad8, 72},
    {VirtualKey::Keypad9, 73},
    {VirtualKey::F5, 63},
    {VirtualKey::F6, 64},
    {VirtualKey::F7, 65},
    {VirtualKey::F3, 61},
    {VirtualKey::F8, 66},
    {VirtualKey::F9, 67},
    {VirtualKey::F11, 87},
    {VirtualKey::F10, 68},
    {VirtualKey::F12, 88},
    {VirtualKey::Help, 110},
    {VirtualKey::Home, 102},
    {VirtualKey::PageUp, 104},
    {VirtualKey::ForwardDelete, 111},
    {VirtualKey::F4, 62},
    {VirtualKey::End, 107},
    {VirtualKey::F2, 60},
    {VirtualKey::PageDown, 109},
    {VirtualKey::F1, 59},
    {VirtualKey::LeftArrow, 105},
    {VirtualKey::RightArrow, 106},
    {VirtualKey::DownArrow, 108},
    {VirtualKey::UpArrow, 103},
    {VirtualKey::F13, 183},
    {VirtualKey::F14, 184},
    {VirtualKey::F15, 185},
    {VirtualKey::F16, 186},
    {VirtualKey::F17, 187},
    {VirtualKey::F18, 188},
    {VirtualKey::F19, 189},
    {VirtualKey::F20, 190},
    {VirtualKey::ContextualMenu, 127},
};

// Far enough to hold every evdev key code X11 can carry (keycodes up to 255).
constexpr unsigned largestEvdevCode = 255 - 8;

// X11 keycodes start at 8, so evdev code 16 (Q) is keycode 24.
constexpr unsigned evdevToX11Offset = 8;

} // namespace

// Looks for a row first and falls back to a code built on linuxOnlyBase. Keycode 38 is evdev 30
// and gives VirtualKey::A; keycode 120 is evdev 112, which has no row, and gives linuxOnlyBase +
// 112.
std::optional<int> virtualKeyForX11Keycode(unsigned x11Keycode) {
    for (const auto& [virtualKey, evdev] : virtualToEvdev) {
        if (evdev + evdevToX11Offset == x11Keycode)
            return virtualKey;
    }
    // The lower bound must be tested first: the subtraction is unsigned and would wrap around to a
    // huge number for keycodes below 8. Keycodes 8 to 255 pass.
    if (x11Keycode < evdevToX11Offset || x11Keycode - evdevToX11Offset > largestEvdevCode)
        return std::nullopt;
    return VirtualKey::linuxOnlyBase + static_cast<int>(x11Keycode - evdevToX11Offset);
}

// The reverse of virtualKeyForX11Keycode(): gives a keycode only for virtual keys which that
// function can return, and nothing for others.
std::optional<unsigned> x11KeycodeForVirtualKey(int virtualKey) {
    for (const auto& [candidate, evdev] : virtualToEvdev) {
        if (candidate == virtualKey)
            return evdev + evdevToX11Offset;
    }
    // Signed on purpose, so that a code below the base turns negative and is rejected. Codes in
    // the table never get this far.
    const int evdev = virtualKey - VirtualKey::linuxOnlyBase;
    if (evdev < 0 || evdev > static_cast<int>(largestEvdevCode))
        return std::nullopt;
    // A key of the table above keeps its one code.
    if (virtualKeyForX11Keycode(static_cast<unsigned>(evdev) + evdevToX11Offset) != virtualKey)
        return std::nullopt;
    // Reached only when the round trip agrees. linuxOnlyBase + 112 becomes keycode 120, which
    // leads back to the same code; linuxOnlyBase + 30 becomes keycode 38, which belongs to
    // VirtualKey::A, and was turned away above.
    return static_cast<unsigned>(evdev) + evdevToX11Offset;
}

} // namespace snipwell
