// SPDX-License-Identifier: GPL-3.0-or-later
#include "hotkey/KeyCodes.h"

#include "platform/KeyTable.h"
#include "platform/VirtualKeys.h"

#include <QKeyEvent>

#include <utility>

namespace snipwell {

namespace {

// Qt::Key (US layout) → virtual key code.
constexpr std::pair<int, int> qtKeyToVirtual[] = {
    {Qt::Key_A, VirtualKey::A},
    {Qt::Key_S, VirtualKey::S},
    {Qt::Key_D, VirtualKey::D},
    {Qt::Key_F, VirtualKey::F},
    {Qt::Key_H, VirtualKey::H},
    {Qt::Key_G, VirtualKey::G},
    {Qt::Key_Z, VirtualKey::Z},
    {Qt::Key_X, VirtualKey::X},
    {Qt::Key_C, VirtualKey::C},
    {Qt::Key_V, VirtualKey::V},
    {Qt::Key_B, VirtualKey::B},
    {Qt::Key_Q, VirtualKey::Q},
    {Qt::Key_W, VirtualKey::W},
    {Qt::Key_E, VirtualKey::E},
    {Qt::Key_R, VirtualKey::R},
    {Qt::Key_Y, VirtualKey::Y},
    {Qt::Key_T, VirtualKey::T},
    {Qt::Key_1, VirtualKey::Digit1},
    {Qt::Key_2, VirtualKey::Digit2},
    {Qt::Key_3, VirtualKey::Digit3},
    {Qt::Key_4, VirtualKey::Digit4},
    {Qt::Key_6, VirtualKey::Digit6},
    {Qt::Key_5, VirtualKey::Digit5},
    {Qt::Key_Equal, VirtualKey::Equal},
    {Qt::Key_9, VirtualKey::Digit9},
    {Qt::Key_7, VirtualKey::Digit7},
    {Qt::Key_Minus, VirtualKey::Minus},
    {Qt::Key_8, VirtualKey::Digit8},
    {Qt::Key_0, VirtualKey::Digit0},
    {Qt::Key_BracketRight, VirtualKey::RightBracket},
    {Qt::Key_O, VirtualKey::O},
    {Qt::Key_U, VirtualKey::U},
    {Qt::Key_BracketLeft, VirtualKey::LeftBracket},
    {Qt::Key_I, VirtualKey::I},
    {Qt::Key_P, VirtualKey::P},
    {Qt::Key_Return, VirtualKey::Return},
    {Qt::Key_L, VirtualKey::L},
    {Qt::Key_J, VirtualKey::J},
    {Qt::Key_Apostrophe, VirtualKey::Quote},
    {Qt::Key_K, VirtualKey::K},
    {Qt::Key_Semicolon, VirtualKey::Semicolon},
    {Qt::Key_Backslash, VirtualKey::Backslash},
    {Qt::Key_Comma, VirtualKey::Comma},
    {Qt::Key_Slash, VirtualKey::Slash},
    {Qt::Key_N, VirtualKey::N},
    {Qt::Key_M, VirtualKey::M},
    {Qt::Key_Period, VirtualKey::Period},
    {Qt::Key_Tab, VirtualKey::Tab},
    {Qt::Key_Space, VirtualKey::Space},
    {Qt::Key_QuoteLeft, VirtualKey::Grave},
    {Qt::Key_Backspace, VirtualKey::Delete},
    {Qt::Key_Escape, VirtualKey::Escape},
    {Qt::Key_Meta, VirtualKey::Command},
    {Qt::Key_Shift, VirtualKey::Shift},
    {Qt::Key_CapsLock, VirtualKey::CapsLock},
    {Qt::Key_Alt, VirtualKey::Option},
    {Qt::Key_Control, VirtualKey::Control},
    {Qt::Key_Enter, VirtualKey::KeypadEnter},
    {Qt::Key_F5, VirtualKey::F5},
    {Qt::Key_F6, VirtualKey::F6},
    {Qt::Key_F7, VirtualKey::F7},
    {Qt::Key_F3, VirtualKey::F3},
    {Qt::Key_F8, VirtualKey::F8},
    {Qt::Key_F9, VirtualKey::F9},
    {Qt::Key_F11, VirtualKey::F11},
    {Qt::Key_F10, VirtualKey::F10},
    {Qt::Key_F12, VirtualKey::F12},
    {Qt::Key_F4, VirtualKey::F4},
    {Qt::Key_F2, VirtualKey::F2},
    {Qt::Key_F1, VirtualKey::F1},
    {Qt::Key_F13, VirtualKey::F13},
    {Qt::Key_F14, VirtualKey::F14},
    {Qt::Key_F15, VirtualKey::F15},
    {Qt::Key_F16, VirtualKey::F16},
    {Qt::Key_F17, VirtualKey::F17},
    {Qt::Key_F18, VirtualKey::F18},
    {Qt::Key_F19, VirtualKey::F19},
    {Qt::Key_F20, VirtualKey::F20},
    {Qt::Key_Menu, VirtualKey::ContextualMenu},
    {Qt::Key_Print, VirtualKey::Print},
    {Qt::Key_ScrollLock, VirtualKey::ScrollLock},
    {Qt::Key_Pause, VirtualKey::Pause},
    {Qt::Key_Insert, VirtualKey::Help},
    {Qt::Key_Home, VirtualKey::Home},
    {Qt::Key_End, VirtualKey::End},
    {Qt::Key_PageUp, VirtualKey::PageUp},
    {Qt::Key_PageDown, VirtualKey::PageDown},
    {Qt::Key_Delete, VirtualKey::ForwardDelete},
    {Qt::Key_Left, VirtualKey::LeftArrow},
    {Qt::Key_Right, VirtualKey::RightArrow},
};

} // namespace

// Finds the code by the key's meaning, not its place. The codes stand for positions on a US
// keyboard, so the result fits the pressed key only where the layout agrees: on a German layout
// the key that types Z sits where the US has Y, yet Qt::Key_Z gives the code of Z.
std::optional<int> virtualKeyForQtKey(int qtKey) {
    // The table has no rows for Down and Up; without these two tests both arrows would end at
    // nullopt.
    if (qtKey == Qt::Key_Down)
        return VirtualKey::DownArrow;
    if (qtKey == Qt::Key_Up)
        return VirtualKey::UpArrow;
    // Some names differ between the two sides: Qt::Key_Backspace becomes Delete, Qt::Key_Delete
    // becomes ForwardDelete and Qt::Key_Insert becomes Help. Only the key is compared, not the
    // keypad modifier, so a 5 typed on the keypad comes out as Digit5 here.
    for (const auto& [key, virtualKey] : qtKeyToVirtual) {
        if (key == qtKey)
            return virtualKey;
    }
    // An empty optional, not 0, marks an unlisted key such as Qt::Key_F21, because the Carbon
    // numbering gives 0 to the letter A.
    return std::nullopt;
}

// The scan code goes first because it tells the position whatever the layout. On a French layout
// the key at the US Q position reports Qt::Key_A; its scan code leads to Q, whereas the Qt::Key
// alone would lead to A.
std::optional<int> virtualKeyCode(const QKeyEvent& event) {
    // X11 keycodes start at 8, so 0 can only mean that the event carries none.
    if (const quint32 native = event.nativeScanCode(); native != 0) {
        // Tests whether a code was found, not its value, so a code of 0 is returned as well. A
        // keycode without a match falls through to the Qt::Key instead of giving up.
        if (auto virtualKey = virtualKeyForX11Keycode(native))
            return virtualKey;
    }
    return virtualKeyForQtKey(event.key());
}

} // namespace snipwell
