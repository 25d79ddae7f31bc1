// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/VirtualKeys.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace snipwell {

// The system-wide hot-key service: an event handler that sees presses of registered
// combinations, and the registrations themselves. Every call happens on the main thread, and
// the handler is called there too. A status of 0 means success; any other value is the
// backend's error code, which the caller only logs. A backend that registers through another
// program (the desktop portal) answers 0 at once and reports a later refusal through
// onRefusedLater.
class HotKeyRegistrar {
public:
    using Status = std::int32_t;
    using Handle = std::uint64_t;
    using PressHandler = std::function<void()>;

    static constexpr Status noErr = 0;
    // The combination is held by another program (the number of X11's BadAccess, which the X11
    // backend passes on as it is).
    static constexpr Status statusTaken = 10;

    virtual ~HotKeyRegistrar() = default;

    // Called when a registration answered with noErr is refused later; it is then gone.
    std::function<void(Handle hotKey, Status status)> onRefusedLater;
    // Called when the desktop binds a registration to another combination than the one asked
    // for, with the desktop's name of the one it binds ("Meta+Shift+V", empty when it names
    // none), and with nothing when it binds the one asked for (again); presses of the one it
    // binds reach the handler.
    std::function<void(Handle hotKey, const std::optional<std::string>& boundAs)> onBoundOtherwise;

    // On success stores the handler's handle in `handler`.
    virtual Status installEventHandler(PressHandler onPress, Handle& handler) = 0;
    // Key code in the positional virtual key numbering, modifiers as a Carbon mask. On success
    // stores the registration's handle in `hotKey`; presses of the combination then reach
    // the installed handler even while another application has the keyboard focus.
    virtual Status registerEventHotKey(std::uint32_t keyCode, std::uint32_t modifiers,
                                       Handle& hotKey) = 0;
    virtual void unregisterEventHotKey(Handle hotKey) = 0;
    virtual void removeEventHandler(Handle handler) = 0;
};

} // namespace snipwell
