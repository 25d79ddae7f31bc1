// SPDX-License-Identifier: GPL-3.0-or-later
#include "preferences/SyncStatusText.h"

#include <QCoreApplication>
#include <QDateTime>

namespace snipwell::SyncStatusText {

namespace {

// Turns sync conditions, set-up outcomes and record times into translated text, holding no state.
// The local tr looks up each text under this namespace's name, as free functions have no QObject
// context.
QString tr(const char* text) {
    return QCoreApplication::translate("snipwell::SyncStatusText", text);
}

} // namespace

// Unreadable records are reported only when the condition is Ready; with the folder missing, for
// instance, that text wins even if `recordsDoNotOpen` is true.
QString condition(SyncCondition condition, bool recordsDoNotOpen) {
    if (recordsDoNotOpen && condition == SyncCondition::Ready)
        return recordsDoNotOpenMessage();
    switch (condition) {
    case SyncCondition::Off:
        return tr("未同步：没有设置同步文件夹。");
    case SyncCondition::FolderMissing:
        return tr("同步文件夹不存在（可能没有挂载），同步暂停。");
    case SyncCondition::NeedsPassphrase:
        return tr("需要输入同步密码。");
    case SyncCondition::Ready:
        break;
    }
    return tr("同步已开启。");
}

QString setupOutcome(SyncSetupOutcome outcome) {
    switch (outcome) {
    case SyncSetupOutcome::Done:
        return tr("同步已设置。");
    case SyncSetupOutcome::FolderMissing:
        return tr("同步文件夹不存在。");
    case SyncSetupOutcome::PassphraseEmpty:
        return tr("同步密码不能为空。");
    case SyncSetupOutcome::PassphraseDiffers:
        return tr("同步密码与该文件夹设立时的密码不同。");
    case SyncSetupOutcome::ParametersUnreadable:
        return tr("同步文件夹中的 snipwell.kdf 无法读取（可能来自更新的版本）。");
    case SyncSetupOutcome::Failed:
        break;
    }
    // Failed leaves the switch for this general text, as would a value outside the enumeration.
    return tr("无法设置同步（详见日志）。");
}

// An absent time differs from time 0. The value counts milliseconds since the epoch: 1500 gives
// 1970-01-01 00:00:01 where local time is UTC.
QString lastRecord(const std::optional<SyncTime>& at) {
    if (!at)
        return tr("尚无记录");
    return QDateTime::fromMSecsSinceEpoch(*at).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString recordsDoNotOpenMessage() {
    return tr("同步文件夹中的记录无法解密：其他设备的同步密码可能不同。");
}

} // namespace snipwell::SyncStatusText
