// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/SettingsMirror.h"

namespace snipwell {

// Keeps a copy of chosen settings behind a mutex: it is rebuilt at construction and at each change
// the source reports, while readers take single values under the same lock.
SettingsMirror::SettingsMirror(SettingsStore& source, std::vector<std::string> keys)
    : source(source), keys(std::move(keys)) {
    copyFromSource();
    observer = source.addObserver([this] { copyFromSource(); });
}

SettingsMirror::~SettingsMirror() {
    source.removeObserver(observer);
}

std::optional<SettingValue> SettingsMirror::object(const std::string& key) const {
    const std::lock_guard lock(mutex);
    const auto found = values.find(key);
    if (found == values.end())
        return std::nullopt;
    return found->second;
}

void SettingsMirror::copyFromSource() {
    std::map<std::string, SettingValue> copy;
    for (const std::string& key : keys) {
        if (auto value = source.object(key))
            copy.emplace(key, *value);
    }
    // The new map is complete before the lock is taken, so readers wait only for the move and
    // never see it half filled.
    const std::lock_guard lock(mutex);
    values = std::move(copy);
}

} // namespace snipwell
