// SPDX-License-Identifier: GPL-3.0-or-later
#include "hotkey/HotkeySettingsObserver.h"

#include "settings/Preferences.h"

namespace snipwell {

// Narrows general settings notifications down to changes of the hotkey pair. The constructor reads
// the pair as a baseline; settingsChanged() compares each new reading with it and passes a changed
// pair on with defaults filled in. The settings store must outlive the observer, whose destructor
// unsubscribes.
HotkeySettingsObserver::HotkeySettingsObserver(SettingsStore& settings, Reregister reregister)
    : settings(settings), reregister(std::move(reregister)), lastSeen(read()) {
    subscription = settings.addObserver([this] { settingsChanged(); });
}

HotkeySettingsObserver::~HotkeySettingsObserver() {
    settings.removeObserver(subscription);
}

HotkeySettingsObserver::StoredPair HotkeySettingsObserver::read() const {
    return {settings.integer(Preferences::hotkeyKeyCode),
            settings.integer(Preferences::hotkeyModifiers)};
}

void HotkeySettingsObserver::settingsChanged() {
    const StoredPair current = read();
    if (current == lastSeen)
        return;
    // Stored before the callback, so that a settings write made inside it is compared with the new
    // pair.
    lastSeen = current;
    if (reregister)
        reregister({defaultedKeyCode(current.keyCode), defaultedModifiers(current.modifiers)});
}

} // namespace snipwell
