// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dbus/PortalShortcutList.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusObjectPath>

namespace snipwell {

// Found by argument-dependent lookup, so beside PortalShortcut in its namespace.
QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut) {
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

// The fields travel without names and are told apart by position, so this order must match the
// writer above; change both together.
const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut) {
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

void registerPortalShortcutTypes() {
    qDBusRegisterMetaType<PortalShortcut>();
    // The list is registered apart from its element, since the element's entry does not cover the
    // array type.
    qDBusRegisterMetaType<QList<PortalShortcut>>();
}

QString portalSessionHandle(const QVariantMap& results) {
    const QVariant handle = results.value(QStringLiteral("session_handle"));
    // A missing key gives an invalid QVariant, which fails this test and comes out of toString()
    // as an empty string.
    if (handle.canConvert<QDBusObjectPath>())
        return handle.value<QDBusObjectPath>().path();
    return handle.toString();
}

std::optional<std::string> portalBoundTrigger(const QVariantMap& results, const QString& id) {
    const QVariant shortcuts = results.value(QStringLiteral("shortcuts"));
    // A nested list reaches the map still marshalled, as a QDBusArgument. A missing or differently
    // typed value ends here with the same answer as an unlisted id.
    if (!shortcuts.canConvert<QDBusArgument>())
        return std::nullopt;
    const auto bound = qdbus_cast<QList<PortalShortcut>>(shortcuts.value<QDBusArgument>());
    for (const PortalShortcut& shortcut : bound) {
        if (shortcut.id == id)
            return shortcut.properties.value(QStringLiteral("trigger_description"))
                .toString()
                .toStdString();
    }
    return std::nullopt;
}

} // namespace snipwell
