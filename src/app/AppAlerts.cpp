// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AppAlerts.h"

#include "platform/system/Environment.h"

#include <QCoreApplication>

#include <algorithm>
#include <climits>

namespace snipwell {

namespace {

// Builds the clear-all and about alerts as plain Alert values and turns the number of the pressed
// button back into a choice. Nothing is shown here: the caller runs the alert and passes its
// answer to clearChoiceOf, with the same pinned count that picked the alert. Texts are looked up
// at each call in the "AppAlerts" context, so they follow the translator installed at that moment.
std::string translated(const char* source) {
    return QCoreApplication::translate("AppAlerts", source).toStdString();
}

} // namespace

Alert clearAllConfirmationAlert() {
    return {AlertStyle::Warning,
            translated(QT_TRANSLATE_NOOP("AppAlerts", "清空历史记录")),
            translated(QT_TRANSLATE_NOOP("AppAlerts", "你正在清除全部历史记录，清除后无法恢复。")),
            {translated(QT_TRANSLATE_NOOP("AppAlerts", "确定")),
             translated(QT_TRANSLATE_NOOP("AppAlerts", "取消"))},
            // Return, pressed out of habit, must not delete everything: it cancels, as Escape
            // and closing the alert do.
            1,
            1};
}

bool isClearAllConfirmed(int answer) {
    return answer == alertFirstButtonReturn;
}

// The plural form %n takes an int, so a larger count is capped: 3000000000 would read as
// 2147483647 instead of wrapping to a negative number.
Alert clearAllWithPinnedAlert(std::int64_t pinnedCount) {
    // Counted apart: lupdate does not read a call whose arguments hold template brackets.
    const int count = static_cast<int>(std::min<std::int64_t>(pinnedCount, INT_MAX));
    const QString text = QCoreApplication::translate(
        "AppAlerts", "将清除全部未固定的历史记录，清除后无法恢复。%n 条固定的记录会保留。", nullptr,
        count);
    return {AlertStyle::Warning,
            translated(QT_TRANSLATE_NOOP("AppAlerts", "清空历史记录")),
            text.toStdString(),
            {translated(QT_TRANSLATE_NOOP("AppAlerts", "清空")),
             translated(QT_TRANSLATE_NOOP("AppAlerts", "连同固定的一起清空")),
             translated(QT_TRANSLATE_NOOP("AppAlerts", "取消"))},
            2,
            2};
}

// The same number means different buttons in the two alerts: 1001 is "取消" with no pinned entries,
// but clears everything with 3 pinned. Unknown answers fall through to Cancel, so nothing is
// deleted by default.
ClearChoice clearChoiceOf(int answer, std::int64_t pinnedCount) {
    if (pinnedCount <= 0)
        return isClearAllConfirmed(answer) ? ClearChoice::All : ClearChoice::Cancel;
    if (answer == alertFirstButtonReturn)
        return ClearChoice::KeepPinned;
    if (answer == alertFirstButtonReturn + 1)
        return ClearChoice::All;
    return ClearChoice::Cancel;
}

Alert aboutAlert(const std::optional<std::string>& version, const std::string& feedbackContact,
                 const std::string& websiteUrl) {
    // The pattern is translated before the value goes in, so a translation may move %1: "版本：v %1"
    // with "1.2.3" gives "版本：v 1.2.3".
    const auto label = [](const char* source, const std::string& value) {
        return QCoreApplication::translate("AppAlerts", source)
            .arg(QString::fromStdString(value))
            .toStdString();
    };
    std::string text =
        "\n" +
        translated(QT_TRANSLATE_NOOP("AppAlerts", "一款轻量级、完全免费的 Linux "
                                                  "剪贴板历史工具，帮助你记录、搜索和复用剪贴板"
                                                  "内容，CV 工程师的核心生产力。")) +
        "\n\n\n";
    text += label(QT_TRANSLATE_NOOP("AppAlerts", "版本：v %1"), version.value_or("0.0.0"));
    text += "\n" + label(QT_TRANSLATE_NOOP("AppAlerts", "反馈：%1"), feedbackContact);
    text += "\n" + label(QT_TRANSLATE_NOOP("AppAlerts", "网站：%1"), websiteUrl);
    return {AlertStyle::Informational,
            "Snipwell",
            text,
            {translated(QT_TRANSLATE_NOOP("AppAlerts", "确定"))}};
}

Alert aboutAlert() {
    return aboutAlert(applicationShortVersion(), SNIPWELL_FEEDBACK_CONTACT, SNIPWELL_WEBSITE_URL);
}

} // namespace snipwell
