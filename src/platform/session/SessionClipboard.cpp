// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/session/SessionClipboard.h"

#include "Utils/Log.h"
#include "platform/CopySizeLimit.h"
#include "platform/session/PairedClipboardSource.h"
#include "platform/system/WaylandSession.h"
#include "platform/wayland/DataControlPasteboard.h"
#include "platform/wayland/SwayFocusedApplication.h"
#include "platform/wayland/SwayWindowHints.h"
#include "platform/wayland/WaylandDataControlSource.h"
#include "platform/x11/X11ClipboardSource.h"

#include <QtGlobal>

namespace snipwell {

namespace {

// Chooses the clipboard, window hints and frontmost application that suit the session. The
// clipboard falls back step by step: data control paired with XWayland's clipboard, data control
// alone, then plain X11. The two sway functions return null where sway's socket or the Wayland
// session is absent, which tells the caller to keep its X11 object.
constexpr Log log("SessionClipboard");

// Beside data control, the X11 clipboard of the session's XWayland, where one runs: the
// compositor hands an X11 copy to Wayland only while an X11 window has the focus.
std::unique_ptr<ClipboardSource> withXWaylandClipboard(std::unique_ptr<ClipboardSource> dataControl,
                                                       std::size_t largestRead) {
    // An empty DISPLAY counts as unset: there is no X server to watch, and data control is handed
    // back unpaired.
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return dataControl;
    log.info("Watching the X11 clipboard of XWayland too, for copies in X11 applications.");
    return std::make_unique<PairedClipboardSource>(
        std::move(dataControl),
        std::make_unique<X11ClipboardSource>(std::string(), largestRead,
                                             X11ClipboardSource::CompositorCopies::PassOver));
}

} // namespace

SessionClipboard makeSessionClipboard() {
    const std::size_t largestRead = largestReadFromEnvironment();
    if (inWaylandSession()) {
        auto dataControl = std::make_unique<WaylandDataControlSource>(largestRead);
        // Without data control the source is dropped here and the X11 return below applies, with a
        // null pasteboard.
        if (dataControl->isAvailable()) {
            // Made before the move, which leaves dataControl null. The source itself stays at its
            // address when its unique_ptr moves, so the reference given here still names it.
            auto pasteboard = std::make_unique<DataControlPasteboard>(*dataControl);
            return {withXWaylandClipboard(std::move(dataControl), largestRead),
                    std::move(pasteboard)};
        }
    }
    return {std::make_unique<X11ClipboardSource>(std::string(), largestRead), nullptr};
}

std::unique_ptr<WindowHints> makeSessionWindowHints(WindowHints& x11Hints) {
    const QString socket = SwayWindowHints::sessionSocket();
    // Both conditions are needed: a socket alone does not show that this session runs under
    // Wayland.
    if (!inWaylandSession() || socket.isEmpty())
        return nullptr;
    return std::make_unique<SwayWindowHints>(x11Hints, socket);
}

std::unique_ptr<FrontmostApplication>
makeSessionFrontmostApplication(const FrontmostApplication& x11) {
    const QString socket = SwayWindowHints::sessionSocket();
    if (!inWaylandSession() || socket.isEmpty())
        return nullptr;
    return std::make_unique<SwayFocusedApplication>(socket.toStdString(), x11);
}

} // namespace snipwell
