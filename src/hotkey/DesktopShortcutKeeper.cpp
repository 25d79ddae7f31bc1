// SPDX-License-Identifier: GPL-3.0-or-later
#include "hotkey/DesktopShortcutKeeper.h"

#include "Utils/Log.h"
#include "hotkey/DesktopAccelerator.h"
#include "hotkey/HotKeyCombination.h"
#include "settings/Preferences.h"

namespace snipwell {

namespace {

// Keeps one custom shortcut of the desktop in line with the stored settings. The constructor takes
// a snapshot of the switch and the hotkey, writes the entry if it is wanted but not listed, and
// then subscribes. Later notifications reach settingsChanged(), which compares with the snapshot
// and hands real differences to apply(), where the entry is written or removed. The settings store
// must outlive the keeper, whose destructor unsubscribes from it.
constexpr Log shortcutLog("DesktopShortcut");
constexpr const char* shortcutName = "Snipwell";
constexpr const char* toggleCommand = "snipwell --toggle";

} // namespace

DesktopShortcutKeeper::DesktopShortcutKeeper(SettingsStore& settings, DesktopShortcuts& shortcuts)
    : settings(settings), shortcuts(shortcuts), lastSeen(read()) {
    // An entry there already is the one a start before wrote, maybe with a key the user has
    // chosen since in the desktop's settings: it is left as it is.
    if (lastSeen.enabled && shortcuts.isListed())
        shortcutLog.info("The desktop's custom shortcut is there already; it is left as it is");
    else if (lastSeen.enabled)
        apply(lastSeen);
    subscription = settings.addObserver([this] { settingsChanged(); });
}

DesktopShortcutKeeper::~DesktopShortcutKeeper() {
    settings.removeObserver(subscription);
}

DesktopShortcut DesktopShortcutKeeper::shortcutFor(const SettingsStore& settings) {
    const auto keyCode =
        static_cast<std::int32_t>(defaultedKeyCode(settings.integer(Preferences::hotkeyKeyCode)));
    const std::uint32_t modifiers =
        defaultedModifiers(settings.integer(Preferences::hotkeyModifiers));
    return {shortcutName, toggleCommand,
            desktopAccelerator(keyCode, modifiers).value_or(std::string())};
}

// Returns the raw values, before defaults, so a hotkey going from 0 to the explicit default counts
// as a change.
DesktopShortcutKeeper::Wanted DesktopShortcutKeeper::read() const {
    return {settings.integer(Preferences::desktopShortcut) != 0,
            settings.integer(Preferences::hotkeyKeyCode),
            settings.integer(Preferences::hotkeyModifiers)};
}

void DesktopShortcutKeeper::settingsChanged() {
    const Wanted current = read();
    if (current == lastSeen)
        return;
    // Saved before the snapshot is overwritten: turning the switch off must still reach apply() to
    // remove the entry, while a hotkey change with the switch off throughout must not.
    const bool wasEnabled = lastSeen.enabled;
    lastSeen = current;
    if (current.enabled || wasEnabled)
        apply(current);
}

void DesktopShortcutKeeper::apply(const Wanted& wanted) {
    if (!wanted.enabled) {
        if (shortcuts.remove())
            shortcutLog.info("Removed the desktop's custom shortcut");
        else
            shortcutLog.error("Could not remove the desktop's custom shortcut");
        return;
    }
    // Built from the settings, not from `wanted`, whose codes are raw and may be 0; shortcutFor()
    // fills in the defaults.
    const DesktopShortcut shortcut = shortcutFor(settings);
    // A key the desktop cannot name would bind nothing, or everything: the entry is left out.
    if (shortcut.binding.empty()) {
        // Otherwise an entry written for an earlier key would stay bound to it.
        shortcuts.remove();
        shortcutLog.info("The desktop cannot bind " + storedHotKeyText(settings) +
                         "; its custom shortcut is removed");
        return;
    }
    if (shortcuts.put(shortcut))
        shortcutLog.info("The desktop's custom shortcut runs \"" + shortcut.command + "\" on " +
                         shortcut.binding);
    else
        shortcutLog.error("Could not write the desktop's custom shortcut");
}

} // namespace snipwell
