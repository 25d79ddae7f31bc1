// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/WindowHints.h"

#include <array>
#include <cstdint>

namespace snipwell {

// The EWMH hints of an X11 window manager: _NET_WM_DESKTOP 0xFFFFFFFF (all desktops) and
// _NET_WM_STATE sticky, skip-taskbar and skip-pager. Outside an X11 session it does nothing.
class X11WindowHints final : public WindowHints {
public:
    void placeOnAllDesktops(QWindow& window) override;

private:
    void* atomsConnection = nullptr;
    std::uint32_t desktop = 0;
    std::uint32_t state = 0;
    std::array<std::uint32_t, 3> states{};
};

} // namespace snipwell
