#include "app/StatusMenu.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeySequence>
#include <QMenu>

namespace snipwell {

namespace {

void addEntry(QMenu& menu, const QString& title, std::function<void()> action,
              const QKeySequence& shortcut = {}) {
    QAction* entry = menu.addAction(title);
    if (!shortcut.isEmpty())
        entry->setShortcut(shortcut);
    QObject::connect(entry, &QAction::triggered, &menu, [action = std::move(action)] {
        if (action)
            action();
    });
}

} // namespace

void buildStatusMenu(QMenu& menu, StatusMenuActions actions) {
    addEntry(menu, QCoreApplication::translate("StatusMenu", "显示历史"),
             std::move(actions.showHistory));
    menu.addSeparator();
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

} // namespace snipwell
