// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

namespace snipwell {

// Finds the user's session bus the way a desktop session announces it, and never by starting
// one: $DBUS_SESSION_BUS_ADDRESS when set and not empty, else the socket "bus" in an absolute
// $XDG_RUNTIME_DIR when it is a socket owned by this user; nothing otherwise. (Left to itself,
// libdbus falls back to autolaunching a bus through dbus-launch, and that dbus-daemon outlives
// the program.)
std::optional<std::string> sessionBusAddress();

// The same rule on given variable values (nullptr for an unset variable).
std::optional<std::string> sessionBusAddress(const char* busAddressVariable,
                                             const char* runtimeDirVariable);

// Points DBUS_SESSION_BUS_ADDRESS at the bus found, or at an address that fails at once when
// there is none, so that no part of the program (our remote control, Qt's tray icon or
// accessibility bridge) autolaunches a bus. Call before Qt starts; returns the bus found.
std::optional<std::string> disableBusAutolaunch();

// A value escaped for a D-Bus address: bytes outside [-0-9A-Za-z_/.\*] become %XX.
std::string escapedAddressValue(const std::string& value);

} // namespace snipwell
