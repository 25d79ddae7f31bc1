#pragma once

#include "platform/Clock.h"
#include "platform/SettingsStore.h"

#include <map>
#include <optional>
#include <string>

namespace snipwell::bench {

// Settings kept in memory, so that a benchmark never touches the user's file.
class BenchSettings final : public SettingsStore {
public:
    void registerDefaults(const std::map<std::string, SettingValue>&) override {}
    std::optional<SettingValue> object(const std::string& key) const override {
        auto it = values.find(key);
        return it == values.end() ? std::nullopt : std::optional(it->second);
    }
    void setObject(const std::string& key, const SettingValue& value) override {
        values[key] = value;
        notifyObservers();
    }

private:
    std::map<std::string, SettingValue> values;
};

// Every reading is one second later, so that each capture is the newest.
class TickingClock final : public Clock {
public:
    double now() const override { return seconds += 1; }
    mutable double seconds = 1'800'000'000;
};

} // namespace snipwell::bench
