// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/SavingNotices.h"

#include "fakes/FakeTrayNotifier.h"

#include <gtest/gtest.h>

namespace snipwell {
namespace {

// Sends saving and database events to the notices and reads the resulting titles and bodies from a
// fake notifier. Each event gives one message, in order, so the position in the list tells which
// event is being checked.
TEST(SavingNoticesTest, TheUserReadsTheCauseTheSystemsReasonAndWhatBecameOfTheDatabase) {
    testing::FakeTrayNotifier notifier;
    SavingNotices notices(notifier);
    // The cause becomes a sentence of its own, and the system's reason follows unchanged on the
    // next line.
    notices.savingChanged({false, SavingCause::DiskFull, "No space left on device"});
    notices.savingChanged({false, SavingCause::FolderBroken, "it is a symbolic link"});
    // Saving works again here, so the cause and the empty reason play no part in the title.
    notices.savingChanged({true, SavingCause::Other, ""});
    notices.databaseMovedAside("/home/u/.local/share/Snipwell/snipwell.sqlite3.corrupt-1");
    notices.databaseFileChanged(DatabaseAtPath::Removed);
    notices.databaseFileChanged(DatabaseAtPath::Replaced);

    // Stops the test if a message is missing, before the indexes below would run past the end.
    ASSERT_EQ(notifier.shown.size(), 6u);
    EXPECT_EQ(notifier.shown[0].title, "复制的内容没有保存");
    EXPECT_EQ(notifier.shown[0].body, "磁盘已满。\nNo space left on device");
    EXPECT_EQ(notifier.shown[1].body, "图片文件夹不可用。\nit is a symbolic link");
    EXPECT_EQ(notifier.shown[2].title, "复制的内容又能保存了");
    EXPECT_EQ(notifier.shown[3].title, "历史数据库已损坏");
    EXPECT_EQ(notifier.shown[3].body, "已把它移到 /home/u/.local/share/Snipwell/"
                                      "snipwell.sqlite3.corrupt-1，并新建了一个空的历史数据库。");
    EXPECT_EQ(notifier.shown[4].title, "历史数据库已被删除，已新建一个");
    EXPECT_EQ(notifier.shown[4].body, "之后的复制都记录在新的历史数据库里。");
    EXPECT_EQ(notifier.shown[5].title, "历史数据库已被替换");
}

} // namespace
} // namespace snipwell
