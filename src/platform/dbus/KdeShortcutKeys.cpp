// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dbus/KdeShortcutKeys.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>

namespace snipwell {

namespace {

constexpr int answerTimeoutMs = 5000;

} // namespace

void forgetKdeShortcut(QDBusConnection bus, const QString& component, const QString& shortcut,
                       QObject* context, std::function<void()> then) {
    QDBusMessage forget = QDBusMessage::createMethodCall(
        QStringLiteral("org.kde.kglobalaccel"), QStringLiteral("/kglobalaccel"),
        QStringLiteral("org.kde.KGlobalAccel"), QStringLiteral("unregister"));
    forget << component << shortcut;
    forget.setAutoStartService(false);
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(forget, answerTimeoutMs), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                     [then = std::move(then)](QDBusPendingCallWatcher* finished) {
                         finished->deleteLater();
                         if (then)
                             then();
                     });
}

} // namespace snipwell
