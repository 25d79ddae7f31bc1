#pragma once

#include <functional>

class QMenu;

namespace snipwell {

struct StatusMenuActions {
    std::function<void()> showHistory;
    std::function<void()> clearAll;
    std::function<void()> openPreferences;
    std::function<void()> showAbout;
    std::function<void()> quit;
};

// Fills the tray menu: show history, clear all, preferences (Ctrl+,), about and quit (Ctrl+Q),
// with separators between the groups.
void buildStatusMenu(QMenu& menu, StatusMenuActions actions);

} // namespace snipwell
