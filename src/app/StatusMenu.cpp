// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/StatusMenu.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeySequence>
#include <QMenu>

namespace snipwell {

namespace {

// Fills a menu with entries that call the given functions, and later changes the titles of two of
// them. These two carry object names, by which showHotKey and showRecordingPaused find them in the
// menu, so no pointers have to be kept. On a menu that buildStatusMenu has not filled, both find
// nothing and do nothing.
constexpr char pauseEntryName[] = "pauseRecording";
constexpr char showEntryName[] = "showHistory";

// The menu owns the entry and is the context of the connection, so both end with it. An empty
// function gives an entry that does nothing when chosen.
QAction* addEntry(QMenu& menu, const QString& title, std::function<void()> action,
                  const QKeySequence& shortcut = {}) {
    QAction* entry = menu.addAction(title);
    if (!shortcut.isEmpty())
        entry->setShortcut(shortcut);
    QObject::connect(entry, &QAction::triggered, &menu, [action = std::move(action)] {
        if (action)
            action();
    });
    return entry;
}

} // namespace

void buildStatusMenu(QMenu& menu, StatusMenuActions actions) {
    addEntry(menu, QCoreApplication::translate("StatusMenu", "显示历史"),
             std::move(actions.showHistory))
        ->setObjectName(QLatin1String(showEntryName));
    menu.addSeparator();
    addEntry(menu, QString(), std::move(actions.togglePause))
        ->setObjectName(QLatin1String(pauseEntryName));
    // Gives the entry above its first title; it has to follow setObjectName, since the entry is
    // looked up by that name.
    showRecordingPaused(menu, false);
    addEntry(menu, QCoreApplication::translate("StatusMenu", "清空所有历史"),
             std::move(actions.clearAll));
    menu.addSeparator();
    addEntry(menu, QCoreApplication::translate("StatusMenu", "偏好设置..."),
             std::move(actions.openPreferences), QKeySequence(Qt::CTRL | Qt::Key_Comma));
    addEntry(menu, QCoreApplication::translate("StatusMenu", "关于"), std::move(actions.showAbout));
    menu.addSeparator();
    addEntry(menu, QCoreApplication::translate("StatusMenu", "退出"), std::move(actions.quit),
             QKeySequence(Qt::CTRL | Qt::Key_Q));
}

// The text after a tab is drawn in the shortcut column; the key is no shortcut of the menu.
void showHotKey(QMenu& menu, const QString& hotKey) {
    // The whole title is set anew, so a changed hotkey replaces the earlier one.
    if (auto* entry = menu.findChild<QAction*>(QLatin1String(showEntryName)))
        entry->setText(QCoreApplication::translate("StatusMenu", "显示历史") + '\t' + hotKey);
}

void showRecordingPaused(QMenu& menu, bool paused) {
    // The title names what a click will do, so a paused recording shows the entry for resuming.
    if (auto* entry = menu.findChild<QAction*>(QLatin1String(pauseEntryName)))
        entry->setText(paused ? QCoreApplication::translate("StatusMenu", "继续记录")
                              : QCoreApplication::translate("StatusMenu", "暂停记录"));
}

} // namespace snipwell
