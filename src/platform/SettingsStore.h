// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace snipwell {

using SettingValue = std::variant<bool, std::int64_t, double, std::string>;

// The user's persistent key-value settings. A key without a stored value reads as its
// registered default; registered defaults live in memory and are never written. After every
// write made by this process the observers are told, synchronously and without detail, so each
// observer re-reads the keys it follows.
class SettingsStore {
public:
    using Observer = std::function<void()>;
    using ObserverId = std::uint64_t;

    virtual ~SettingsStore() = default;

    virtual void registerDefaults(const std::map<std::string, SettingValue>& defaults) = 0;
    // The stored value, else the registered default, else nothing.
    virtual std::optional<SettingValue> object(const std::string& key) const = 0;
    // Stores the value and then notifies the observers.
    virtual void setObject(const std::string& key, const SettingValue& value) = 0;

    // Typed reads: a missing key reads 0; a stored text that is not a number reads 0.
    std::int64_t integer(const std::string& key) const;
    double doubleValue(const std::string& key) const;
    std::optional<std::string> string(const std::string& key) const;

    void setInteger(const std::string& key, std::int64_t value) { setObject(key, value); }
    void setDouble(const std::string& key, double value) { setObject(key, value); }
    void setString(const std::string& key, const std::string& value) { setObject(key, value); }
    // Stores each value as setObject does, then notifies the observers once: values that
    // belong together (a hotkey's key and modifiers) are never seen half written.
    void setObjects(const std::vector<std::pair<std::string, SettingValue>>& values);

    ObserverId addObserver(Observer observer);
    // Safe to call from inside a notification; a removed observer is never called again.
    void removeObserver(ObserverId id);

protected:
    void notifyObservers();

private:
    std::vector<std::pair<ObserverId, Observer>> observers;
    ObserverId nextObserverId = 1;
    // Inside setObjects: the writes' notifications wait for its end.
    bool holdingNotifications = false;
    bool notificationHeld = false;
};

} // namespace snipwell
