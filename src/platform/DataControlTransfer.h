#pragma once

#include "platform/WaylandDataControlSource.h"

#include <QByteArray>

#include <chrono>

namespace snipwell::DataControlTransfer {

// Writes one type of our offer to a reader on a thread of its own, so that a reader that is slow
// or never reads holds neither the capture thread nor the UI; closes `fd` when done.
void writeDetached(OfferedData data, int fd);

struct Received {
    QByteArray bytes;
    // The writer neither finished nor closed its end within the deadline.
    bool timedOut = false;
};

// Reads the pipe `fd` until its writer closes it, or until `deadline` has passed.
Received readUntilEnd(int fd, std::chrono::milliseconds deadline);

} // namespace snipwell::DataControlTransfer
