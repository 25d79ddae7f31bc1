// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/SettingsStore.h"

#include <map>
#include <memory>
#include <string>

class QSettings;

namespace snipwell {

// The user's settings in an INI file (QSettings), written through at every change so that a
// value survives the program's end however it ends. Registered defaults stay in memory.
// The file hands numbers back as text; the typed reads of SettingsStore turn them into numbers.
class QtSettingsStore final : public SettingsStore {
public:
    // The file and its folders are created with the first write.
    explicit QtSettingsStore(const std::string& filePath);
    ~QtSettingsStore() override;
    QtSettingsStore(const QtSettingsStore&) = delete;
    QtSettingsStore& operator=(const QtSettingsStore&) = delete;

    void registerDefaults(const std::map<std::string, SettingValue>& defaults) override;
    std::optional<SettingValue> object(const std::string& key) const override;
    // Booleans are written as 1 and 0. A file that cannot be written is logged; the value
    // still reads back for the rest of the run.
    void setObject(const std::string& key, const SettingValue& value) override;

    std::string filePath() const;

private:
    std::unique_ptr<QSettings> settings;
    std::map<std::string, SettingValue> registered;
};

} // namespace snipwell
