/*
 * Sends two failures, a recovery and a moved database through the notices and checks the Chinese
 * title and body that reach a fake tray notifier, which keeps them in call order.
 */
#include "app/SavingNotices.h"

#include "fakes/FakeTrayNotifier.h"

#include <gtest/gtest.h>

namespace snipwell {
namespace {

TEST(SavingNoticesTest, TheUserReadsTheCauseTheSystemsReasonAndWhereTheDatabaseWent) {
    testing::FakeTrayNotifier notifier;
    SavingNotices notices(notifier);
    notices.savingChanged({false, SavingCause::DiskFull, "No space left on device"});
    notices.savingChanged({false, SavingCause::FolderBroken, "it is a symbolic link"});
    notices.savingChanged({true, SavingCause::Other, ""});
    notices.databaseMovedAside("/home/u/.local/share/Snipwell/snipwell.sqlite3.corrupt-1");

    // Stops here on a wrong count, because the indexing below would otherwise read past the end.
    ASSERT_EQ(notifier.shown.size(), 4u);
    EXPECT_EQ(notifier.shown[0].title, "复制的内容没有保存");
    // The cause's own sentence comes first, then the system's reason unchanged on a new line.
    EXPECT_EQ(notifier.shown[0].body, "磁盘已满。\nNo space left on device");
    EXPECT_EQ(notifier.shown[1].body, "图片文件夹不可用。\nit is a symbolic link");
    EXPECT_EQ(notifier.shown[2].title, "复制的内容又能保存了");
    EXPECT_EQ(notifier.shown[3].title, "历史数据库已损坏");
    EXPECT_EQ(notifier.shown[3].body, "已把它移到 /home/u/.local/share/Snipwell/"
                                      "snipwell.sqlite3.corrupt-1，并新建了一个空的历史数据库。");
}

} // namespace
} // namespace snipwell
