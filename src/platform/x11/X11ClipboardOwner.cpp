// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/X11ClipboardOwner.h"

#include "platform/x11/XcbHelpers.h"

#include <xcb/xcb.h>

#include <vector>

namespace snipwell {

X11ClipboardOwner::X11ClipboardOwner(xcb_connection_t* connection, std::uint32_t root,
                                     DesktopEntryNames names)
    : connection(connection), root(root), names(std::move(names)) {}

std::uint32_t X11ClipboardOwner::atom(const char* name) {
    return internAtom(connection, name);
}

std::optional<std::uint32_t> X11ClipboardOwner::cardinalProperty(std::uint32_t window,
                                                                 std::uint32_t property,
                                                                 std::uint32_t type) {
    auto reply = owned(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, type, 0, 1), nullptr));
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
        return std::nullopt;
    const auto value = *static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    if (value == 0)
        return std::nullopt;
    return value;
}

std::optional<std::uint32_t> X11ClipboardOwner::processOf(std::uint32_t window) {
    if (auto pid = cardinalProperty(window, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL))
        return pid;
    // The server knows the process of every local client, whatever properties its windows have.
    return X11ActiveWindow::clientProcess(connection, window);
}

std::optional<X11ClipboardOwner::WindowClass>
X11ClipboardOwner::topLevelClassOf(std::uint32_t pid) {
    constexpr std::uint32_t maxWindows = 4096;
    auto list =
        owned(xcb_get_property_reply(connection,
                                     xcb_get_property(connection, 0, root, atom("_NET_CLIENT_LIST"),
                                                      XCB_ATOM_WINDOW, 0, maxWindows),
                                     nullptr));
    if (list && list->format == 32) {
        const auto* windows = static_cast<const xcb_window_t*>(xcb_get_property_value(list.get()));
        const auto count = static_cast<std::size_t>(xcb_get_property_value_length(list.get()) / 4);
        if (auto found = classOfProcessWindow(pid, {windows, windows + count}))
            return found;
    }
    // A window the window manager has taken in but not listed yet (an application that copies
    // as its window appears: KWin lists an XWayland window once its surface is known) sits in
    // the manager's frame.
    return classOfProcessWindow(pid, windowsUnderFrames());
}

std::vector<std::uint32_t>
X11ClipboardOwner::childrenOf(const std::vector<std::uint32_t>& parents) {
    // All requests first, then the replies: one round trip for all the parents.
    std::vector<xcb_query_tree_cookie_t> cookies;
    for (const std::uint32_t parent : parents)
        cookies.push_back(xcb_query_tree(connection, parent));
    std::vector<std::uint32_t> children;
    for (const auto cookie : cookies) {
        auto tree = owned(xcb_query_tree_reply(connection, cookie, nullptr));
        if (!tree)
            continue;
        const xcb_window_t* first = xcb_query_tree_children(tree.get());
        children.insert(children.end(), first, first + xcb_query_tree_children_length(tree.get()));
    }
    return children;
}

std::vector<std::uint32_t> X11ClipboardOwner::windowsUnderFrames() {
    // The root's children, the frames' wrappers, the clients inside them.
    constexpr int depth = 3;
    std::vector<std::uint32_t> windows;
    std::vector<std::uint32_t> level{root};
    for (int i = 0; i < depth && !level.empty(); ++i) {
        level = childrenOf(level);
        windows.insert(windows.end(), level.begin(), level.end());
    }
    return windows;
}

std::optional<X11ClipboardOwner::WindowClass>
X11ClipboardOwner::classOfProcessWindow(std::uint32_t pid,
                                        const std::vector<std::uint32_t>& windows) {
    const std::uint32_t pidAtom = atom("_NET_WM_PID");
    // All requests first, then the replies: one round trip for the whole list.
    std::vector<xcb_get_property_cookie_t> cookies;
    for (const std::uint32_t window : windows)
        cookies.push_back(
            xcb_get_property(connection, 0, window, pidAtom, XCB_ATOM_CARDINAL, 0, 1));
    std::optional<WindowClass> found;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        auto reply = owned(xcb_get_property_reply(connection, cookies[i], nullptr));
        if (found || !reply || reply->format != 32 ||
            xcb_get_property_value_length(reply.get()) < 4)
            continue;
        if (*static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get())) == pid)
            found = X11ActiveWindow::windowClass(connection, windows[i]);
    }
    return found;
}

std::string X11ClipboardOwner::nameOf(const WindowClass& windowClass) {
    if (auto name = names.nameForWindowClass(windowClass.instanceName, windowClass.className))
        return *name;
    return windowClass.className;
}

std::string X11ClipboardOwner::applicationName(std::uint32_t ownerWindow) {
    if (auto ownClass = X11ActiveWindow::windowClass(connection, ownerWindow))
        return nameOf(*ownClass);
    if (auto pid = processOf(ownerWindow)) {
        if (auto topLevel = topLevelClassOf(*pid))
            return nameOf(*topLevel);
        // A process without a window of its own, such as a script's xclip.
        return {};
    }
    // Without the owner's process, the active window is the best guess.
    auto active = cardinalProperty(root, atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW);
    if (!active)
        return {};
    if (auto activeClass = X11ActiveWindow::windowClass(connection, *active))
        return nameOf(*activeClass);
    return {};
}

} // namespace snipwell
