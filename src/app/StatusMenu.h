// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

class QMenu;
class QString;

namespace snipwell {

struct StatusMenuActions {
    std::function<void()> showHistory;
    std::function<void()> togglePause;
    std::function<void()> clearAll;
    std::function<void()> openPreferences;
    std::function<void()> showAbout;
    std::function<void()> quit;
};

// Fills the tray menu: show history, pause or resume recording and clear all, preferences
// (Ctrl+,), about and quit (Ctrl+Q), with separators between the groups.
void buildStatusMenu(QMenu& menu, StatusMenuActions actions);

// The pause entry says what it would do: "暂停记录" while recording, "继续记录" while paused.
void showRecordingPaused(QMenu& menu, bool paused);
// Names the hotkey beside "显示历史", where a menu shows an entry's shortcut.
void showHotKey(QMenu& menu, const QString& hotKey);

} // namespace snipwell
