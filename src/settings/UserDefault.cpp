// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/UserDefault.h"

#include "Utils/IntegerParse.h"

#include <cmath>
#include <optional>

namespace snipwell::Preferences {

namespace {

// Reads a stored value of any type as a whole number: wrappedValue picks a conversion by type, and
// whatever converts to nothing gives the default. For doubles, 3.0 gives 3, while 2.5, infinities
// and NaN are refused; -int64Bound is accepted, int64Bound is not.
std::optional<std::int64_t> exactInteger(double value) {
    if (!std::isfinite(value) || std::trunc(value) != value || value < -int64Bound ||
        value >= int64Bound)
        return std::nullopt;
    return static_cast<std::int64_t>(value);
}

// Settings files hand numbers back as text, so a text counts when it spells such a number.
std::optional<std::int64_t> exactInteger(const std::string& text) {
    // Tried before the double, which cannot hold every integer above 2^53: 9007199254740993 would
    // come back as 9007199254740992.
    if (auto integer = parseDecimalInteger(text))
        return integer;
    if (auto number = parseDecimalNumber(text))
        return exactInteger(*number);
    return std::nullopt;
}

// Joins several lambdas into one object, so that std::visit picks the one matching the stored
// type.
template <class... Ts> struct Overloaded : Ts... { using Ts::operator()...; };
template <class... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;

} // namespace

std::int64_t UserDefault<std::int64_t>::wrappedValue(const SettingsStore& settings) const {
    const auto stored = settings.object(key);
    if (!stored)
        return defaultValue;
    // std::visit needs one return type from all the lambdas, so the first two spell out the
    // optional.
    const auto value =
        std::visit(Overloaded{
                       [](bool b) -> std::optional<std::int64_t> { return b ? 1 : 0; },
                       [](std::int64_t i) -> std::optional<std::int64_t> { return i; },
                       [](double d) { return exactInteger(d); },
                       [](const std::string& s) { return exactInteger(s); },
                   },
                   *stored);
    return value.value_or(defaultValue);
}

} // namespace snipwell::Preferences
