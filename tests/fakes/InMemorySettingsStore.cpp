// SPDX-License-Identifier: GPL-3.0-or-later
#include "fakes/InMemorySettingsStore.h"

namespace snipwell::testing {

// Looks a key up among the stored values first and the registered defaults second, so a default
// shows only while nothing is stored.
void InMemorySettingsStore::registerDefaults(const std::map<std::string, SettingValue>& defaults) {
    for (const auto& [key, value] : defaults)
        registered[key] = value;
}

std::optional<SettingValue> InMemorySettingsStore::object(const std::string& key) const {
    if (auto it = stored.find(key); it != stored.end())
        return it->second;
    if (auto it = registered.find(key); it != registered.end())
        return it->second;
    return std::nullopt;
}

void InMemorySettingsStore::setObject(const std::string& key, const SettingValue& value) {
    stored[key] = value;
    ++writes;
    // Comes after the value and count are in place, so an observer that reads back finds the new
    // value; storing an equal value notifies too.
    notifyObservers();
}

void InMemorySettingsStore::removeObject(const std::string& key) {
    stored.erase(key);
}

bool InMemorySettingsStore::hasStoredValue(const std::string& key) const {
    return stored.count(key) > 0;
}

} // namespace snipwell::testing
