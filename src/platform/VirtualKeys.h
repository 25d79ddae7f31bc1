// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace snipwell {

// The positional virtual key numbering that key codes are stored and exchanged in: a code names
// a place on the keyboard (A is where A sits on a US layout), not a character.
namespace VirtualKey {
inline constexpr int A = 0;
inline constexpr int S = 1;
inline constexpr int D = 2;
inline constexpr int F = 3;
inline constexpr int H = 4;
inline constexpr int G = 5;
inline constexpr int Z = 6;
inline constexpr int X = 7;
inline constexpr int C = 8;
inline constexpr int V = 9;
inline constexpr int IsoSection = 10;
inline constexpr int B = 11;
inline constexpr int Q = 12;
inline constexpr int W = 13;
inline constexpr int E = 14;
inline constexpr int R = 15;
inline constexpr int Y = 16;
inline constexpr int T = 17;
inline constexpr int Digit1 = 18;
inline constexpr int Digit2 = 19;
inline constexpr int Digit3 = 20;
inline constexpr int Digit4 = 21;
inline constexpr int Digit6 = 22;
inline constexpr int Digit5 = 23;
inline constexpr int Equal = 24;
inline constexpr int Digit9 = 25;
inline constexpr int Digit7 = 26;
inline constexpr int Minus = 27;
inline constexpr int Digit8 = 28;
inline constexpr int Digit0 = 29;
inline constexpr int RightBracket = 30;
inline constexpr int O = 31;
inline constexpr int U = 32;
inline constexpr int LeftBracket = 33;
inline constexpr int I = 34;
inline constexpr int P = 35;
inline constexpr int Return = 36;
inline constexpr int L = 37;
inline constexpr int J = 38;
inline constexpr int Quote = 39;
inline constexpr int K = 40;
inline constexpr int Semicolon = 41;
inline constexpr int Backslash = 42;
inline constexpr int Comma = 43;
inline constexpr int Slash = 44;
inline constexpr int N = 45;
inline constexpr int M = 46;
inline constexpr int Period = 47;
inline constexpr int Tab = 48;
inline constexpr int Space = 49;
inline constexpr int Grave = 50;
inline constexpr int Delete = 51;
inline constexpr int Escape = 53;
inline constexpr int RightCommand = 54;
inline constexpr int Command = 55;
inline constexpr int Shift = 56;
inline constexpr int CapsLock = 57;
inline constexpr int Option = 58;
inline constexpr int Control = 59;
inline constexpr int RightShift = 60;
inline constexpr int RightOption = 61;
inline constexpr int RightControl = 62;
inline constexpr int Function = 63;
inline constexpr int KeypadDecimal = 65;
inline constexpr int KeypadMultiply = 67;
inline constexpr int KeypadPlus = 69;
inline constexpr int KeypadClear = 71;
inline constexpr int KeypadDivide = 75;
inline constexpr int KeypadEnter = 76;
inline constexpr int KeypadMinus = 78;
inline constexpr int KeypadEquals = 81;
inline constexpr int Keypad0 = 82;
inline constexpr int Keypad1 = 83;
inline constexpr int Keypad2 = 84;
inline constexpr int Keypad3 = 85;
inline constexpr int Keypad4 = 86;
inline constexpr int Keypad5 = 87;
inline constexpr int Keypad6 = 88;
inline constexpr int Keypad7 = 89;
inline constexpr int Keypad8 = 91;
inline constexpr int Keypad9 = 92;
inline constexpr int F5 = 96;
inline constexpr int F6 = 97;
inline constexpr int F7 = 98;
inline constexpr int F3 = 99;
inline constexpr int F8 = 100;
inline constexpr int F9 = 101;
inline constexpr int F11 = 103;
inline constexpr int F10 = 109;
inline constexpr int F12 = 111;
inline constexpr int Help = 114;
inline constexpr int Home = 115;
inline constexpr int PageUp = 116;
inline constexpr int ForwardDelete = 117;
inline constexpr int F4 = 118;
inline constexpr int End = 119;
inline constexpr int F2 = 120;
inline constexpr int PageDown = 121;
inline constexpr int F1 = 122;
inline constexpr int LeftArrow = 123;
inline constexpr int RightArrow = 124;
inline constexpr int DownArrow = 125;
inline constexpr int UpArrow = 126;
inline constexpr int F13 = 105;
inline constexpr int F14 = 107;
inline constexpr int F15 = 113;
inline constexpr int F16 = 106;
inline constexpr int F17 = 64;
inline constexpr int F18 = 79;
inline constexpr int F19 = 80;
inline constexpr int F20 = 90;
inline constexpr int ContextualMenu = 110;

// Keys of a PC keyboard that the numbering above has no code for take the code
// linuxOnlyBase + their Linux evdev code; any X11 key can so be recorded and grabbed.
inline constexpr int linuxOnlyBase = 256;
inline constexpr int Print = linuxOnlyBase + 99;
inline constexpr int ScrollLock = linuxOnlyBase + 70;
inline constexpr int Pause = linuxOnlyBase + 119;
} // namespace VirtualKey

// Carbon modifier mask bits: the stored form of the hotkey's modifiers, and the form the
// hot-key service takes them in.
inline constexpr std::int64_t cmdKey = 0x100;
inline constexpr std::int64_t shiftKey = 0x200;
inline constexpr std::int64_t optionKey = 0x800;
inline constexpr std::int64_t controlKey = 0x1000;

// Super+Shift+V: the key where V sits, with Command (Super) and Shift.
inline constexpr std::int64_t defaultHotKeyCode = VirtualKey::V;
inline constexpr std::int64_t defaultHotKeyModifiers = cmdKey | shiftKey;

} // namespace snipwell
