// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/SettingsStore.h"

#include <map>
#include <string>

namespace snipwell::testing {

// A settings store held in memory: registered defaults and stored values apart, one
// notification after each write, and a count of writes for tests to check.
class InMemorySettingsStore final : public SettingsStore {
public:
    void registerDefaults(const std::map<std::string, SettingValue>& defaults) override;
    std::optional<SettingValue> object(const std::string& key) const override;
    void setObject(const std::string& key, const SettingValue& value) override;

    // Forgets a stored value (the registered default shows again); no notification.
    void removeObject(const std::string& key);
    bool hasStoredValue(const std::string& key) const;
    int writeCount() const { return writes; }

private:
    std::map<std::string, SettingValue> registered;
    std::map<std::string, SettingValue> stored;
    int writes = 0;
};

} // namespace snipwell::testing
