// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct xcb_connection_t;

namespace snipwell {

// The small X11 reads that the window lookups share: the first screen's root window, the window
// that the window manager names as active, a window's class and its client's process.
namespace X11ActiveWindow {

// XCB_WINDOW_NONE (0) without a screen.
std::uint32_t rootWindow(xcb_connection_t* connection);
// The root window's _NET_ACTIVE_WINDOW (interned as `activeWindowAtom`, only if it exists);
// nothing when the window manager names none.
std::optional<std::uint32_t> read(xcb_connection_t* connection, std::uint32_t activeWindowAtom);

struct WindowClass {
    std::string instanceName;
    std::string className;

    bool operator==(const WindowClass&) const = default;
};
// The window's WM_CLASS; nothing when it has none or both its names are empty.
std::optional<WindowClass> windowClass(xcb_connection_t* connection, std::uint32_t window);

// The process of the client that made the window, as the X server knows it through the
// X-Resource extension; nothing without the extension, for a remote client or a window that is
// gone. Unlike _NET_WM_PID, no client can set it for another.
std::optional<std::uint32_t> clientProcess(xcb_connection_t* connection, std::uint32_t window);

// A window, told apart from a later one that the X server gives the same id once it is gone
// (ids are handed out again to the next client in the departed one's place): the process of
// the client that made it and its class.
struct Identity {
    std::uint32_t window = 0;
    std::optional<std::uint32_t> process;
    std::optional<WindowClass> windowClass;

    bool operator==(const Identity&) const = default;
};
Identity identify(xcb_connection_t* connection, std::uint32_t window);

} // namespace X11ActiveWindow

} // namespace snipwell
