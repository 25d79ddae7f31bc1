// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/HotKeyRegistrar.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace snipwell::testing {

// A hot-key service in memory: records what is installed and registered, refuses what a test
// asks it to refuse, and delivers presses on request (as the native event would).
class FakeHotKeyRegistrar final : public HotKeyRegistrar {
public:
    struct Registration {
        std::uint32_t keyCode = 0;
        std::uint32_t modifiers = 0;
        friend bool operator==(const Registration&, const Registration&) = default;
    };

    Status installEventHandler(PressHandler onPress, Handle& handler) override;
    Status registerEventHotKey(std::uint32_t keyCode, std::uint32_t modifiers,
                               Handle& hotKey) override;
    void unregisterEventHotKey(Handle hotKey) override;
    void removeEventHandler(Handle handler) override;

    // Calls every installed handler, as a press of a registered combination does.
    void press();
    // Drops every registration and reports each refused, as a backend that registers through
    // another program does when that program's answer comes.
    void refuseLater(Status status);
    // Reports every registration bound to `boundAs`, as a desktop that chose another key does.
    void bindOtherwise(const std::string& boundAs);

    Status installStatus = noErr;
    Status registerStatus = noErr;

    std::vector<Registration> active() const;
    std::size_t handlerCount() const { return handlers.size(); }
    // Every call, in order: "install", "register 9 768", "unregister", "remove".
    std::vector<std::string> calls;

private:
    std::map<Handle, PressHandler> handlers;
    std::map<Handle, Registration> hotKeys;
    Handle nextHandle = 1;
};

} // namespace snipwell::testing
