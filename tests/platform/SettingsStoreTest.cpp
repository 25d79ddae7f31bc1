// SPDX-License-Identifier: GPL-3.0-or-later
#include "fakes/InMemorySettingsStore.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using snipwell::SettingValue;
using snipwell::testing::InMemorySettingsStore;

namespace {

// Checks the behaviour of a settings store through its in-memory version. Values of several types
// can be read back as an integer, a double or a string, with registered defaults behind the stored
// values. Observers are told after a write, and may themselves write, or add and remove observers,
// while being told. A row of this table gives one stored value and what the three typed reads must
// return for it.
struct ReadCase {
    const char* name;
    std::optional<SettingValue> stored;
    std::int64_t integer;
    double doubleValue;
    std::optional<std::string> string;
};

} // namespace

TEST(SettingsStore, TypedReadsFollowTheReadRules) {
    // Text counts as a number only if all of it is one, so "12px", " 5" and "inf" read as 0. 1e300
    // is clamped because converting it directly to an integer is undefined. 9007199254740993 is
    // 2^53 + 1, which a double cannot hold, so the integer read must not go through a double; the
    // double read gives the neighbour ending in 992.
    const ReadCase cases[] = {
        {"missing", std::nullopt, 0, 0.0, std::nullopt},
        {"integer", std::int64_t{500}, 500, 500.0, "500"},
        {"negative integer", std::int64_t{-3}, -3, -3.0, "-3"},
        {"double truncates toward zero", 2.9, 2, 2.9, "2.9"},
        {"negative double truncates toward zero", -2.9, -2, -2.9, "-2.9"},
        {"huge double saturates", 1e300, std::numeric_limits<std::int64_t>::max(), 1e300, "1e+300"},
        {"true", true, 1, 1.0, "1"},
        {"false", false, 0, 0.0, "0"},
        {"text holding an integer", std::string("500"), 500, 500.0, "500"},
        {"text holding a signed integer", std::string("+12"), 12, 12.0, "+12"},
        {"text holding a fraction", std::string("2.5"), 2, 2.5, "2.5"},
        {"text holding a negative fraction", std::string("-0.5"), 0, -0.5, "-0.5"},
        {"text holding an exponent", std::string("1e3"), 1000, 1000.0, "1e3"},
        {"text that is not a number", std::string("abc"), 0, 0.0, "abc"},
        {"text with a trailing letter", std::string("12px"), 0, 0.0, "12px"},
        {"text with spaces", std::string(" 5"), 0, 0.0, " 5"},
        {"text naming infinity", std::string("inf"), 0, 0.0, "inf"},
        {"empty text", std::string(), 0, 0.0, ""},
        {"large integer text keeps every digit", std::string("9007199254740993"), 9007199254740993,
         9007199254740992.0, "9007199254740993"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InMemorySettingsStore settings;
        // The missing case writes nothing, so it reads a key that does not exist.
        if (c.stored)
            settings.setObject("key", *c.stored);
        EXPECT_EQ(settings.integer("key"), c.integer);
        EXPECT_DOUBLE_EQ(settings.doubleValue("key"), c.doubleValue);
        // A missing value and an empty text differ only here: the first gives no string, the
        // second an empty one.
        EXPECT_EQ(settings.string("key"), c.string);
    }
}

// A default answers reads without counting as stored and without telling observers. Registering it
// again after a write leaves the written 2.0 in place.
TEST(SettingsStore, RegisteredDefaultsAreReadButNeverWritten) {
    InMemorySettingsStore settings;
    int notifications = 0;
    settings.addObserver([&] { ++notifications; });
    settings.registerDefaults({{"clipboardPollingInterval", 0.5}, {"count", std::int64_t{0}}});
    EXPECT_DOUBLE_EQ(settings.doubleValue("clipboardPollingInterval"), 0.5);
    EXPECT_FALSE(settings.hasStoredValue("clipboardPollingInterval"));
    EXPECT_EQ(notifications, 0);

    settings.setDouble("clipboardPollingInterval", 2.0);
    settings.registerDefaults({{"clipboardPollingInterval", 0.5}});
    EXPECT_DOUBLE_EQ(settings.doubleValue("clipboardPollingInterval"), 2.0);
}

// Observers are called in the order they were added, after the value is in place, so the first
// already reads 1. Writing "s" tells both again, with "n" unchanged.
TEST(SettingsStore, EveryWriteNotifiesEachObserverOnce) {
    InMemorySettingsStore settings;
    std::vector<std::string> seen;
    settings.addObserver([&] { seen.push_back("a:" + std::to_string(settings.integer("n"))); });
    settings.addObserver([&] { seen.push_back("b"); });
    settings.setInteger("n", 1);
    settings.setString("s", "x");
    EXPECT_EQ(seen, (std::vector<std::string>{"a:1", "b", "a:1", "b"}));
}

TEST(SettingsStore, ValuesWrittenTogetherNotifyOnceAfterTheLast) {
    InMemorySettingsStore settings;
    std::vector<std::string> seen;
    // The first call sees both values, 11/4096, and writes "echo". That write causes the second
    // call, which finds "echo" present and stops; without that check the calls would never end.
    // Together this makes three writes. Had the pair been told one by one, the first call would
    // have seen 11/0.
    settings.addObserver([&] {
        seen.push_back(std::to_string(settings.integer("key")) + "/" +
                       std::to_string(settings.integer("modifiers")));
        // A write from inside the notification is told as any other.
        if (settings.integer("key") == 11 && !settings.object("echo"))
            settings.setInteger("echo", 1);
    });
    settings.setObjects({{"key", std::int64_t{11}}, {"modifiers", std::int64_t{4096}}});
    EXPECT_EQ(seen, (std::vector<std::string>{"11/4096", "11/4096"}));
    EXPECT_EQ(settings.writeCount(), 3);
    settings.setObjects({});
    EXPECT_EQ(seen.size(), 2u) << "nothing written, nothing told";
}

// A removed observer is skipped even in the notification already under way, and one added there
// waits for the next write. The first observer goes on using its captures after removing itself,
// so the store must keep a callback alive until it returns.
TEST(SettingsStore, ObserversMayBeRemovedFromInsideANotification) {
    InMemorySettingsStore settings;
    std::vector<std::string> calls;
    // Declared ahead because the callback captures them by reference, before addObserver has
    // returned the ids.
    snipwell::SettingsStore::ObserverId self = 0, later = 0;
    self = settings.addObserver([&] {
        calls.push_back("self");
        settings.removeObserver(self);
        settings.removeObserver(later);
        settings.addObserver([&] { calls.push_back("added"); });
    });
    later = settings.addObserver([&] { calls.push_back("later"); });

    settings.setInteger("n", 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"self"}));
    settings.setInteger("n", 2);
    EXPECT_EQ(calls, (std::vector<std::string>{"self", "added"}));
}

TEST(SettingsStore, ARemovedObserverIsNotCalled) {
    InMemorySettingsStore settings;
    int calls = 0;
    const auto id = settings.addObserver([&] { ++calls; });
    settings.removeObserver(id);
    // Removing the same id twice must do no harm.
    settings.removeObserver(id);
    settings.setInteger("n", 1);
    EXPECT_EQ(calls, 0);
}
