// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/HotKeyNotices.h"

#include "platform/TrayNotifier.h"

#include <QCoreApplication>

namespace snipwell {

// Shows a tray message naming the combination at the first call; later calls return at once, even
// for a different combination, because `told` is not reset here.
void HotKeyNotices::hotKeyTaken(const std::string& combination) {
    if (told)
        return;
    told = true;
    notifier.showMessage(
        {QCoreApplication::translate("HotKeyNotices", "快捷键已被占用").toStdString(),
         QCoreApplication::translate("HotKeyNotices",
                                     "%1 已被其他程序占用，按下它不会打开历史记录。可以在偏好设置中"
                                     "换一个快捷键，或从托盘菜单打开历史记录。")
             .arg(QString::fromStdString(combination))
             .toStdString()});
}

} // namespace snipwell
