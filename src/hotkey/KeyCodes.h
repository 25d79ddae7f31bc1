// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/KeyTable.h"

#include <optional>

class QKeyEvent;

namespace snipwell {

// A Qt::Key on the US layout, for events that carry no native keycode (offscreen platform).
std::optional<int> virtualKeyForQtKey(int qtKey);

// The virtual key code of a key event: by its X11 keycode where the event carries one,
// otherwise by its Qt::Key; nothing when the key is not in the table.
std::optional<int> virtualKeyCode(const QKeyEvent& event);

} // namespace snipwell
