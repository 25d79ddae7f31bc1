// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SettingsStore.h"

#include "Utils/IntegerParse.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <utility>

namespace snipwell {

namespace {

// Joins the call operators of several lambdas into one object, so that std::visit picks the lambda
// by the type the variant holds.
template <class... Ts> struct Overloaded : Ts... { using Ts::operator()...; };
template <class... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;

std::string numberText(double value) {
    char buffer[64];
    // Gives the shortest text that reads back as the same double, whatever the locale: 0.1 becomes
    // "0.1" and 2.0 becomes "2".
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (error != std::errc())
        return {};
    return std::string(buffer, end);
}

} // namespace

std::int64_t SettingsStore::integer(const std::string& key) const {
    const auto value = object(key);
    if (!value)
        return 0;
    return std::visit(Overloaded{
                          [](bool b) -> std::int64_t { return b ? 1 : 0; },
                          [](std::int64_t i) { return i; },
                          [](double d) { return saturatedInteger(d); },
                          [](const std::string& s) -> std::int64_t {
                              if (auto integer = parseDecimalInteger(s))
                                  return *integer;
                              return saturatedInteger(parseDecimalNumber(s).value_or(0));
                          },
                      },
                      *value);
}

double SettingsStore::doubleValue(const std::string& key) const {
    const auto value = object(key);
    if (!value)
        return 0;
    return std::visit(Overloaded{
                          [](bool b) { return b ? 1.0 : 0.0; },
                          [](std::int64_t i) { return static_cast<double>(i); },
                          [](double d) { return d; },
                          [](const std::string& s) { return parseDecimalNumber(s).value_or(0); },
                      },
                      *value);
}

std::optional<std::string> SettingsStore::string(const std::string& key) const {
    const auto value = object(key);
    if (!value)
        return std::nullopt;
    return std::visit(Overloaded{
                          [](bool b) -> std::string { return b ? "1" : "0"; },
                          [](std::int64_t i) { return std::to_string(i); },
                          [](double d) { return numberText(d); },
                          [](const std::string& s) { return s; },
                      },
                      *value);
}

SettingsStore::ObserverId SettingsStore::addObserver(Observer observer) {
    // Ids only count up, so a removed id does not match a later observer.
    const ObserverId id = nextObserverId++;
    observers.emplace_back(id, std::move(observer));
    return id;
}

void SettingsStore::removeObserver(ObserverId id) {
    std::erase_if(observers, [id](const auto& entry) { return entry.first == id; });
}

void SettingsStore::setObjects(const std::vector<std::pair<std::string, SettingValue>>& values) {
    const bool outermost = !holdingNotifications;
    holdingNotifications = true;
    for (const auto& [key, value] : values)
        setObject(key, value);
    if (!outermost)
        return;
    holdingNotifications = false;
    if (std::exchange(notificationHeld, false))
        notifyObservers();
}

void SettingsStore::notifyObservers() {
    if (holdingNotifications) {
        notificationHeld = true;
        return;
    }
    // A copy, so that an observer may add or remove observers (itself included) while it runs.
    const auto snapshot = observers;
    for (const auto& [id, observer] : snapshot) {
        const bool stillRegistered = std::any_of(
            observers.begin(), observers.end(), [id = id](const auto& e) { return e.first == id; });
        if (stillRegistered && observer)
            observer();
    }
}

} // namespace snipwell
