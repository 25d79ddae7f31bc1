// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/HotKeyNotices.h"

#include "fakes/FakeTrayNotifier.h"

#include <gtest/gtest.h>

namespace snipwell {
namespace {

// Reports two taken combinations to one notices object and expects a single message, which names
// the first; the fake notifier records what would have been shown in the tray.
TEST(HotKeyNoticesTest, TheTrayNamesTheTakenCombinationOnceInARun) {
    testing::FakeTrayNotifier notifier;
    HotKeyNotices notices(notifier);
    notices.hotKeyTaken("Super+Shift+V");
    notices.hotKeyTaken("Ctrl+Alt+B");
    ASSERT_EQ(notifier.shown.size(), 1u);
    EXPECT_EQ(notifier.shown[0].title, "快捷键已被占用");
    EXPECT_EQ(
        notifier.shown[0].body,
        "Super+Shift+V 已被其他程序占用，按下它不会打开历史记录。可以在偏好设置中换一个快捷键，"
        "或从托盘菜单打开历史记录。");
}

} // namespace
} // namespace snipwell
