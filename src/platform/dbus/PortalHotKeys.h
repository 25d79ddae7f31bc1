// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/HotKeyRegistrar.h"

#include <memory>

namespace snipwell {

// The desktop portal's global shortcuts on the session bus, `fallback` taking the
// registrations when the portal offers none; `fallback` itself when there is no session bus.
std::unique_ptr<HotKeyRegistrar> withPortalShortcuts(std::unique_ptr<HotKeyRegistrar> fallback);

} // namespace snipwell
