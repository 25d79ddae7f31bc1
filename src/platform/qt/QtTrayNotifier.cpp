// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/QtTrayNotifier.h"

#include <QSystemTrayIcon>

namespace snipwell {

namespace {

// Long enough to be read; the message is news about lost copies.
constexpr int shownMilliseconds = 15000;

} // namespace

void QtTrayNotifier::showMessage(const TrayMessage& message) {
    icon.showMessage(QString::fromStdString(message.title), QString::fromStdString(message.body),
                     QSystemTrayIcon::Warning, shownMilliseconds);
}

} // namespace snipwell
