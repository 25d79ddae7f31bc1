// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/SettingsStore.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace snipwell {

// A copy of some keys of the main thread's settings that other threads may read (the capture
// worker's store reads the retention limits). The copy follows every change of the source while
// the mirror exists. Read-only: writes are ignored.
class SettingsMirror final : public SettingsStore {
public:
    // Created, and destroyed, on the thread that owns `source`, which must outlive the mirror.
    SettingsMirror(SettingsStore& source, std::vector<std::string> keys);
    ~SettingsMirror() override;
    SettingsMirror(const SettingsMirror&) = delete;
    SettingsMirror& operator=(const SettingsMirror&) = delete;

    void registerDefaults(const std::map<std::string, SettingValue>&) override {}
    // From any thread.
    std::optional<SettingValue> object(const std::string& key) const override;
    void setObject(const std::string&, const SettingValue&) override {}

private:
    void copyFromSource();

    SettingsStore& source;
    std::vector<std::string> keys;
    SettingsStore::ObserverId observer;
    mutable std::mutex mutex;
    std::map<std::string, SettingValue> values;
};

} // namespace snipwell
