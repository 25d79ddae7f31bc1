#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct xcb_connection_t;

namespace snipwell {

// The small X11 reads that the window lookups share: an atom, the first screen's root window,
// the window that the window manager names as active, and a window's class.
namespace X11ActiveWindow {

// XCB_ATOM_NONE (0) when the server does not know the name.
std::uint32_t internAtom(xcb_connection_t* connection, std::string_view name);
// XCB_WINDOW_NONE (0) without a screen.
std::uint32_t rootWindow(xcb_connection_t* connection);
// The root window's _NET_ACTIVE_WINDOW (interned as `activeWindowAtom`); nothing when the
// window manager names none.
std::optional<std::uint32_t> read(xcb_connection_t* connection, std::uint32_t activeWindowAtom);

struct WindowClass {
    std::string instanceName;
    std::string className;
};
// The window's WM_CLASS; nothing when it has none or both its names are empty.
std::optional<WindowClass> windowClass(xcb_connection_t* connection, std::uint32_t window);

} // namespace X11ActiveWindow

} // namespace snipwell
