// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/HotKeyRegistrar.h"

#include <memory>

namespace snipwell {

// The hot-key service for this desktop session: in a Wayland session with a session bus, the
// desktop portal's global shortcuts (with the X11 grab when the portal offers none); otherwise
// the X11 grab. Call once the Qt application exists.
std::unique_ptr<HotKeyRegistrar> makeSessionHotKeyRegistrar();

} // namespace snipwell
