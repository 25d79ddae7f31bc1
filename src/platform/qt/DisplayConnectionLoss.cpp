// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/DisplayConnectionLoss.h"

#include <QString>

namespace snipwell {

namespace {

// The one instance; Qt's message handler is a plain function.
DisplayConnectionLoss* installed = nullptr;

// The words of Qt's X11 and Wayland backends, the same since Qt 5.
bool isDisplayConnectionLoss(const QString& message) {
    return message.startsWith(QLatin1String("The X11 connection broke")) ||
           message.startsWith(QLatin1String("The Wayland connection broke"));
}

} // namespace

DisplayConnectionLoss::DisplayConnectionLoss(std::function<void()> onLoss)
    : onLoss(std::move(onLoss)) {
    installed = this;
    previousHandler = qInstallMessageHandler(handleMessage);
}

DisplayConnectionLoss::~DisplayConnectionLoss() {
    qInstallMessageHandler(previousHandler);
    installed = nullptr;
}

void DisplayConnectionLoss::handleMessage(QtMsgType type, const QMessageLogContext& context,
                                          const QString& message) {
    if (!installed)
        return;
    if (installed->previousHandler)
        installed->previousHandler(type, context, message);
    if (type != QtWarningMsg || !isDisplayConnectionLoss(message) || installed->lossSeen)
        return;
    installed->lossSeen = true;
    if (installed->onLoss)
        installed->onLoss();
}

} // namespace snipwell
