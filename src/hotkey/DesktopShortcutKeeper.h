// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/DesktopShortcuts.h"
#include "platform/SettingsStore.h"

#include <cstdint>

namespace snipwell {

// The desktop's custom shortcut as the settings ask for it: while the user has turned it on
// ("desktopShortcut"), the desktop runs "snipwell --toggle" on the stored hotkey. It is written
// when turned on, and at start only where it is missing (one there may carry a key the user chose
// in the desktop's settings); rewritten when a hotkey is recorded, and removed when the user
// turns it off. Changes of other keys write nothing.
class DesktopShortcutKeeper final {
public:
    DesktopShortcutKeeper(SettingsStore& settings, DesktopShortcuts& shortcuts);
    ~DesktopShortcutKeeper();
    DesktopShortcutKeeper(const DesktopShortcutKeeper&) = delete;
    DesktopShortcutKeeper& operator=(const DesktopShortcutKeeper&) = delete;

    // The entry for the stored hotkey (the default where none is stored); an empty binding for a
    // key the desktop cannot name.
    static DesktopShortcut shortcutFor(const SettingsStore& settings);

private:
    struct Wanted {
        bool enabled = false;
        std::int64_t keyCode = 0;
        std::int64_t modifiers = 0;
        friend bool operator==(const Wanted&, const Wanted&) = default;
    };

    Wanted read() const;
    void apply(const Wanted& wanted);
    void settingsChanged();

    SettingsStore& settings;
    DesktopShortcuts& shortcuts;
    Wanted lastSeen;
    SettingsStore::ObserverId subscription = 0;
};

} // namespace snipwell
