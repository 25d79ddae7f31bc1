#include "platform/HotKeyRegistrarChoice.h"

#include "platform/PortalHotKeyRegistrar.h"
#include "platform/X11HotKeyRegistrar.h"

#include <QDBusConnection>

#include <cstdlib>
#include <cstring>

namespace snipwell {

bool isWaylandSession(const char* sessionType, const char* waylandDisplay) {
    if (sessionType && std::strcmp(sessionType, "wayland") == 0)
        return true;
    return waylandDisplay && *waylandDisplay;
}

std::unique_ptr<HotKeyRegistrar> makeSessionHotKeyRegistrar() {
    auto grab = std::make_unique<X11HotKeyRegistrar>();
    if (!isWaylandSession(std::getenv("XDG_SESSION_TYPE"), std::getenv("WAYLAND_DISPLAY")))
        return grab;
    // Without a bus there is no portal (and the remote control says it is off).
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return grab;
    return std::make_unique<PortalHotKeyRegistrar>(bus, std::move(grab));
}

} // namespace snipwell
