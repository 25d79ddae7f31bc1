// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/SavingNotices.h"

#include "platform/TrayNotifier.h"

#include <QCoreApplication>

namespace snipwell {

namespace {

// Turns reports about saving and the database file into tray messages, each with a title and a
// text. No state is kept between calls, so a repeated report is shown again. Fixed texts are
// translated by this helper at the time of the call; the one with a path is translated directly,
// so that %1 can be filled before the conversion to std::string.
std::string translated(const char* source) {
    return QCoreApplication::translate("SavingNotices", source).toStdString();
}

// Other leaves the switch and shares the general text below with values outside the enumerators.
// Without a default label, a compiler can warn when a new cause is not handled.
std::string causeText(SavingCause cause) {
    switch (cause) {
    case SavingCause::DiskFull:
        return translated(QT_TRANSLATE_NOOP("SavingNotices", "磁盘已满。"));
    case SavingCause::NotWritable:
        return translated(QT_TRANSLATE_NOOP("SavingNotices", "数据文件夹无法写入。"));
    case SavingCause::FolderBroken:
        return translated(QT_TRANSLATE_NOOP("SavingNotices", "图片文件夹不可用。"));
    case SavingCause::DatabaseBroken:
        return translated(QT_TRANSLATE_NOOP("SavingNotices", "历史数据库已损坏。"));
    case SavingCause::Other:
        break;
    }
    return translated(QT_TRANSLATE_NOOP("SavingNotices", "写入失败。"));
}

} // namespace

void SavingNotices::savingChanged(const SavingNotice& notice) {
    // The cause and reason of the notice are not read when saving works again.
    if (notice.isSaving) {
        notifier.showMessage(
            {translated(QT_TRANSLATE_NOOP("SavingNotices", "复制的内容又能保存了")),
             translated(QT_TRANSLATE_NOOP("SavingNotices", "新的复制会照常记录。"))});
        return;
    }
    // The system's own reason stays as it is: it is what a search or a support forum knows.
    notifier.showMessage({translated(QT_TRANSLATE_NOOP("SavingNotices", "复制的内容没有保存")),
                          causeText(notice.cause) + "\n" + notice.reason});
}

void SavingNotices::databaseMovedAside(const std::string& path) {
    notifier.showMessage(
        {translated(QT_TRANSLATE_NOOP("SavingNotices", "历史数据库已损坏")),
         QCoreApplication::translate("SavingNotices", "已把它移到 %1，并新建了一个空的历史数据库。")
             .arg(QString::fromStdString(path))
             .toStdString()});
}

// Whatever is not Replaced gets the text for a removed database, so an unchanged file must not be
// reported here.
void SavingNotices::databaseFileChanged(DatabaseAtPath found) {
    if (found == DatabaseAtPath::Replaced) {
        notifier.showMessage(
            {translated(QT_TRANSLATE_NOOP("SavingNotices", "历史数据库已被替换")),
             translated(QT_TRANSLATE_NOOP("SavingNotices", "已改用现在位于原处的数据库文件。"))});
        return;
    }
    notifier.showMessage(
        {translated(QT_TRANSLATE_NOOP("SavingNotices", "历史数据库已被删除，已新建一个")),
         translated(QT_TRANSLATE_NOOP("SavingNotices", "之后的复制都记录在新的历史数据库里。"))});
}

} // namespace snipwell
