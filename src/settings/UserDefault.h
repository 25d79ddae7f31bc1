// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/SettingsStore.h"

#include <cstdint>
#include <string>

namespace snipwell::Preferences {

// A typed read of one key with a default. The integer read takes the stored value only when
// it is a number that is exactly an integer, and the default otherwise.
template <typename T> struct UserDefault;

template <> struct UserDefault<std::int64_t> {
    std::string key;
    std::int64_t defaultValue = 0;
    std::int64_t wrappedValue(const SettingsStore& settings) const;
};

} // namespace snipwell::Preferences
