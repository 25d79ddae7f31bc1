// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/UserDefault.h"

#include <cstdint>
#include <string>

namespace snipwell::Preferences {

// The settings keys.
inline const std::string clipboardPollingInterval = "clipboardPollingInterval";
inline const std::string maxItemCountKey = "maxItemCount";
inline const std::string maxRetentionDaysKey = "maxRetentionDays";
inline const std::string hotkeyKeyCode = "hotkeyKeyCode";
inline const std::string hotkeyModifiers = "hotkeyModifiers";
inline const std::string historyWindowOpenCount = "snipwellHistoryWindowOpenCount";
inline const std::string lastUpdateCheckAt = "snipwellLastUpdateCheckAt";
inline const std::string ignoredUpdateVersion = "snipwellIgnoredUpdateVersion";
// 1 while recording is paused (changes are consumed, nothing is recorded); survives a restart.
inline const std::string recordingPaused = "recordingPaused";
// The applications whose copies are not recorded: one name or window class per line.
inline const std::string excludedApplications = "excludedApplications";
// 1 when a pick is pasted into the window that was active before the strip showed.
inline const std::string pasteAfterPick = "pasteAfterPick";
// The key that paste sends: "shift+insert" (also when unset or unknown) or "ctrl+v".
inline const std::string pasteKey = "pasteKey";
// 1 while the mouse selection (X11's PRIMARY) is recorded too, once it stops changing; off (0)
// by default.
inline const std::string recordPrimarySelection = "recordPrimarySelection";
// 0 when the text in copied images is not read; on (1) by default where the reader is installed.
inline const std::string readTextInImages = "readTextInImages";
// The folder this machine's history is synced through (empty or unset: no sync); the key and
// device id are kept beside the settings (sync/SyncPaths.h).
inline const std::string syncFolder = "syncFolder";
// The name the other devices see of this one; the host's name when unset.
inline const std::string syncDeviceName = "syncDeviceName";
// 1 when file lists are synced as text too (their paths name this machine's files); off (0) by
// default.
inline const std::string syncFileLists = "syncFileLists";
// 1 once the user asked for a custom shortcut of the desktop (GNOME's) that runs
// "snipwell --toggle" on the hotkey; 0 or unset: none is written, and turning it off removes it.
inline const std::string desktopShortcut = "desktopShortcut";
// "system", "zh" or "en" (LanguageChoice); read once at start.
inline const std::string language = "language";

// Seconds between two looks at the clipboard while nothing is stored.
inline constexpr double defaultClipboardPollingInterval = 0.5;

inline const UserDefault<std::int64_t> maxItemCount{maxItemCountKey, 0};
inline const UserDefault<std::int64_t> maxRetentionDays{maxRetentionDaysKey, 0};

} // namespace snipwell::Preferences
