#include "platform/X11FrontmostApplication.h"

#include "platform/X11ActiveWindow.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace snipwell {

namespace {

template <typename Reply> using ReplyPointer = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply> ReplyPointer<Reply> owned(Reply* reply) {
    return ReplyPointer<Reply>(reply, &std::free);
}

xcb_connection_t* x11Connection() {
    auto* application = qGuiApp;
    if (!application)
        return nullptr;
    auto* x11 = application->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

} // namespace

X11FrontmostApplication::X11FrontmostApplication() : names(DesktopEntryNames::fromEnvironment()) {}

X11FrontmostApplication::X11FrontmostApplication(DesktopEntryNames names)
    : names(std::move(names)) {}

std::string X11FrontmostApplication::frontmostApplicationName() const {
    xcb_connection_t* connection = x11Connection();
    if (!connection)
        return {};
    const auto window = activeWindow(connection);
    if (!window)
        return {};
    const auto windowClassValue = windowClass(connection, *window);
    if (!windowClassValue)
        return {};
    if (auto name =
            names.nameForWindowClass(windowClassValue->instanceName, windowClassValue->className))
        return *name;
    return windowClassValue->className;
}

std::optional<std::uint32_t>
X11FrontmostApplication::activeWindow(xcb_connection_t* connection) const {
    // The atom is looked up once and kept. A lookup that leaves XCB_ATOM_NONE is tried again on
    // the next call.
    if (activeWindowAtom == XCB_ATOM_NONE)
        activeWindowAtom = X11ActiveWindow::internAtom(connection, "_NET_ACTIVE_WINDOW");
    return X11ActiveWindow::read(connection, activeWindowAtom);
}

std::optional<X11FrontmostApplication::WindowClass>
X11FrontmostApplication::windowClass(xcb_connection_t* connection, std::uint32_t window) const {
    // WM_CLASS is two NUL-terminated texts: the instance name, then the class name.
    constexpr std::uint32_t maxLongs = 256;
    auto reply = owned(xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, maxLongs),
        nullptr));
    if (!reply || reply->format != 8)
        return std::nullopt;
    const int length = xcb_get_property_value_length(reply.get());
    const auto* bytes = static_cast<const char*>(xcb_get_property_value(reply.get()));
    const std::string value(bytes, static_cast<std::size_t>(length));
    const auto separator = value.find('\0');
    WindowClass result;
    result.instanceName = value.substr(0, separator);
    if (separator != std::string::npos)
        result.className =
            value.substr(separator + 1, value.find('\0', separator + 1) - separator - 1);
    if (result.instanceName.empty() && result.className.empty())
        return std::nullopt;
    return result;
}

} // namespace snipwell
