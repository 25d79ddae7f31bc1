// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/wayland/WaylandDataControlSource.h"

#include <QByteArray>

#include <chrono>
#include <cstddef>
#include <string>

namespace snipwell::DataControlTransfer {

struct Received {
    enum class Outcome {
        Whole,
        // The writer neither finished nor closed its end within the deadline.
        TimedOut,
        // The writer sent more than the read could take.
        Larger,
    };
    QByteArray bytes;
    Outcome outcome = Outcome::Whole;
};

// Reads the pipe `fd` until its writer closes it, until `deadline` has passed, or until it
// brought more than `maxBytes`.
Received readUntilEnd(int fd, std::chrono::milliseconds deadline, std::size_t maxBytes);

// The log line of a read that did not end whole: of `target`, of the clipboard or of the mouse
// selection (`selection`), within `deadline` and `maxBytes`.
std::string failureLine(Received::Outcome outcome, const std::string& target, Selection selection,
                        std::chrono::milliseconds deadline, std::size_t maxBytes);

} // namespace snipwell::DataControlTransfer
