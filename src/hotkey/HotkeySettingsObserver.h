// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "hotkey/HotKeyCombination.h"
#include "platform/SettingsStore.h"

#include <cstdint>
#include <functional>

namespace snipwell {

// Follows the two stored hotkey values: on every settings change it re-reads them and, only
// when either differs from the pair it saw last, asks for a re-registration with each 0
// replaced by its default. Changes of other keys, and writes of the values already stored,
// re-register nothing.
class HotkeySettingsObserver final {
public:
    using Reregister = std::function<void(HotKeyCombination)>;

    HotkeySettingsObserver(SettingsStore& settings, Reregister reregister);
    ~HotkeySettingsObserver();
    HotkeySettingsObserver(const HotkeySettingsObserver&) = delete;
    HotkeySettingsObserver& operator=(const HotkeySettingsObserver&) = delete;

private:
    struct StoredPair {
        std::int64_t keyCode = 0;
        std::int64_t modifiers = 0;
        friend bool operator==(const StoredPair&, const StoredPair&) = default;
    };

    StoredPair read() const;
    void settingsChanged();

    SettingsStore& settings;
    Reregister reregister;
    StoredPair lastSeen;
    SettingsStore::ObserverId subscription = 0;
};

} // namespace snipwell
