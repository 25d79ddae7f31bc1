// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/system/DesktopEntryNames.h"
#include "platform/x11/X11ActiveWindow.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct xcb_connection_t;

namespace snipwell {

// Tells the application that owns the clipboard from its owner window, on the capture thread's
// own connection: the owner window's _NET_WM_PID (else the client's process from the X-Resource
// extension), the WM_CLASS of the owner window or of a top-level window of that process (one
// the window manager lists, else one inside its frames), and its desktop entry name. Toolkits
// own the clipboard through hidden windows without a class, hence the detour through the
// process's top-level windows.
class X11ClipboardOwner final {
public:
    X11ClipboardOwner(xcb_connection_t* connection, std::uint32_t root, DesktopEntryNames names);

    // The owner's application name; the empty text for a process known to show no window (a
    // script); the active window's application when the owner's process cannot be told.
    std::string applicationName(std::uint32_t ownerWindow);

private:
    using WindowClass = X11ActiveWindow::WindowClass;

    std::uint32_t atom(const char* name);
    std::optional<std::uint32_t> cardinalProperty(std::uint32_t window, std::uint32_t property,
                                                  std::uint32_t type);
    std::optional<std::uint32_t> processOf(std::uint32_t window);
    std::optional<WindowClass> topLevelClassOf(std::uint32_t pid);
    std::vector<std::uint32_t> childrenOf(const std::vector<std::uint32_t>& parents);
    std::vector<std::uint32_t> windowsUnderFrames();
    // The class of the first of `windows` that has one and whose _NET_WM_PID is `pid`.
    std::optional<WindowClass> classOfProcessWindow(std::uint32_t pid,
                                                    const std::vector<std::uint32_t>& windows);
    std::string nameOf(const WindowClass& windowClass);

    xcb_connection_t* connection;
    std::uint32_t root;
    DesktopEntryNames names;
};

} // namespace snipwell
