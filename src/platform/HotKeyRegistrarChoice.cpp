#include "platform/HotKeyRegistrarChoice.h"

#include "platform/PortalHotKeys.h"
#include "platform/WaylandSession.h"
#include "platform/X11HotKeyRegistrar.h"

namespace snipwell {

std::unique_ptr<HotKeyRegistrar> makeSessionHotKeyRegistrar() {
    auto grab = std::make_unique<X11HotKeyRegistrar>();
    if (!inWaylandSession())
        return grab;
    return withPortalShortcuts(std::move(grab));
}

} // namespace snipwell
