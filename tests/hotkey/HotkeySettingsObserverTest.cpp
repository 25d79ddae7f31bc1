// SPDX-License-Identifier: GPL-3.0-or-later
#include "hotkey/HotkeySettingsObserver.h"
#include "fakes/InMemorySettingsStore.h"
#include "settings/Preferences.h"

#include <gtest/gtest.h>

#include <vector>

namespace snipwell {
namespace {

// Checks when a settings write makes the observer call back, and with which combination. A test
// seeds the in-memory store, calls observe() to attach the observer, writes more settings and then
// reads the combinations collected in reregistered. What is stored before observe() is the
// starting point for comparison, so the order of seeding and observing matters.
class HotkeySettingsObserverTest : public ::testing::Test {
protected:
    void observe() {
        observer.emplace(settings, [this](HotKeyCombination combination) {
            reregistered.push_back(combination);
        });
    }

    testing::InMemorySettingsStore settings;
    std::vector<HotKeyCombination> reregistered;
    // Declared last so that it is destroyed first, while the store it follows and the vector its
    // callback fills still exist.
    std::optional<HotkeySettingsObserver> observer;
};

TEST_F(HotkeySettingsObserverTest, UnrelatedSettingsReregisterNothing) {
    observe();
    settings.setDouble(Preferences::clipboardPollingInterval, 2.0);
    settings.setInteger(Preferences::historyWindowOpenCount, 7);
    settings.setInteger(Preferences::maxItemCountKey, 100);
    EXPECT_TRUE(reregistered.empty());
}

TEST_F(HotkeySettingsObserverTest, WritingTheStoredValuesAgainReregistersNothing) {
    settings.setInteger(Preferences::hotkeyKeyCode, 11);
    settings.setInteger(Preferences::hotkeyModifiers, 4096);
    observe();
    settings.setInteger(Preferences::hotkeyKeyCode, 11);
    settings.setInteger(Preferences::hotkeyModifiers, 4096);
    EXPECT_TRUE(reregistered.empty());
}

TEST_F(HotkeySettingsObserverTest, AChangeOfEitherValueReregistersWithBothDefaulted) {
    observe();
    settings.setInteger(Preferences::hotkeyModifiers, 2048);
    settings.setInteger(Preferences::hotkeyKeyCode, 5);
    // The key code is still unset at the first write, so the raw pair (0, 2048) arrives as {9,
    // 2048}; the second write makes it (5, 2048).
    const std::vector<HotKeyCombination> expected{{9, 2048}, {5, 2048}};
    EXPECT_EQ(reregistered, expected);
}

TEST_F(HotkeySettingsObserverTest, ZeroBecomesTheDefaultKeyOrModifiers) {
    settings.setInteger(Preferences::hotkeyKeyCode, 11);
    settings.setInteger(Preferences::hotkeyModifiers, 4096);
    observe();
    settings.setInteger(Preferences::hotkeyKeyCode, 0);
    settings.setInteger(Preferences::hotkeyModifiers, 0);
    // The raw pair goes from (11, 4096) to (0, 4096) and then (0, 0), and each zero is replaced on
    // its own.
    const std::vector<HotKeyCombination> expected{{9, 4096}, {9, 768}};
    EXPECT_EQ(reregistered, expected);
}

TEST_F(HotkeySettingsObserverTest, ComparesTheRawStoredPairNotTheDefaultedOne) {
    // Nothing stored reads (0, 0); storing the defaults themselves is a change of the raw pair.
    observe();
    settings.setInteger(Preferences::hotkeyKeyCode, 9);
    ASSERT_EQ(reregistered.size(), 1u);
    EXPECT_EQ(reregistered[0], (HotKeyCombination{9, 768}));
}

TEST_F(HotkeySettingsObserverTest, StopsFollowingOnceDestroyed) {
    observe();
    observer.reset();
    settings.setInteger(Preferences::hotkeyKeyCode, 3);
    EXPECT_TRUE(reregistered.empty());
}

} // namespace
} // namespace snipwell
