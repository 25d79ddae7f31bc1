// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dbus/DBusServiceStart.h"

#include <QDBusMessage>

namespace snipwell {

ServiceStart startService(QDBusConnection& bus, const QString& name, int timeoutMs,
                          std::string* detail) {
    QDBusMessage start = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("StartServiceByName"));
    start << name << 0u;
    // The bus answers once the program it started owns the name, not when it was spawned.
    const QDBusMessage reply = bus.call(start, QDBus::Block, timeoutMs);
    if (reply.type() != QDBusMessage::ErrorMessage)
        return ServiceStart::Started;
    if (reply.errorName() == QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown"))
        return ServiceStart::NoServiceFile;
    if (detail)
        *detail = reply.errorMessage().toStdString();
    return ServiceStart::Failed;
}

} // namespace snipwell
