// SPDX-License-Identifier: GPL-3.0-or-later
#include "fakes/InMemorySettingsStore.h"
#include "settings/Preferences.h"

#include <gtest/gtest.h>

using namespace snipwell;

// Checks how a typed preference turns a stored value of any kind into a 64-bit integer, and which
// default it uses when it cannot. A default registered with the store comes before the one built
// into the preference.
TEST(UserDefault, TakesOnlyNumbersThatAreExactlyIntegers) {
    struct Case {
        const char* name;
        std::optional<SettingValue> stored;
        // The fallback is 7, so an expected 7 means that the stored value was missing or refused.
        std::int64_t value;
    };
    // 2.5 is refused, not cut to 2, and 1e19 lies above the largest 64-bit integer, about 9.22e18.
    // The largest integer as text must not pass through a double, which would round it up out of
    // range.
    const Case cases[] = {
        {"missing", std::nullopt, 7},
        {"integer", std::int64_t{500}, 500},
        {"negative integer", std::int64_t{-1}, -1},
        {"whole double", 3.0, 3},
        {"fractional double", 2.5, 7},
        {"double beyond 64 bits", 1e19, 7},
        {"true", true, 1},
        {"integer text", std::string("500"), 500},
        {"signed integer text", std::string("-20"), -20},
        {"whole number text", std::string("3.0"), 3},
        {"fraction text", std::string("2.5"), 7},
        {"largest integer text", std::string("9223372036854775807"), INT64_MAX},
        {"other text", std::string("ten"), 7},
        {"empty text", std::string(), 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        snipwell::testing::InMemorySettingsStore settings;
        if (c.stored)
            settings.setObject("limit", *c.stored);
        const Preferences::UserDefault<std::int64_t> limit{"limit", 7};
        EXPECT_EQ(limit.wrappedValue(settings), c.value);
    }
}

TEST(UserDefault, ReadsTheRegisteredDefaultWhenNothingIsStored) {
    snipwell::testing::InMemorySettingsStore settings;
    settings.registerDefaults({{Preferences::maxItemCountKey, std::int64_t{42}}});
    EXPECT_EQ(Preferences::maxItemCount.wrappedValue(settings), 42);
    // Nothing was registered for this one, so its own default of 0 applies.
    EXPECT_EQ(Preferences::maxRetentionDays.wrappedValue(settings), 0);
}
