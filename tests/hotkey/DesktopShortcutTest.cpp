// SPDX-License-Identifier: GPL-3.0-or-later
#include "fakes/FakeDesktopShortcuts.h"
#include "fakes/InMemorySettingsStore.h"
#include "hotkey/DesktopAccelerator.h"
#include "hotkey/DesktopShortcutKeeper.h"
#include "platform/VirtualKeys.h"
#include "settings/Preferences.h"

#include <gtest/gtest.h>

namespace snipwell {
namespace {

using testing::FakeDesktopShortcuts;
using testing::InMemorySettingsStore;

TEST(DesktopAcceleratorTest, NamesKeysAndModifiersAsGnomeParsesThem) {
    struct Case {
        std::int32_t keyCode;
        std::int64_t modifiers;
        const char* expected;
    };
    const Case cases[] = {
        {VirtualKey::V, cmdKey | shiftKey, "<Super><Shift>v"},
        {VirtualKey::V, shiftKey | cmdKey | controlKey | optionKey,
         "<Super><Control><Alt><Shift>v"},
        {VirtualKey::Digit5, controlKey, "<Control>5"},
        {VirtualKey::F12, 0, "F12"},
        {VirtualKey::F1, optionKey, "<Alt>F1"},
        {VirtualKey::Space, controlKey | optionKey, "<Control><Alt>space"},
        {VirtualKey::Grave, cmdKey, "<Super>grave"},
        {VirtualKey::Delete, controlKey, "<Control>BackSpace"},
        {VirtualKey::ForwardDelete, controlKey, "<Control>Delete"},
        {VirtualKey::PageUp, cmdKey, "<Super>Page_Up"},
        {VirtualKey::Keypad7, controlKey, "<Control>KP_7"},
        {VirtualKey::Print, 0, "Print"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(desktopAccelerator(c.keyCode, c.modifiers), c.expected) << c.expected;
}

TEST(DesktopAcceleratorTest, KeyWithoutKeysymNameHasNoAccelerator) {
    EXPECT_EQ(desktopAccelerator(VirtualKey::linuxOnlyBase + 200, cmdKey), std::nullopt);
    EXPECT_EQ(desktopAccelerator(VirtualKey::KeypadClear, cmdKey), std::nullopt);
}

TEST(DesktopShortcutKeeperTest, WritesNothingUntilTheUserTurnsItOn) {
    InMemorySettingsStore settings;
    FakeDesktopShortcuts desktop;
    DesktopShortcutKeeper keeper(settings, desktop);
    settings.setInteger(Preferences::hotkeyKeyCode, VirtualKey::C);
    EXPECT_TRUE(desktop.puts.empty());
    EXPECT_EQ(desktop.removes, 0);

    settings.setInteger(Preferences::desktopShortcut, 1);
    ASSERT_TRUE(desktop.entry);
    EXPECT_EQ(*desktop.entry,
              (DesktopShortcut{"Snipwell", "snipwell --toggle", "<Super><Shift>c"}));
}

TEST(DesktopShortcutKeeperTest, FollowsTheHotkeyAndIsRemovedWhenTurnedOff) {
    InMemorySettingsStore settings;
    settings.setInteger(Preferences::desktopShortcut, 1);
    FakeDesktopShortcuts desktop;
    DesktopShortcutKeeper keeper(settings, desktop);
    ASSERT_EQ(desktop.puts.size(), 1u);
    EXPECT_EQ(desktop.puts.back().binding, "<Super><Shift>v");

    settings.setInteger(Preferences::hotkeyModifiers, controlKey | optionKey);
    ASSERT_EQ(desktop.puts.size(), 2u);
    EXPECT_EQ(desktop.puts.back().binding, "<Control><Alt>v");
    settings.setString(Preferences::language, "en");
    EXPECT_EQ(desktop.puts.size(), 2u);

    settings.setInteger(Preferences::desktopShortcut, 0);
    EXPECT_EQ(desktop.removes, 1);
    EXPECT_FALSE(desktop.entry);
    settings.setInteger(Preferences::hotkeyKeyCode, VirtualKey::B);
    EXPECT_EQ(desktop.puts.size(), 2u);
    EXPECT_EQ(desktop.removes, 1);
}

TEST(DesktopShortcutKeeperTest, AtStartAnEntryThereIsLeftAsItIsAndAMissingOneIsWritten) {
    InMemorySettingsStore settings;
    settings.setInteger(Preferences::desktopShortcut, 1);
    FakeDesktopShortcuts desktop;
    // The user gave our entry another key in the desktop's own settings.
    const DesktopShortcut changedByHand{"Snipwell", "snipwell --toggle", "<Control><Alt>h"};
    desktop.entry = changedByHand;
    {
        DesktopShortcutKeeper keeper(settings, desktop);
        EXPECT_TRUE(desktop.puts.empty());
        EXPECT_EQ(desktop.removes, 0);
        EXPECT_EQ(desktop.entry, changedByHand);
        // Other settings leave it too; a hotkey recorded in the program rewrites it.
        settings.setString(Preferences::language, "en");
        EXPECT_TRUE(desktop.puts.empty());
        settings.setInteger(Preferences::hotkeyKeyCode, VirtualKey::B);
        ASSERT_EQ(desktop.puts.size(), 1u);
        EXPECT_EQ(desktop.entry->binding, "<Super><Shift>b");
    }

    desktop.entry.reset();
    DesktopShortcutKeeper keeper(settings, desktop);
    ASSERT_EQ(desktop.puts.size(), 2u);
    EXPECT_EQ(desktop.entry->binding, "<Super><Shift>b");
}

TEST(DesktopShortcutKeeperTest, AKeyTheDesktopCannotNameLeavesNoEntry) {
    InMemorySettingsStore settings;
    settings.setInteger(Preferences::desktopShortcut, 1);
    FakeDesktopShortcuts desktop;
    DesktopShortcutKeeper keeper(settings, desktop);
    ASSERT_TRUE(desktop.entry);
    settings.setInteger(Preferences::hotkeyKeyCode, VirtualKey::linuxOnlyBase + 200);
    EXPECT_FALSE(desktop.entry);
    EXPECT_EQ(desktop.puts.size(), 1u);
}

} // namespace
} // namespace snipwell
