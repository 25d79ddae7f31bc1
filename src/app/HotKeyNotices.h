// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace snipwell {

class TrayNotifier;

// Tells the user through the tray, once in a run, that another program holds the hotkey; the
// preferences' hotkey row says so for as long as it holds.
class HotKeyNotices final {
public:
    // `notifier` must outlive this object.
    explicit HotKeyNotices(TrayNotifier& notifier) : notifier(notifier) {}

    // `combination` as the desktop names it ("Super+Shift+V").
    void hotKeyTaken(const std::string& combination);

private:
    TrayNotifier& notifier;
    bool told = false;
};

} // namespace snipwell
