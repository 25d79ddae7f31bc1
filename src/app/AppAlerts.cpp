#include "app/AppAlerts.h"

#include "platform/Environment.h"

namespace snipwell {

Alert clearAllConfirmationAlert() {
    return {AlertStyle::Warning,
            "清空历史记录",
            "你正在清除全部历史记录，清除后无法恢复。",
            {"确定", "取消"},
            // Return, pressed out of habit, must not delete everything: it cancels.
            1};
}

bool isClearAllConfirmed(int answer) {
    return answer == alertFirstButtonReturn;
}

Alert aboutAlert(const std::optional<std::string>& version, const std::string& feedbackContact,
                 const std::string& websiteUrl) {
    std::string text = "\n一款轻量级、完全免费的 macOS "
                       "剪贴板历史工具，帮助你记录、搜索和复用剪贴板内容，CV "
                       "工程师的核心生产力。\n\n\n版本：v ";
    text += version.value_or("0.0.0");
    text += "\n反馈：" + feedbackContact;
    text += "\n网站：" + websiteUrl;
    return {AlertStyle::Informational, "Snipwell", text, {"确定"}};
}

Alert aboutAlert() {
    return aboutAlert(applicationShortVersion(), SNIPWELL_FEEDBACK_CONTACT, SNIPWELL_WEBSITE_URL);
}

} // namespace snipwell
