#pragma once

#include "platform/SettingsStore.h"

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

// A typed read of one key with a default. The integer read takes the stored value only when
// it is a number that is exactly an integer, and the default otherwise.
template <typename T> struct UserDefault;

template <> struct UserDefault<std::int64_t> {
    std::string key;
    std::int64_t defaultValue = 0;
    std::int64_t wrappedValue(const SettingsStore& settings) const;
};

inline const UserDefault<std::int64_t> maxItemCount{maxItemCountKey, 0};
inline const UserDefault<std::int64_t> maxRetentionDays{maxRetentionDaysKey, 0};

} // namespace snipwell::Preferences
