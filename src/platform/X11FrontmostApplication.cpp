#include "platform/X11FrontmostApplication.h"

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

xcb_window_t rootWindow(xcb_connection_t* connection) {
    const xcb_setup_t* setup = xcb_get_setup(connection);
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
    if (screens.rem <= 0)
        return XCB_WINDOW_NONE;
    return screens.data->root;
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
    if (activeWindowAtom == XCB_ATOM_NONE) {
        constexpr char atomName[] = "_NET_ACTIVE_WINDOW";
        auto reply = owned(xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 1, std::strlen(atomName), atomName), nullptr));
        if (!reply || reply->atom == XCB_ATOM_NONE)
            return std::nullopt;
        activeWindowAtom = reply->atom;
    }
    const xcb_window_t root = rootWindow(connection);
    if (root == XCB_WINDOW_NONE)
        return std::nullopt;
    auto reply = owned(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, root, activeWindowAtom, XCB_ATOM_WINDOW, 0, 1),
        nullptr));
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
        return std::nullopt;
    const auto window = *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
    if (window == XCB_WINDOW_NONE)
        return std::nullopt;
    return window;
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
