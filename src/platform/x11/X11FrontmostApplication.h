// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/FrontmostApplication.h"
#include "platform/system/DesktopEntryNames.h"

#include <cstdint>
#include <optional>

struct xcb_connection_t;

namespace snipwell {

// The application of the window that the window manager names as active (_NET_ACTIVE_WINDOW):
// the Name of its desktop entry, else the class part of its WM_CLASS. Without an X11
// connection (another Qt platform), without an active window or without a readable class, the
// empty text.
class X11FrontmostApplication final : public FrontmostApplication {
public:
    X11FrontmostApplication();
    // For tests: the names come from these desktop entries.
    explicit X11FrontmostApplication(DesktopEntryNames names);

    std::string frontmostApplicationName() const override;

private:
    std::optional<std::uint32_t> activeWindow(xcb_connection_t* connection) const;

    mutable DesktopEntryNames names;
    mutable std::uint32_t activeWindowAtom = 0;
};

} // namespace snipwell
