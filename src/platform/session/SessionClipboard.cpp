// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/session/SessionClipboard.h"

#include "platform/CopySizeLimit.h"
#include "platform/system/WaylandSession.h"
#include "platform/wayland/DataControlPasteboard.h"
#include "platform/wayland/SwayWindowHints.h"
#include "platform/wayland/WaylandDataControlSource.h"
#include "platform/x11/X11ClipboardSource.h"

namespace snipwell {

SessionClipboard makeSessionClipboard() {
    const std::size_t largestRead = largestReadFromEnvironment();
    if (inWaylandSession()) {
        auto dataControl = std::make_unique<WaylandDataControlSource>(largestRead);
        if (dataControl->isAvailable()) {
            auto pasteboard = std::make_unique<DataControlPasteboard>(*dataControl);
            return {std::move(dataControl), std::move(pasteboard)};
        }
    }
    return {std::make_unique<X11ClipboardSource>(std::string(), largestRead), nullptr};
}

std::unique_ptr<WindowHints> makeSessionWindowHints(WindowHints& x11Hints) {
    const QString socket = SwayWindowHints::sessionSocket();
    if (!inWaylandSession() || socket.isEmpty())
        return nullptr;
    return std::make_unique<SwayWindowHints>(x11Hints, socket);
}

} // namespace snipwell
