#include "platform/x11/X11FrontmostApplication.h"

#include "platform/x11/X11ActiveWindow.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

namespace snipwell {

namespace {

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
    const auto windowClassValue = X11ActiveWindow::windowClass(connection, *window);
    if (!windowClassValue)
        return {};
    if (auto name =
            names.nameForWindowClass(windowClassValue->instanceName, windowClassValue->className))
        return *name;
    return windowClassValue->className;
}

std::optional<std::uint32_t>
X11FrontmostApplication::activeWindow(xcb_connection_t* connection) const {
    if (activeWindowAtom == XCB_ATOM_NONE)
        activeWindowAtom = X11ActiveWindow::internAtom(connection, "_NET_ACTIVE_WINDOW");
    return X11ActiveWindow::read(connection, activeWindowAtom);
}

} // namespace snipwell
