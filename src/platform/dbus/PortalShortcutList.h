// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariantMap>

#include <optional>
#include <string>

namespace snipwell {

// One element of the desktop portal's shortcut lists, a(sa{sv}).
struct PortalShortcut {
    QString id;
    QVariantMap properties;
};

// Makes PortalShortcut and its lists travel on the bus; called before the first call.
void registerPortalShortcutTypes();

// The session handle of a CreateSession answer: an object path, though some portals send it
// as a string.
QString portalSessionHandle(const QVariantMap& results);

// What the desktop says the trigger of the shortcut `id` is ("Meta+Shift+V", empty when it says
// nothing); nothing when its answer does not list the shortcut, which a desktop that registered
// it would (KDE's portal answers every call, listing only the shortcuts it registered).
std::optional<std::string> portalBoundTrigger(const QVariantMap& results, const QString& id);

} // namespace snipwell

Q_DECLARE_METATYPE(snipwell::PortalShortcut)
