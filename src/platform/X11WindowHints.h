#pragma once

#include "platform/WindowHints.h"

namespace snipwell {

// The EWMH hints of an X11 window manager: _NET_WM_DESKTOP 0xFFFFFFFF (all desktops) and
// _NET_WM_STATE sticky, skip-taskbar and skip-pager. Outside an X11 session it does nothing.
class X11WindowHints final : public WindowHints {
public:
    void placeOnAllDesktops(QWindow& window) override;
};

} // namespace snipwell
