#pragma once

#include "platform/RemoteControl.h"

#include <QDBusConnection>
#include <QDBusVirtualObject>

#include <string>
#include <string_view>

namespace snipwell {

// The remote on the session bus: the name app.snipwell.Snipwell, one object whose interface of
// the same name has one method per command. A call is carried out only when it comes from this
// user's own processes (the bus tells the caller's user id); any other gets AccessDenied.
class DBusRemoteControl final : public QDBusVirtualObject, public RemoteControl {
    Q_OBJECT

public:
    static constexpr std::string_view serviceName = "app.snipwell.Snipwell";
    static constexpr std::string_view objectPath = "/app/snipwell/Snipwell";
    static constexpr std::string_view interfaceName = "app.snipwell.Snipwell";

    DBusRemoteControl();
    ~DBusRemoteControl() override;

    bool publish(std::vector<Command> commands) override;

private:
    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;
    void checkCallerThenRun(const QDBusMessage& call);
    void run(const QDBusMessage& call);

    QDBusConnection bus;
    std::vector<Command> commands;
    bool published = false;
};

// Calls one command of the running program (on the session bus, without starting anything)
// and waits for it to be carried out. Only an owner of the remote's name that runs as this
// user is called. On a failed call, `detail` gets the bus's error text.
RemoteCallResult callRemoteCommand(const std::string& name, std::string* detail = nullptr);

} // namespace snipwell
