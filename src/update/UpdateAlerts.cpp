// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/UpdateAlerts.h"

#include <QCoreApplication>
#include <QNetworkReply>

namespace snipwell {

namespace {

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

std::string translated(const char* source) {
    return QCoreApplication::translate("UpdateAlerts", source).toStdString();
}

constexpr std::size_t downloadButton = 0;
constexpr std::size_t laterButton = 1;
constexpr std::size_t skipButton = 2;

Alert noticeAlert(std::string title, std::string message) {
    return {AlertStyle::Informational,
            std::move(title),
            std::move(message),
            {translated(QT_TRANSLATE_NOOP("UpdateAlerts", "确定"))}};
}

} // namespace

Alert updateAvailableAlert(const UpdateInfo& info, const std::string& localVersion) {
    // One pass of arg(): a "%1" in the server's release notes stays as it is.
    const QString details =
        QCoreApplication::translate("UpdateAlerts", "当前版本：%1\n最新版本：%2\n\n更新内容：\n%3")
            .arg(qs(localVersion), qs(info.latestVersion), qs(info.updateLog));
    return {AlertStyle::Informational,
            translated(QT_TRANSLATE_NOOP("UpdateAlerts", "发现新版本")),
            details.toStdString(),
            {translated(QT_TRANSLATE_NOOP("UpdateAlerts", "下载更新")),
             translated(QT_TRANSLATE_NOOP("UpdateAlerts", "稍后提醒")),
             translated(QT_TRANSLATE_NOOP("UpdateAlerts", "跳过此版本"))},
            downloadButton,
            laterButton};
}

UpdateChoice updateChoiceOf(int answer) {
    if (answer == alertFirstButtonReturn + static_cast<int>(downloadButton))
        return UpdateChoice::Download;
    if (answer == alertFirstButtonReturn + static_cast<int>(skipButton))
        return UpdateChoice::Skip;
    return UpdateChoice::Later;
}

Alert upToDateAlert(const std::string& localVersion) {
    return noticeAlert(translated(QT_TRANSLATE_NOOP("UpdateAlerts", "已是最新版本")),
                       QCoreApplication::translate("UpdateAlerts", "当前版本 %1 已是最新。")
                           .arg(qs(localVersion))
                           .toStdString());
}

Alert updateFailedAlert(const UpdateError& error) {
    const char* what = QT_TRANSLATE_NOOP("UpdateAlerts", "更新服务器的回答无法识别，请稍后再试。");
    if (error.domain == networkErrorDomain) {
        switch (error.code) {
        case QNetworkReply::SslHandshakeFailedError:
            what = QT_TRANSLATE_NOOP("UpdateAlerts",
                                     "无法与更新服务器建立安全连接，请检查系统时间和网络。");
            break;
        case QNetworkReply::TimeoutError:
            what = QT_TRANSLATE_NOOP("UpdateAlerts", "更新服务器长时间没有回答，请稍后再试。");
            break;
        default:
            what =
                QT_TRANSLATE_NOOP("UpdateAlerts", "无法连接到更新服务器，请检查网络连接后再试。");
        }
    }
    return noticeAlert(translated(QT_TRANSLATE_NOOP("UpdateAlerts", "检查更新失败")),
                       translated(what) + "\n\n" + error.description);
}

} // namespace snipwell
