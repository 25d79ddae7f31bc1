#pragma once

#include <optional>

class QKeyEvent;

namespace snipwell {

// Key codes are kept in the positional virtual key numbering (9 is the key where V sits on a
// US layout, 36 Return, 53 Escape). X11 keycodes are positional as well (evdev code + 8), so
// one table translates between the two in both directions.
std::optional<int> virtualKeyForX11Keycode(unsigned x11Keycode);
std::optional<unsigned> x11KeycodeForVirtualKey(int virtualKey);

// A Qt::Key on the US layout, for events that carry no native keycode (offscreen platform).
std::optional<int> virtualKeyForQtKey(int qtKey);

// The virtual key code of a key event: by its X11 keycode where the event carries one,
// otherwise by its Qt::Key; nothing when the key is not in the table.
std::optional<int> virtualKeyCode(const QKeyEvent& event);

} // namespace snipwell
