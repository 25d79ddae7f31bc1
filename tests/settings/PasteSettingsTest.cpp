// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/PasteSettings.h"
#include "fakes/InMemorySettingsStore.h"
#include "settings/Preferences.h"

#include <gtest/gtest.h>

using namespace snipwell;

// Checks that the paste switch and the paste key survive a trip through the settings store, and
// that key text which is not recognised falls back to Shift+Insert.
TEST(PasteSettings, OffByDefaultAndAnUnknownKeyIsShiftInsert) {
    snipwell::testing::InMemorySettingsStore settings;
    EXPECT_FALSE(isPasteAfterPickOn(settings));
    EXPECT_EQ(storedPasteKey(settings), PasteKey::ShiftInsert);
    setPasteAfterPick(settings, true);
    EXPECT_TRUE(isPasteAfterPickOn(settings));

    // Matching is exact, case included: "ctrl+v" gives ControlV, but "Ctrl+V" falls back to
    // ShiftInsert.
    const std::pair<const char*, PasteKey> cases[] = {
        {"ctrl+v", PasteKey::ControlV},
        {"shift+insert", PasteKey::ShiftInsert},
        {"Ctrl+V", PasteKey::ShiftInsert},
        {"", PasteKey::ShiftInsert},
    };
    for (const auto& [stored, key] : cases) {
        settings.setString(Preferences::pasteKey, stored);
        EXPECT_EQ(storedPasteKey(settings), key) << stored;
    }
    // Writing and reading must be inverses for both of these keys.
    for (const PasteKey key : {PasteKey::ShiftInsert, PasteKey::ControlV})
        EXPECT_EQ(pasteKeyFromStored(std::string(storedValue(key))), key);
}
