// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/RemoteControl.h"

#include <QDBusConnection>
#include <QDBusVirtualObject>

#include <vector>

namespace snipwell {

// The remote's object on the bus, for DBusRemoteControl alone: its interface's methods are the
// offered commands.
class DBusRemoteObject final : public QDBusVirtualObject {
    Q_OBJECT

public:
    using Command = RemoteControl::Command;

    DBusRemoteObject() : bus(QDBusConnection::sessionBus()) {}
    ~DBusRemoteObject() override;

    bool publish(std::vector<Command> offered);

private:
    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;
    void checkCallerThenRun(const QDBusMessage& call);
    void run(const QDBusMessage& call);

    QDBusConnection bus;
    std::vector<Command> commands;
    bool published = false;
};

} // namespace snipwell
