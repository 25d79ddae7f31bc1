// SPDX-License-Identifier: GPL-3.0-or-later
#include "preferences/DesktopShortcutSwitch.h"
#include "fakes/InMemorySettingsStore.h"
#include "preferences/PreferencesView.h"
#include "settings/Preferences.h"

#include <QCheckBox>

#include <gtest/gtest.h>

namespace snipwell {
namespace {

// Builds PreferencesView over an in-memory store, with and without GNOME's offer in the session,
// and checks the switch for the desktop shortcut. Without the offer there is no switch; with it
// the switch starts off, writes 1 or 0 at each click, and a second view on the same store shows
// the stored choice. The last test bounds the height of the view with the row present.
TEST(DesktopShortcutSwitchTest, IsAbsentWhereTheDesktopKeepsNoCustomShortcuts) {
    testing::InMemorySettingsStore settings;
    PreferencesView view(settings, nullptr);
    EXPECT_EQ(view.desktopShortcutSwitch(), nullptr);
    // Searches by text too, since a null accessor alone would not show that no such box was put
    // into the view.
    for (const QCheckBox* box : view.findChildren<QCheckBox*>())
        EXPECT_NE(box->text(), QStringLiteral("添加到 GNOME 快捷键"));
}

TEST(DesktopShortcutSwitchTest, OnGnomeItIsOffUntilTheUserConsentsAndStoresEachToggle) {
    testing::InMemorySettingsStore settings;
    PreferencesView view(settings, nullptr,
                         PreferencesSession{.autostart = std::nullopt,
                                            .desktopShortcut = DesktopShortcutOffer::Gnome});
    DesktopShortcutSwitch* box = view.desktopShortcutSwitch();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("添加到 GNOME 快捷键"));
    EXPECT_FALSE(box->isChecked());
    // A stored 0 would leave the box unchecked as well; this shows that building the view wrote no
    // choice.
    EXPECT_FALSE(settings.hasStoredValue(Preferences::desktopShortcut));

    box->click();
    EXPECT_EQ(settings.integer(Preferences::desktopShortcut), 1);
    box->click();
    EXPECT_EQ(settings.integer(Preferences::desktopShortcut), 0);

    // The last click left 0, so a checked box in the new view can come only from this value.
    settings.setInteger(Preferences::desktopShortcut, 1);
    PreferencesView again(settings, nullptr,
                          PreferencesSession{.autostart = std::nullopt,
                                             .desktopShortcut = DesktopShortcutOffer::Gnome});
    EXPECT_TRUE(again.desktopShortcutSwitch()->isChecked());
}

// The row lengthens the first page; the window still fits a laptop's 1366 × 768 screen less a
// panel and a title bar, as it does without the row.
TEST(DesktopShortcutSwitchTest, TheFirstPageWithTheRowStillFitsASmallLaptopScreen) {
    constexpr int workAreaHeight = 768 - 36;
    constexpr int titleBar = 40;
    testing::InMemorySettingsStore settings;
    PreferencesView view(settings, nullptr,
                         PreferencesSession{.autostart = std::nullopt,
                                            .desktopShortcut = DesktopShortcutOffer::Gnome});
    // 768 less 36 is 732, and less 40 for the title bar leaves the view at most 692.
    EXPECT_LE(view.sizeHint().height() + titleBar, workAreaHeight);
}

} // namespace
} // namespace snipwell
