// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "capture/CapturedContent.h"
#include "platform/ClipboardSource.h"

#include <chrono>
#include <optional>
#include <string>

namespace snipwell {

// Tells a copy that reaches the capture through both clipboards of a Wayland session (as when an
// X11 application copies while an X11 window has the focus: the X11 clipboard of XWayland reports
// it, then data control once the compositor has handed it across) from a new copy: the second
// arrival, the same content through the other channel within the moment, is the same copy. The
// same content through the same channel is a copy like any other. Capture thread only.
class ChannelEcho {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    static constexpr std::chrono::seconds moment{5};

    // True when `content`, arriving through `channel` at `now`, is the last one seen, come
    // through the other channel within the moment; the next arrival is then a new copy whichever
    // channel it takes. Otherwise it becomes the last one seen.
    bool isEcho(ClipboardChannel channel, const CapturedContent& content, TimePoint now);

private:
    struct Seen {
        ClipboardChannel channel = ClipboardChannel::Main;
        // A hash of what the history would keep of the content: a long text, an image is not
        // kept twice in memory.
        std::string contentHash;
        TimePoint at;
    };
    std::optional<Seen> last;
};

} // namespace snipwell
