// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWindow;

namespace snipwell {

// Asks the window manager to treat a window as a floating accessory panel.
class WindowHints {
public:
    virtual ~WindowHints() = default;
    // Shows the window on every virtual desktop and keeps it out of taskbars and pagers.
    // Does nothing on platforms without such a notion.
    virtual void placeOnAllDesktops(QWindow& window) = 0;
};

} // namespace snipwell
