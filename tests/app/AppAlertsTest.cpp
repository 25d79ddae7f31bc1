// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AppAlerts.h"

#include <gtest/gtest.h>

namespace snipwell {
namespace {

// Fixes the texts, the buttons and the answer codes of the clear-all and about alerts, without
// showing them. An alert is built as plain data, and the number that comes back from it is then
// turned into a decision, so the order of the buttons and the meaning of the numbers have to
// change together.
TEST(ClearAllConfirmation, IsAWarningWithOkFirstAndCancelSecondAsTheDefaultAndEscapeAnswer) {
    const Alert alert = clearAllConfirmationAlert();
    EXPECT_EQ(alert.style, AlertStyle::Warning);
    EXPECT_EQ(alert.messageText, "清空历史记录");
    EXPECT_EQ(alert.informativeText, "你正在清除全部历史记录，清除后无法恢复。");
    EXPECT_EQ(alert.buttons, (std::vector<std::string>{"确定", "取消"}));
    // A zero-based index into the buttons, so 1 is "取消".
    EXPECT_EQ(alert.defaultButton, 1u) << "Return cancels";
    EXPECT_EQ(alert.cancelButton, 1u) << "so do Escape and closing the alert";
}

// Answers count up from 1000 in button order. Values that belong to no button, such as 0 and -1,
// must not clear anything.
TEST(ClearAllConfirmation, OnlyTheFirstButtonConfirms) {
    EXPECT_TRUE(isClearAllConfirmed(1000));
    EXPECT_FALSE(isClearAllConfirmed(1001));
    EXPECT_FALSE(isClearAllConfirmed(0));
    EXPECT_FALSE(isClearAllConfirmed(-1));
}

TEST(ClearAllConfirmation, WithPinnedEntriesSaysHowManyStayAndOffersToClearThemToo) {
    const Alert alert = clearAllWithPinnedAlert(3);
    EXPECT_EQ(alert.informativeText,
              "将清除全部未固定的历史记录，清除后无法恢复。3 条固定的记录会保留。");
    // The third button moves cancel from index 1 to index 2.
    EXPECT_EQ(alert.buttons, (std::vector<std::string>{"清空", "连同固定的一起清空", "取消"}));
    EXPECT_EQ(alert.defaultButton, 2u) << "Return cancels";
    EXPECT_EQ(alert.cancelButton, 2u) << "so do Escape and closing the alert";
    struct Case {
        int answer;
        std::int64_t pinned;
        ClearChoice choice;
    };
    // The pinned count tells which alert was shown, so the same answer can mean different things.
    // 1001 is "连同固定的一起清空" with 3 pinned entries but "取消" with none, and 1000 spares pinned entries
    // only when there are some.
    for (const Case& c : {Case{1000, 3, ClearChoice::KeepPinned}, Case{1001, 3, ClearChoice::All},
                          Case{1002, 3, ClearChoice::Cancel}, Case{0, 3, ClearChoice::Cancel},
                          Case{1000, 0, ClearChoice::All}, Case{1001, 0, ClearChoice::Cancel}})
        EXPECT_EQ(clearChoiceOf(c.answer, c.pinned), c.choice) << c.answer << " " << c.pinned;
}

TEST(AboutPanel, ShowsDescriptionVersionContactAndWebsite) {
    const Alert alert = aboutAlert(std::string("1.2.3"), "me@example.org", "https://example.org");
    EXPECT_EQ(alert.style, AlertStyle::Informational);
    EXPECT_EQ(alert.messageText, "Snipwell");
    EXPECT_EQ(alert.informativeText,
              "\n一款轻量级、完全免费的 Linux "
              "剪贴板历史工具，帮助你记录、搜索和复用剪贴板内容，CV "
              "工程师的核心生产力。\n\n\n版本：v 1.2.3\n反馈：me@example.org\n网站："
              "https://example.org");
    EXPECT_EQ(alert.buttons, std::vector<std::string>{"确定"});
}

TEST(AboutPanel, WithoutAVersionShowsZeroes) {
    const Alert alert = aboutAlert(std::nullopt, "c", "w");
    // The label line is still there without a version, with 0.0.0 in its place.
    EXPECT_NE(alert.informativeText.find("版本：v 0.0.0\n反馈：c\n网站：w"), std::string::npos);
}

TEST(AboutPanel, UsesTheBuildSettings) {
    // Without arguments the alert falls back to the values compiled in through the macros below.
    const Alert alert = aboutAlert();
    EXPECT_NE(alert.informativeText.find(std::string("版本：v ") + SNIPWELL_VERSION),
              std::string::npos);
    EXPECT_NE(alert.informativeText.find(std::string("反馈：") + SNIPWELL_FEEDBACK_CONTACT),
              std::string::npos);
    EXPECT_NE(alert.informativeText.find(std::string("网站：") + SNIPWELL_WEBSITE_URL),
              std::string::npos);
}

} // namespace
} // namespace snipwell
