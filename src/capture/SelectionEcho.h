// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ClipboardSource.h"

#include <chrono>
#include <optional>
#include <string>

namespace snipwell {

// Tells a text that reaches the history through both selections within a moment, as when the
// user selects it with the mouse and then copies it with Ctrl+C (or copies it and the selection
// settles afterwards), from a new copy: that second arrival is the same copy and is not recorded
// again. The same text through the same selection, through the other one later than the moment,
// or after something else was recorded, is a copy like any other. Capture thread only.
class SelectionEcho {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    static constexpr std::chrono::seconds moment{5};

    // True when `text`, arriving through `selection` at `now`, is the capture recorded last,
    // come through the other selection within the moment.
    bool isEcho(Selection selection, const std::string& text, TimePoint now) const;
    // The capture recorded last: a text through `selection`, or files or an image (no text).
    void recorded(Selection selection, const std::optional<std::string>& text, TimePoint now);

private:
    struct Capture {
        Selection selection = Selection::Clipboard;
        // The SHA-256 of the text: a long text is not kept twice in memory.
        std::string textHash;
        TimePoint at;
    };
    std::optional<Capture> last;
};

} // namespace snipwell
