#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

struct xcb_connection_t;

namespace snipwell {

// The small X11 reads that the active window's lookups share: an atom, the first screen's root
// window, and the window that the window manager names as active.
namespace X11ActiveWindow {

// XCB_ATOM_NONE (0) when the server does not know the name.
std::uint32_t internAtom(xcb_connection_t* connection, std::string_view name);
// XCB_WINDOW_NONE (0) without a screen.
std::uint32_t rootWindow(xcb_connection_t* connection);
// The root window's _NET_ACTIVE_WINDOW (interned as `activeWindowAtom`); nothing when the
// window manager names none.
std::optional<std::uint32_t> read(xcb_connection_t* connection, std::uint32_t activeWindowAtom);

} // namespace X11ActiveWindow

} // namespace snipwell
