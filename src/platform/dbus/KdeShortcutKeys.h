// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <functional>

namespace snipwell {

// Asks KDE's shortcut service (kglobalaccel) to forget the shortcut `shortcut` of its entry
// `component`, key included, then calls `then` on `context`'s thread, whatever the answer:
// KDE's portal keeps an entry's key from one session to the next, whatever a later session
// prefers, until the entry is forgotten. Where the service is not running nothing is started
// for it, and `then` follows at once.
void forgetKdeShortcut(QDBusConnection bus, const QString& component, const QString& shortcut,
                       QObject* context, std::function<void()> then);

// The same for the shortcut `shortcut` of every entry whose name `isForgotten` accepts, then
// `then` once the service has forgotten them all (at once where it has none, or does not run).
void forgetKdeShortcuts(QDBusConnection bus, std::function<bool(const QString&)> isForgotten,
                        const QString& shortcut, QObject* context, std::function<void()> then);

} // namespace snipwell
