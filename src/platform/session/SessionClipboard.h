// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ClipboardSource.h"
#include "platform/FrontmostApplication.h"
#include "platform/Pasteboard.h"
#include "platform/WindowHints.h"

#include <memory>

namespace snipwell {

// The clipboard backend of this desktop session and the pasteboard the program writes to.
struct SessionClipboard {
    std::unique_ptr<ClipboardSource> source;
    // Set where writes must go further than the X11 clipboard (a Wayland compositor with data
    // control); otherwise the X11 pasteboard is the one to use.
    std::unique_ptr<Pasteboard> pasteboard;
};

// In a Wayland session whose compositor offers data control (KDE Plasma, sway and other
// wlroots compositors): the Wayland clipboard through data control, copy backs reaching native
// applications too. Otherwise the X11 clipboard (XWayland under GNOME, which hands it every
// change). Call once the Qt application exists.
SessionClipboard makeSessionClipboard();

// Under sway, the X11 hints plus sway's own placement; elsewhere nothing (use the X11 hints).
std::unique_ptr<WindowHints> makeSessionWindowHints(WindowHints& x11Hints);

// Under sway, the focused window's application as sway tells it (native windows included),
// with `x11` for X11 windows; elsewhere nothing (use `x11`). `x11` outlives the result.
std::unique_ptr<FrontmostApplication>
makeSessionFrontmostApplication(const FrontmostApplication& x11);

} // namespace snipwell
