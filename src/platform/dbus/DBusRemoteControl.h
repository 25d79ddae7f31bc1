// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/RemoteControl.h"

#include <memory>
#include <string>
#include <string_view>

namespace snipwell {

class DBusRemoteObject;

// The remote on the session bus: the name app.snipwell.Snipwell, one object whose interface of
// the same name has one method per command. A call is carried out only when it comes from this
// user's own processes (the bus tells the caller's user id); any other gets AccessDenied.
class DBusRemoteControl final : public RemoteControl {
public:
    static constexpr std::string_view serviceName = "app.snipwell.Snipwell";
    static constexpr std::string_view objectPath = "/app/snipwell/Snipwell";
    static constexpr std::string_view interfaceName = "app.snipwell.Snipwell";

    DBusRemoteControl();
    ~DBusRemoteControl() override;

    bool publish(std::vector<Command> commands) override;

private:
    // The object on the bus, a Qt D-Bus type kept out of this header.
    std::unique_ptr<DBusRemoteObject> object;
};

// Calls one command of the running program on the session bus and waits for it to be carried
// out. Only an owner of the remote's name that runs as this user is called. Where nobody owns
// it and `start` allows, the bus first starts the program its service file names
// (app.snipwell.Snipwell.service) and the call waits until that program owns the name. On a
// failed call, `detail` gets the bus's error text.
RemoteCallResult callRemoteCommand(const std::string& name,
                                   RemoteStart start = RemoteStart::RunningOnly,
                                   std::string* detail = nullptr);

} // namespace snipwell
