// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusConnection>
#include <QString>

#include <string>

namespace snipwell {

enum class ServiceStart {
    Started,       // the started program (or one that was already running) owns the name now
    NoServiceFile, // no service file names it: the bus cannot start anything for it
    Failed,        // the program did not start, or ended before taking the name
};

// Has the bus start the program that its service file names for `name` and waits until that
// program owns the name, or the bus gives up on it (the bus's own activation timeout, at most
// `timeoutMs`). On a failure `detail` gets the bus's error text.
ServiceStart startService(QDBusConnection& bus, const QString& name, int timeoutMs,
                          std::string* detail);

} // namespace snipwell
