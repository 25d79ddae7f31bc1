// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/StatusMenu.h"
#include "app/AppShortcutFilter.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace snipwell {
namespace {

// Builds the status menu on a plain QMenu and checks its entries by position, the text changes for
// pausing and for the hotkey, and that each handler runs from its own entry. The other half
// installs an AppShortcutFilter on the whole application and sends key events to a line edit,
// where a consumed key shows as a raised counter and an unchanged field. Only that half needs an
// active window.
TEST(StatusMenu, HoldsNineEntriesInOrderWithThreeSeparators) {
    QMenu menu;
    buildStatusMenu(menu, {});
    const auto actions = menu.actions();
    ASSERT_EQ(actions.size(), 9);
    const QStringList titles{
        QStringLiteral("显示历史"),     QString(), QStringLiteral("暂停记录"),
        QStringLiteral("清空所有历史"), QString(), QStringLiteral("偏好设置..."),
        QStringLiteral("关于"),         QString(), QStringLiteral("退出")};
    int separators = 0;
    // An empty title stands for a separator, so one list fixes both the order of the entries and
    // the places of the lines between them.
    for (int i = 0; i < actions.size(); ++i) {
        EXPECT_EQ(actions[i]->isSeparator(), titles[i].isEmpty()) << i;
        separators += actions[i]->isSeparator();
        if (!titles[i].isEmpty()) {
            EXPECT_EQ(actions[i]->text(), titles[i]) << i;
        }
    }
    EXPECT_EQ(separators, 3);
    EXPECT_EQ(actions[5]->shortcut().toString(QKeySequence::PortableText),
              QStringLiteral("Ctrl+,"));
    EXPECT_EQ(actions[8]->shortcut().toString(QKeySequence::PortableText),
              QStringLiteral("Ctrl+Q"));
    for (int i : {0, 2, 3, 6})
        EXPECT_TRUE(actions[i]->shortcut().isEmpty()) << i;

    // The list of actions was taken before this call, so the new text shows up only if the same
    // QAction is changed in place and the menu is not rebuilt.
    showRecordingPaused(menu, true);
    EXPECT_EQ(actions[2]->text(), QStringLiteral("继续记录"));
    showRecordingPaused(menu, false);
    EXPECT_EQ(actions[2]->text(), QStringLiteral("暂停记录"));

    // The hotkey stands in the shortcut column and is no shortcut of the menu.
    showHotKey(menu, QStringLiteral("Super+Shift+V"));
    EXPECT_EQ(actions[0]->text(), QStringLiteral("显示历史\tSuper+Shift+V"));
    EXPECT_TRUE(actions[0]->shortcut().isEmpty());
}

TEST(StatusMenu, EachEntryRunsItsOwnCommand) {
    std::vector<std::string> ran;
    QMenu menu;
    buildStatusMenu(menu, {
                              [&] { ran.push_back("show"); },
                              [&] { ran.push_back("pause"); },
                              [&] { ran.push_back("clear"); },
                              [&] { ran.push_back("preferences"); },
                              [&] { ran.push_back("about"); },
                              [&] { ran.push_back("quit"); },
                          });
    // Triggering in menu order makes the recorded names prove both that each handler is wired to
    // its own entry and that none runs twice.
    for (QAction* action : menu.actions()) {
        if (!action->isSeparator())
            action->trigger();
    }
    EXPECT_EQ(ran,
              (std::vector<std::string>{"show", "pause", "clear", "preferences", "about", "quit"}));
}

// An event filter on qApp sees a key press before the focused field does. The destructor body
// takes the filter off before any member is destroyed, so the application never calls a filter
// that is gone, not even while the field closes.
class AppShortcutFilterTest : public ::testing::Test {
protected:
    AppShortcutFilterTest() : filter([this] { ++opened; }) {
        qApp->installEventFilter(&filter);
        field.show();
        field.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&field));
    }
    ~AppShortcutFilterTest() override { qApp->removeEventFilter(&filter); }

    int opened = 0;
    AppShortcutFilter filter;
    QLineEdit field;
};

TEST_F(AppShortcutFilterTest, CommaWithControlOrSuperOpensThePreferencesAndIsConsumed) {
    QTest::keyClick(&field, Qt::Key_Comma, Qt::ControlModifier);
    QTest::keyClick(&field, Qt::Key_Comma, Qt::MetaModifier);
    QTest::keyClick(&field, Qt::Key_Comma, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(opened, 3);
    // The counter alone would not show that the key was swallowed; the empty field does.
    EXPECT_EQ(field.text(), QString());
}

TEST_F(AppShortcutFilterTest, OtherKeysAreTypedNormally) {
    QTest::keyClick(&field, Qt::Key_Comma);
    QTest::keyClick(&field, Qt::Key_Period, Qt::ControlModifier);
    QTest::keyClick(&field, Qt::Key_A);
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(field.text(), QStringLiteral(",a"));
}

} // namespace
} // namespace snipwell
